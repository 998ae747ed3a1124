// Header rows written from one comma-separated text, and time cells.
#pragma once

#include <cstdint>
#include <string_view>

#include "views/screen.h"

namespace velomir {

// Splits the text at its commas, drops the blanks after each comma, and
// writes the parts into row 0 from column 0 on.
void WriteHeaderRow(Grid& grid, std::string_view commaSeparated);

// Writes the text a view gives a time (TimeReal) shown to the minute, and
// keeps the time's seconds with it for the outputs that show them.
void WriteTimeCell(Grid& grid, int col, int row, std::string_view text, uint32_t timeReal);

}  // namespace velomir
