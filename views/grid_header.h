// Header rows written from one comma-separated text.
#pragma once

#include <string_view>

#include "views/screen.h"

namespace velomir {

// Splits the text at its commas, drops the blanks after each comma, and
// writes the parts into row 0 from column 0 on.
void WriteHeaderRow(Grid& grid, std::string_view commaSeparated);

}  // namespace velomir
