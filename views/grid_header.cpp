#include "views/grid_header.h"

#include <string>

namespace velomir {

void WriteHeaderRow(Grid& grid, std::string_view commaSeparated) {
  int column = 0;
  std::string_view rest = commaSeparated;
  while (true) {
    const std::size_t comma = rest.find(',');
    grid.SetCell(column++, 0, std::string(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
}

void WriteTimeCell(Grid& grid, int col, int row, std::string_view text, uint32_t timeReal) {
  grid.SetTimeCell(col, row, text, static_cast<int>(timeReal % 60));
}

}  // namespace velomir
