/*
 * Reads the cyclic area of daily activity records. File bytes 0-1 hold the oldest position and
 * bytes 2-3 the newest, and the area starts at byte 4. Every byte read wraps modulo the area
 * length, and the multi-byte values are read most significant byte first, so a value can run
 * across the wrap. WalkNewestFirst follows each record's previous-record length back from the
 * newest position, and ReadDailyHead decodes the head found at each position the walk returns.
 */
#include "views/activity_area.h"

#include <algorithm>

#include "model/encodings.h"

namespace velomir {

namespace {
constexpr std::size_t kHeadBytes = 4;
constexpr uint16_t kMinimumRecord = 12;
}  // namespace

ActivityArea::ActivityArea(Bytes file, uint16_t structureLength) : file_(file) {
  // A file of 4 bytes or fewer leaves no room: the length becomes 0 and every read gives 0.
  const std::size_t room = file.size() > kHeadBytes ? file.size() - kHeadBytes : 0;
  length_ = static_cast<uint16_t>(std::min<std::size_t>(structureLength, room));
}

uint8_t ActivityArea::ByteAt(uint32_t position) const {
  if (length_ == 0) return 0;
  // With a length of 100, U16At(99) reads area bytes 99 and 0.
  return U8(file_, kHeadBytes + position % length_);
}

uint16_t ActivityArea::U16At(uint32_t position) const {
  return static_cast<uint16_t>(ByteAt(position) << 8 | ByteAt(position + 1));
}

uint32_t ActivityArea::U32At(uint32_t position) const {
  return uint32_t{U16At(position)} << 16 | U16At(position + 2);
}

std::vector<uint16_t> ActivityArea::WalkNewestFirst() const {
  std::vector<uint16_t> positions;
  const uint16_t oldest = U16BE(file_, 0);
  uint16_t position = U16BE(file_, 2);
  if (position >= length_) return positions;
  // At least one record, even in an area shorter than 12 bytes.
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
    // Stepping back past the start wraps: position 10 with back 30 in an area of 100 gives 80.
    position = position >= back ? position - back : length_ - (back - position);
    if (visited[position]) break;
    visited[position] = true;
    positions.push_back(position);
  }
  return positions;
}

DailyRecordHead ReadDailyHead(const ActivityArea& area, uint16_t position) {
  DailyRecordHead head;
  head.previousLength = area.U16At(position);
  head.length = area.U16At(position + 2u);
  head.day = area.U32At(position + 4u);
  head.distance = area.U16At(position + 10u);
  return head;
}

}  // namespace velomir
