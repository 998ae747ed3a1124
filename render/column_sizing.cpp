/*
 * Pure pixel arithmetic behind dragging a column border.
 */
#include "render/column_sizing.h"

#include <algorithm>
#include <cstdlib>

namespace velomir::render {

int ColumnBorderAt(int x, const std::vector<int>& borders) {
  for (int column = static_cast<int>(borders.size()) - 1; column >= 0; --column) {
    if (std::abs(x - borders[static_cast<size_t>(column)]) <= kBorderGrip) return column;
  }
  return -1;
}

int DraggedColumnWidth(int x, int columnLeft) {
  // Inverse of the border formula: left 0 and pointer at 250 give width 251, and the width never
  // drops below 8.
  return std::max(kMinimumColumnWidth, x - columnLeft + 1);
}

}  // namespace velomir::render
