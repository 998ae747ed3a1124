/*
 * Decodes one control activity record into CardControlActivityDataRecord. Offsets count from the
 * record's first byte, so the bytes passed must start at a record, past any table head.
 */
#include "records/control_activity.h"

namespace velomir::records {

CardControlActivityDataRecord DecodeControlActivityRecord(Bytes record) {
  namespace f = control_activity_record;
  CardControlActivityDataRecord r;
  // On a company card this byte holds the company's activity type, not control flags.
  r.controlType = Read8(record, f::controlType);
  r.controlTime = Read32(record, f::controlTime);
  r.cardType = Read8(record, f::cardType);
  r.cardIssuingMemberState = Read8(record, f::cardIssuingMemberState);
  r.cardNumber = Slice(record, f::cardNumber);
  r.vehicleRegistrationNation = Read8(record, f::vehicleRegistrationNation);
  // The code-page byte at offset 24 is not kept; only the 13-byte number is sliced.
  r.vehicleRegistrationNumber = Slice(record, f::vehicleRegistrationNumber);
  r.controlDownloadPeriodBegin = Read32(record, f::controlDownloadPeriodBegin);
  r.controlDownloadPeriodEnd = Read32(record, f::controlDownloadPeriodEnd);
  return r;
}

}  // namespace velomir::records
