#include <algorithm>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"

namespace velomir {

namespace {

constexpr std::size_t kRecordSize = 24;
constexpr int kEventBlocks = 6;
constexpr int kFaultBlocks = 2;

std::string RecordTime(uint32_t timeReal) {
  return timeReal == 0 ? "нет данных" : TimeTextSeconds(timeReal);
}

void WriteRecordRow(Grid& grid, int row, Bytes file, std::size_t at) {
  const uint8_t type = U8(file, at);
  grid.SetCell(0, row, Format("  %.3d - %s", type, EventFaultText(type).c_str()));
  grid.SetCell(1, row, RecordTime(U32BE(file, at + 1)));
  grid.SetCell(2, row, RecordTime(U32BE(file, at + 5)));
  grid.SetCell(3, row, FixedText(file, at + 11, 13));
  grid.SetCell(4, row, NationAbbreviation(U8(file, at + 9)));
}

}  // namespace

void ShowEventsAndFaults(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                         uint8_t kind) {
  Grid& grid = screen.StringGrid1;
  grid.EmptyFrom(1);
  Bytes file;
  int blocks = 0;
  int perType = 0;
  if (kind == kEventListEvents) {
    file = slots.events;
    blocks = kEventBlocks;
    perType = counts.noOfEventsPerType;
  } else if (kind == kEventListFaults) {
    file = slots.faults;
    blocks = kFaultBlocks;
    perType = counts.noOfFaultsPerType;
  }
  // A count larger than the file can hold is cut to what it holds, so every
  // record read lies inside the slot.
  if (blocks > 0) {
    perType = std::min<int>(perType, static_cast<int>(file.size() / kRecordSize / blocks));
  }
  int row = 1;
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < perType; ++k) {
      const std::size_t at = (static_cast<std::size_t>(b) * perType + k) * kRecordSize;
      if (U8(file, at) == 0) continue;
      WriteRecordRow(grid, row++, file, at);
    }
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
