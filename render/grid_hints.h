// The hover hint of a cell of the events, vehicles and places grids: the
// column's header, or over a country cell the nation's full name.
#pragma once

#include <QString>

#include "render/grid_rendering.h"

namespace velomir::render {

struct GridHint {
  QString text;
  bool immediate = false;  // open at the pointer at once, without the delay
  bool operator==(const GridHint&) const = default;
};

bool ShowsHints(GridId id);
// The column holding nation abbreviations; -1 for grids without one.
int CountryColumn(GridId id);

// col and row are -1 over no cell. cellText is the text of the cell under
// the pointer, header the text of row 0 of its column.
GridHint CellHint(GridId id, int col, int row, const QString& cellText, const QString& header);

}  // namespace velomir::render
