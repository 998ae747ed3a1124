// The day lists of the filter combo boxes.
#pragma once

#include <string>

#include "views/screen.h"

namespace velomir {

// Appends the day text unless an item is equal to it already.
void AddDistinctDay(ComboBox& days, std::string dayText);
// Selects item 0 when there is one and returns the number of items.
int SelectFirstDay(ComboBox& days);

}  // namespace velomir
