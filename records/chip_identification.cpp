/*
 * Decodes the master-file files EF_ICC and EF_IC from their raw bytes into structs, reading each
 * field at the offset its icc or ic Field gives.
 */
#include "records/chip_identification.h"

namespace velomir::records {

CardIccIdentification DecodeIcc(Bytes file) {
  CardIccIdentification c;
  c.clockStop = Read8(file, icc::clockStop);
  c.serialNumber = Read32(file, icc::serialNumber);
  // The two bytes of monthYear are read separately and kept as BCD, undecoded.
  c.month = U8(file, icc::monthYear.offset);
  c.year = U8(file, icc::monthYear.offset + 1);
  c.type = Read8(file, icc::type);
  c.manufacturerCode = Read8(file, icc::manufacturerCode);
  c.cardApprovalNumber = Slice(file, icc::cardApprovalNumber);
  c.cardPersonaliserID = Read8(file, icc::cardPersonaliserID);
  c.embedderIcAssemblerId = Slice(file, icc::embedderIcAssemblerId);
  c.icIdentifier = Read16(file, icc::icIdentifier);
  return c;
}

CardChipIdentification DecodeIc(Bytes file) {
  // The initializers follow the member order of CardChipIdentification: icSerialNumber, then
  // icManufacturingReferences.
  return {Read32(file, ic::icSerialNumber), Read32(file, ic::icManufacturingReferences)};
}

}  // namespace velomir::records
