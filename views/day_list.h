// The day lists of the filter combo boxes and the records of one day of a
// list: the vehicles, places and specific conditions views share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/encodings.h"
#include "views/screen.h"
#include "views/table.h"

namespace velomir {

// Appends the day text unless an item is equal to it already.
void AddDistinctDay(std::vector<std::string>& days, std::string dayText);
// The days into the box, item 0 selected when there is one; returns the
// number of items.
int ShowDayList(ComboBox& box, std::vector<std::string> days);
// The header into row 0 of the grid, the rows below it emptied, and the
// days into the box; returns the number of days.
int FillDayList(Grid& grid, const std::vector<std::string>& header, ComboBox& box,
                std::vector<std::string> days);

// The day texts of the records' times in the order of `indexes`, each once;
// a time of 0 names no day.
template <typename Record>
std::vector<std::string> DistinctDays(const std::vector<Record>& records,
                                      const std::vector<int>& indexes, uint32_t Record::*time) {
  std::vector<std::string> days;
  for (const int index : indexes) {
    const uint32_t at = records[index].*time;
    if (at != 0) AddDistinctDay(days, DayText(at));
  }
  return days;
}

// The rows of the records whose time falls on the day text, in stored
// order, under the header.
template <typename Record, typename RowOf>
Table RecordsOfDay(const std::vector<std::string>& header, const std::vector<Record>& records,
                   uint32_t Record::*time, const std::string& day, RowOf rowOf) {
  Table table{header, {}};
  for (const Record& record : records) {
    const uint32_t at = record.*time;
    if (at != 0 && DayText(at) == day) table.rows.push_back(rowOf(record));
  }
  return table;
}

}  // namespace velomir
