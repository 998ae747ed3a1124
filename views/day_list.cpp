/*
 * Collects and shows the day lists of the filter combo boxes. AddDistinctDay keeps each day text
 * once, in first-seen order. ShowDayList moves a list into a box, and FillDayList also rewrites
 * the grid under a fresh header.
 */
#include "views/day_list.h"

#include <algorithm>
#include <utility>

namespace velomir {

void AddDistinctDay(std::vector<std::string>& days, std::string dayText) {
  if (std::find(days.begin(), days.end(), dayText) == days.end()) {
    days.push_back(std::move(dayText));
  }
}

int ShowDayList(ComboBox& box, std::vector<std::string> days) {
  box.items = std::move(days);
  box.current = box.items.empty() ? -1 : 0;
  return static_cast<int>(box.items.size());
}

int FillDayList(Grid& grid, const std::vector<std::string>& header, ComboBox& box,
                std::vector<std::string> days) {
  WriteHeaderRow(grid, header);
  grid.EmptyFrom(1);
  return ShowDayList(box, std::move(days));
}

}  // namespace velomir
