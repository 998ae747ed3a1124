/*
 * Lists the days of the specific-condition records in ComboBox4 and shows one day's records in
 * StringGrid5, each as its entry time and condition text. Each call decodes the records again from
 * the conditions slot, up to slots.conditionRecords of them.
 */
#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/specific_conditions.h"
#include "views/card_views.h"
#include "views/day_list.h"

namespace velomir {

namespace {

using records::SpecificConditionRecord;

std::vector<records::SpecificConditionRecord> ConditionsOf(const RecordSlots& slots) {
  return records::ReadSpecificConditions(slots.conditions, slots.conditionRecords);
}

}  // namespace

const std::vector<std::string>& ConditionsHeader() {
  static const std::vector<std::string> header = {"Дата", "Состояние"};
  return header;
}

// The days of the list newest first: the records stand oldest first.
std::vector<std::string> ConditionDays(const RecordSlots& slots) {
  const std::vector<SpecificConditionRecord> table = ConditionsOf(slots);
  // The indices are reversed, so with 3 records newestFirst holds 2, 1, 0, and DistinctDays takes
  // the days in that order.
  std::vector<int> newestFirst(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    newestFirst[i] = static_cast<int>(table.size() - 1 - i);
  }
  return DistinctDays(table, newestFirst, &SpecificConditionRecord::entryTime);
}

Table ConditionsOfDayTable(const RecordSlots& slots, const std::string& day) {
  // Only records whose entry time falls on the chosen day's text are kept, in stored order.
  return RecordsOfDay(ConditionsHeader(), ConditionsOf(slots), &SpecificConditionRecord::entryTime,
                      day, [](const SpecificConditionRecord& record) {
                        return MakeRow(
                            TableCell::Time(record.entryTime),
                            TableCell::Text(SpecificConditionText(record.specificConditionType)));
                      });
}

int FillConditionDays(Screen& screen, const RecordSlots& slots) {
  return FillDayList(screen.StringGrid5, ConditionsHeader(), screen.ComboBox4,
                     ConditionDays(slots));
}

void ShowConditionsOfDay(Screen& screen, const RecordSlots& slots, const std::string& text) {
  WriteTableRows(screen.StringGrid5, ConditionsOfDayTable(slots, text), 1);
}

}  // namespace velomir
