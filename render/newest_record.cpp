/*
 * Picks the record-list row drawn bold from the loaded card's snapshot by card type. The control
 * and company values are read as two-byte big-endian integers; the workshop value is a single
 * byte.
 */
#include "render/newest_record.h"

namespace velomir::render {

namespace {

int BigEndian16(const uint8_t* bytes) { return (bytes[0] << 8) | bytes[1]; }

}  // namespace

int NewestRecordRow(const CardData& data) {
  const CardSnapshot& snapshot = data.snapshot;
  switch (data.counts.cardType) {
    case kCardWorkshop:
      return snapshot.workshop.EF_Calibration[2];
    case kCardControl:
      return BigEndian16(snapshot.control.EF_Controller_Activity_Data.data());
    case kCardCompany:
      return BigEndian16(snapshot.company.EF_Company_Activity_Date.data());
    default:
      return -1;
  }
}

}  // namespace velomir::render
