#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/specific_conditions.h"
#include "views/card_views.h"
#include "views/day_list.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

std::vector<records::SpecificConditionRecord> ConditionsOf(const RecordSlots& slots) {
  return records::ReadSpecificConditions(slots.conditions, slots.conditionRecords);
}

}  // namespace

int FillConditionDays(Screen& screen, const RecordSlots& slots) {
  Grid& grid = screen.StringGrid5;
  WriteHeaderRow(grid, "Дата, Состояние");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox4;
  days.items.clear();
  const std::vector<records::SpecificConditionRecord> table = ConditionsOf(slots);
  for (auto record = table.rbegin(); record != table.rend(); ++record) {
    if (record->entryTime != 0) AddDistinctDay(days, DayText(record->entryTime));
  }
  return SelectFirstDay(days);
}

void ShowConditionsOfDay(Screen& screen, const RecordSlots& slots, const std::string& text) {
  Grid& grid = screen.StringGrid5;
  grid.EmptyFrom(1);
  int row = 1;
  for (const records::SpecificConditionRecord& record : ConditionsOf(slots)) {
    if (record.entryTime == 0 || DayText(record.entryTime) != text) continue;
    WriteTimeCell(grid, 0, row, TimeTextMinutes(record.entryTime), record.entryTime);
    grid.SetCell(1, row, SpecificConditionText(record.specificConditionType));
    ++row;
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
