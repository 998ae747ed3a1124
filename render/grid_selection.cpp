/*
 * Pure predicates on a GridId and a cell position that decide what may be selected, how a click
 * selects and whether columns resize. CanSelectCell builds on CanSelectRow and hands StringGrid1
 * cells to StringGrid1SelectCell.
 */
#include "render/grid_selection.h"

#include "render/cell_rules.h"

namespace velomir::render {

bool CanSelectRow(GridId id, int row) {
  if (row < 0) return false;
  return !(HasHeaderRow(id) && row == 0);
}

bool CanSelectCell(GridId id, int col, int row) {
  if (!CanSelectRow(id, row)) return false;
  if (id == GridId::StringGrid1) return StringGrid1SelectCell(col, row);
  return true;
}

bool StringGrid1SelectCell(int /*col*/, int /*row*/) { return true; }

bool SelectsWholeRow(GridId id) { return id != GridId::StringGrid10; }

bool ColumnsResizable(GridId id) { return id != GridId::StringGrid10; }

}  // namespace velomir::render
