// The day lists of the filter combo boxes.
#pragma once

#include <string>
#include <vector>

#include "views/screen.h"

namespace velomir {

// Appends the day text unless an item is equal to it already.
void AddDistinctDay(std::vector<std::string>& days, std::string dayText);
// The days into the box, item 0 selected when there is one; returns the
// number of items.
int ShowDayList(ComboBox& box, std::vector<std::string> days);

}  // namespace velomir
