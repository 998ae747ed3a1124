/*
 * Picks a hover hint: the column header after the usual delay, or the nation name at once over a
 * country cell.
 */
#include "render/grid_hints.h"

#include "model/reference_tables.h"

namespace velomir::render {

bool ShowsHints(GridId id) { return CountryColumn(id) >= 0; }

int CountryColumn(GridId id) {
  switch (id) {
    case GridId::StringGrid1: return 4;
    case GridId::StringGrid3: return 5;
    case GridId::StringGrid4: return 2;
    default: return -1;
  }
}

GridHint CellHint(GridId id, int col, int row, const QString& cellText, const QString& header) {
  if (!ShowsHints(id) || col < 0 || row < 0) return {};
  if (col != CountryColumn(id)) return {header, false};
  const std::string name = NationNameByAbbreviation(cellText.toStdString());
  // An abbreviation the reference table does not know falls back to the header with the delay.
  if (name.empty()) return {header, false};
  return {QString::fromStdString(name), true};
}

}  // namespace velomir::render
