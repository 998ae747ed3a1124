/*
 * Fixed per-grid column widths in pixels; StringGrid5, 6 and 9 share two 250-pixel columns, and
 * StringGrid7 and 8 share two of 185.
 */
#include "render/grid_geometry.h"

namespace velomir::render {

std::vector<int> ColumnWidths(GridId id) {
  switch (id) {
    case GridId::StringGrid1: return {361, 172, 167, 190, 88};
    case GridId::StringGrid2: return std::vector<int>(5, 194);
    case GridId::StringGrid3: return {163, 160, 160, 160, 160, 160};
    case GridId::StringGrid4: return std::vector<int>(5, 180);
    case GridId::StringGrid5:
    case GridId::StringGrid6:
    case GridId::StringGrid9: return {250, 250};
    case GridId::StringGrid7:
    case GridId::StringGrid8: return {185, 185};
    case GridId::StringGrid10: return {500};
  }
  // A value outside the enum gets no columns.
  return {};
}

}  // namespace velomir::render
