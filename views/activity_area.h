// The cyclic area of daily records in EF_Driver_Activity_Data, and the
// backward walk through it. Every read is taken modulo the area length, and
// the area never extends past its slot.
#pragma once

#include <cstdint>
#include <vector>

#include "model/card_snapshot.h"

namespace velomir {

class ActivityArea {
 public:
  // The area starts at file byte 4; a structure length larger than the rest
  // of the slot is cut to it.
  ActivityArea(Bytes file, uint16_t structureLength);

  uint16_t Length() const { return length_; }
  uint8_t ByteAt(uint32_t position) const;
  uint16_t U16At(uint32_t position) const;
  uint32_t U32At(uint32_t position) const;

  // Positions of the daily records from the newest back towards the oldest.
  // The walk ends at the oldest position, and also, on a malformed file, at
  // a previous-record length of 0 or beyond the area, at a position met
  // before, at a record that would make the records walked longer than the
  // area, or after as many records as the area can hold (12 bytes each).
  // A newest position outside the area gives no record.
  std::vector<uint16_t> WalkNewestFirst() const;

 private:
  Bytes file_;
  uint16_t length_ = 0;
};

// The head of one daily record.
struct DailyRecordHead {
  uint16_t previousLength = 0;
  uint16_t length = 0;
  uint32_t day = 0;
  uint16_t distance = 0;
};
DailyRecordHead ReadDailyHead(const ActivityArea& area, uint16_t position);

}  // namespace velomir
