#include "render/grid_selection.h"

#include "render/cell_rules.h"

namespace velomir::render {

bool CanSelectRow(GridId id, int row) {
  if (row < 0) return false;
  if (HasHeaderRow(id) && row == 0) return false;
  if (id == GridId::StringGrid1) return StringGrid1SelectCell(0, row);
  return true;
}

bool StringGrid1SelectCell(int /*col*/, int /*row*/) { return true; }

bool SelectsWholeRow(GridId id) { return id != GridId::StringGrid10; }

bool ColumnsResizable(GridId id) { return id != GridId::StringGrid10; }

}  // namespace velomir::render
