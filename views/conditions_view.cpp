#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/specific_conditions.h"
#include "views/card_views.h"
#include "views/day_list.h"

namespace velomir {

namespace {

std::vector<records::SpecificConditionRecord> ConditionsOf(const RecordSlots& slots) {
  return records::ReadSpecificConditions(slots.conditions, slots.conditionRecords);
}

}  // namespace

const std::vector<std::string>& ConditionsHeader() {
  static const std::vector<std::string> header = {"Дата", "Состояние"};
  return header;
}

std::vector<std::string> ConditionDays(const RecordSlots& slots) {
  std::vector<std::string> days;
  const std::vector<records::SpecificConditionRecord> table = ConditionsOf(slots);
  for (auto record = table.rbegin(); record != table.rend(); ++record) {
    if (record->entryTime != 0) AddDistinctDay(days, DayText(record->entryTime));
  }
  return days;
}

Table ConditionsOfDayTable(const RecordSlots& slots, const std::string& day) {
  Table table{ConditionsHeader(), {}};
  for (const records::SpecificConditionRecord& record : ConditionsOf(slots)) {
    if (record.entryTime == 0 || DayText(record.entryTime) != day) continue;
    table.rows.push_back(
        MakeRow(TableCell::Time(record.entryTime),
                TableCell::Text(SpecificConditionText(record.specificConditionType))));
  }
  return table;
}

int FillConditionDays(Screen& screen, const RecordSlots& slots) {
  Grid& grid = screen.StringGrid5;
  WriteHeaderRow(grid, ConditionsHeader());
  grid.EmptyFrom(1);
  return ShowDayList(screen.ComboBox4, ConditionDays(slots));
}

void ShowConditionsOfDay(Screen& screen, const RecordSlots& slots, const std::string& text) {
  WriteTableRows(screen.StringGrid5, ConditionsOfDayTable(slots, text), 1);
}

}  // namespace velomir
