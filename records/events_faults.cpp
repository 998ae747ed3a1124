/*
 * Decodes the event and fault files. DecodeEventRecord reads one 24-byte record, and
 * ReadEventRecords walks every block of a file in order, decoding every record of each block.
 */
#include "records/events_faults.h"

#include <algorithm>

namespace velomir::records {

CardEventRecord DecodeEventRecord(Bytes record) {
  namespace f = event_record;
  return {Read8(record, f::eventType), Read32(record, f::eventBeginTime),
          Read32(record, f::eventEndTime), Read8(record, f::vehicleRegistrationNation),
          Slice(record, f::vehicleRegistrationNumber)};
}

std::vector<CardEventRecord> ReadEventRecords(Bytes file, int blocks, int perType) {
  std::vector<CardEventRecord> records;
  // Returning here also keeps the division by blocks in the clamp from dividing by zero.
  if (blocks <= 0) return records;
  // Example: a 1728-byte file with 6 blocks holds 1728 / 24 / 6 = 12 records per block, so a
  // perType of 20 is cut to 12. A negative perType becomes 0.
  perType =
      std::clamp<int>(perType, 0, static_cast<int>(file.size() / event_record::kSize / blocks));
  records.reserve(static_cast<std::size_t>(blocks) * perType);
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < perType; ++k) {
      const std::size_t index = static_cast<std::size_t>(b) * perType + k;
      // The file has no head, so record index is read at index × 24.
      records.push_back(DecodeEventRecord(RecordAt(file, 0, event_record::kSize, index)));
    }
  }
  return records;
}

}  // namespace velomir::records
