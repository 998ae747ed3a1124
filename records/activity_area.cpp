#include "records/activity_area.h"

#include <algorithm>

namespace velomir::records {

namespace {
constexpr uint16_t kMinimumRecord = daily_record::kHeadSize;
}  // namespace

ActivityChangeInfo DecodeActivityChange(uint16_t value) {
  ActivityChangeInfo change;
  change.coDriverSlot = (value & 0x8000) != 0;
  change.crew = (value & 0x4000) != 0;
  change.cardNotInserted = (value & 0x2000) != 0;
  change.activity = static_cast<Activity>(value >> 11 & 3);
  change.minute = value & 0x7FF;
  return change;
}

ActivityArea::ActivityArea(Bytes file, uint16_t structureLength) : file_(file) {
  const std::size_t head = activity_file::kAreaStart;
  const std::size_t room = file.size() > head ? file.size() - head : 0;
  length_ = static_cast<uint16_t>(std::min<std::size_t>(structureLength, room));
}

uint8_t ActivityArea::ByteAt(uint32_t position) const {
  if (length_ == 0) return 0;
  return U8(file_, activity_file::kAreaStart + position % length_);
}

uint16_t ActivityArea::U16At(uint32_t position) const {
  return static_cast<uint16_t>(ByteAt(position) << 8 | ByteAt(position + 1));
}

uint32_t ActivityArea::U32At(uint32_t position) const {
  return uint32_t{U16At(position)} << 16 | U16At(position + 2);
}

std::vector<uint16_t> ActivityArea::WalkNewestFirst() const {
  std::vector<uint16_t> positions;
  const uint16_t oldest = Read16(file_, activity_file::activityPointerOldestDayRecord);
  uint16_t position = Read16(file_, activity_file::activityPointerNewestRecord);
  if (position >= length_) return positions;
  const std::size_t most = std::max<std::size_t>(1, length_ / kMinimumRecord);
  std::vector<bool> visited(length_, false);
  positions.push_back(position);
  visited[position] = true;
  // The records walked lie one after another: together they cannot be
  // longer than the area.
  uint32_t travelled = 0;
  while (position != oldest && positions.size() < most) {
    const uint16_t back = U16At(position);
    if (back == 0 || back > length_) break;
    travelled += back;
    if (travelled > length_) break;
    position = position >= back ? position - back : length_ - (back - position);
    if (visited[position]) break;
    visited[position] = true;
    positions.push_back(position);
  }
  return positions;
}

CardActivityDailyRecord ReadDailyHead(const ActivityArea& area, uint16_t position) {
  namespace f = daily_record;
  CardActivityDailyRecord record;
  record.position = position;
  record.previousLength = area.U16At(position + f::activityPreviousRecordLength.offset);
  record.length = area.U16At(position + f::activityRecordLength.offset);
  record.day = area.U32At(position + f::activityRecordDate.offset);
  record.presenceCounter = area.U16At(position + f::activityDailyPresenceCounter.offset);
  record.distance = area.U16At(position + f::activityDayDistance.offset);
  return record;
}

namespace {

// The bytes from the record walked at `index` to the next newer one; for
// the newest, the rest of the area beside the older records.
uint32_t RecordRoom(const ActivityArea& area, const std::vector<uint16_t>& positions,
                    std::size_t index) {
  const uint32_t length = area.Length();
  auto distance = [&](std::size_t i) {
    return (positions[i - 1] + length - positions[i]) % length;
  };
  if (index > 0) return distance(index);
  uint32_t older = 0;
  for (std::size_t i = 1; i < positions.size(); ++i) older += distance(i);
  return length - std::min(length, older);
}

// Changes of a record of `length` bytes with `room` bytes before the next
// record; a length below the 12-byte head has none.
std::size_t ChangeCount(uint16_t length, uint32_t room) {
  const uint32_t head = daily_record::kHeadSize;
  if (length < head || room < head) return 0;
  return std::min<uint32_t>((length - head) / 2, (room - head) / 2);
}

}  // namespace

CardActivityDailyRecord ReadDailyRecord(const ActivityArea& area,
                                        const std::vector<uint16_t>& positions, std::size_t index) {
  CardActivityDailyRecord record = ReadDailyHead(area, positions[index]);
  const std::size_t count = ChangeCount(record.length, RecordRoom(area, positions, index));
  record.changes.reserve(count);
  uint32_t read = (positions[index] + daily_record::kHeadSize) % area.Length();
  for (std::size_t c = 0; c < count; ++c) {
    record.changes.push_back(DecodeActivityChange(area.U16At(read)));
    read = (read + daily_record::kChangeSize) % area.Length();
  }
  return record;
}

std::vector<CardActivityDailyRecord> ReadActivityDays(Bytes file, uint16_t structureLength) {
  const ActivityArea area(file, structureLength);
  const std::vector<uint16_t> positions = area.WalkNewestFirst();
  std::vector<CardActivityDailyRecord> days;
  days.reserve(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    days.push_back(ReadDailyRecord(area, positions, i));
  }
  return days;
}

}  // namespace velomir::records
