#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"
#include "views/record_tables.h"
#include "views/day_list.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

constexpr std::size_t kRecordSize = 5;

int ConditionRecords(const RecordSlots& slots) {
  return RecordsInSlot(slots.conditionRecords, slots.conditions.size(), 0, kRecordSize);
}

}  // namespace

int FillConditionDays(Screen& screen, const RecordSlots& slots) {
  Grid& grid = screen.StringGrid5;
  WriteHeaderRow(grid, "Дата, Состояние");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox4;
  days.items.clear();
  for (int index = ConditionRecords(slots) - 1; index >= 0; --index) {
    const uint32_t time = U32BE(slots.conditions, kRecordSize * index);
    if (time != 0) AddDistinctDay(days, DayText(time));
  }
  return SelectFirstDay(days);
}

void ShowConditionsOfDay(Screen& screen, const RecordSlots& slots, const std::string& text) {
  Grid& grid = screen.StringGrid5;
  grid.EmptyFrom(1);
  const Bytes file = slots.conditions;
  const int records = ConditionRecords(slots);
  int row = 1;
  for (int index = 0; index < records; ++index) {
    const std::size_t at = kRecordSize * index;
    const uint32_t time = U32BE(file, at);
    if (time == 0 || DayText(time) != text) continue;
    grid.SetCell(0, row, TimeTextMinutes(time));
    grid.SetCell(1, row, SpecificConditionText(U8(file, at + 4)));
    ++row;
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
