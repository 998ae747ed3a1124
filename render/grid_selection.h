// Which cells of a grid a click may select.
#pragma once

#include "render/grid_rendering.h"

namespace velomir::render {

// A header row is fixed and never selected.
bool CanSelectRow(GridId id, int row);
// Whether a click may select the cell: not in a fixed row, and as the
// grid's select handler allows.
bool CanSelectCell(GridId id, int col, int row);
// Asked before a cell of StringGrid1 becomes selected: every cell may be.
bool StringGrid1SelectCell(int col, int row);
// Whether a click selects the whole row (all grids but the record list).
bool SelectsWholeRow(GridId id);
// Whether the user may drag the column borders (all grids but the list).
bool ColumnsResizable(GridId id);

}  // namespace velomir::render
