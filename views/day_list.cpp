#include "views/day_list.h"

#include <algorithm>

namespace velomir {

void AddDistinctDay(ComboBox& days, std::string dayText) {
  if (std::find(days.items.begin(), days.items.end(), dayText) == days.items.end()) {
    days.items.push_back(std::move(dayText));
  }
}

int SelectFirstDay(ComboBox& days) {
  days.current = days.items.empty() ? -1 : 0;
  return static_cast<int>(days.items.size());
}

}  // namespace velomir
