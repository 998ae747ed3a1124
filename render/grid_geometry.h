// Sizes of the main window's grids in pixels.
#pragma once

#include <vector>

#include "render/grid_rendering.h"

namespace velomir::render {

// Height of a cell; the 1-pixel grid line lies below it.
constexpr int kCellHeight = 24;
constexpr int kGridLineWidth = 1;
// The text size of every grid.
constexpr int kGridFontPixels = 13;

// The width of each column's cell, grid line excluded, in column order.
std::vector<int> ColumnWidths(GridId id);

}  // namespace velomir::render
