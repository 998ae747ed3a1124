// EF_Driver_Activity_Data (file 0x0504): the cyclic area of daily activity
// records behind a 4-byte head that names the oldest and the newest record.
//
//   file head   0  2  position of the oldest daily record in the area
//               2  2  position of the newest daily record
//               4  L  the area (L = activityStructureLength), position 0
//                     at file byte 4; every byte of a record is read at its
//                     position modulo L, so records continue across the end
//   daily record (CardActivityDailyRecord) at position p:
//               0  2  length of the previous (older) record
//               2  2  length of this record
//               4  4  activityRecordDate, a TimeReal of 00:00 UTC
//               8  2  activityDailyPresenceCounter, BCD
//              10  2  activityDayDistance, km
//              12 2n  n activity changes (ActivityChangeInfo)
//
// The walk and the decoding stay inside the slot and end on any file: a
// crafted card cannot make them loop, read outside, or show one byte of the
// area as the change of two days.
#pragma once

#include <cstdint>
#include <vector>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace activity_file {
inline constexpr Field activityPointerOldestDayRecord{0, 2};
inline constexpr Field activityPointerNewestRecord{2, 2};
inline constexpr std::size_t kAreaStart = 4;
}  // namespace activity_file

namespace daily_record {
inline constexpr Field activityPreviousRecordLength{0, 2};
inline constexpr Field activityRecordLength{2, 2};
inline constexpr Field activityRecordDate{4, 4};
inline constexpr Field activityDailyPresenceCounter{8, 2};
inline constexpr Field activityDayDistance{10, 2};
inline constexpr std::size_t kHeadSize = 12;
inline constexpr std::size_t kChangeSize = 2;
}  // namespace daily_record

enum class Activity : uint8_t { Rest = 0, Availability = 1, Work = 2, Driving = 3 };

// ActivityChangeInfo, a 16-bit value: bit 15 card slot, bit 14 driving
// status, bit 13 card status, bits 12-11 activity, bits 10-0 the minute
// after 00:00 UTC at which the activity begins.
struct ActivityChangeInfo {
  bool coDriverSlot = false;     // 0 driver slot, 1 co-driver slot
  bool crew = false;             // 0 single, 1 crew
  bool cardNotInserted = false;  // 0 inserted, 1 not inserted
  Activity activity = Activity::Rest;
  uint16_t minute = 0;  // 0 to 2047 as stored; a day has 1440
  bool operator==(const ActivityChangeInfo&) const = default;
};
ActivityChangeInfo DecodeActivityChange(uint16_t value);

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

struct CardActivityDailyRecord {
  uint16_t position = 0;  // in the area
  uint16_t previousLength = 0;
  uint16_t length = 0;
  uint32_t day = 0;              // activityRecordDate
  uint16_t presenceCounter = 0;  // BCD as stored
  uint16_t distance = 0;         // km
  // The changes in stored order. Their number follows from the length, but
  // a record never takes more bytes than lie before the next newer record
  // (the newest: than the area leaves beside the older ones), so overlapping
  // records cannot show the newer records' bytes as their changes.
  std::vector<ActivityChangeInfo> changes;
};

// The head of the record at `position`, without its changes.
CardActivityDailyRecord ReadDailyHead(const ActivityArea& area, uint16_t position);

// The record walked at `index` of `positions` (the area's walk), with its
// changes.
CardActivityDailyRecord ReadDailyRecord(const ActivityArea& area,
                                        const std::vector<uint16_t>& positions, std::size_t index);

// Every daily record of the walk, newest first, with its changes. Records
// whose day is zero are included (the views skip them where they must).
std::vector<CardActivityDailyRecord> ReadActivityDays(Bytes file, uint16_t structureLength);

}  // namespace velomir::records
