// Installs the cell painting and hover hints of the main window's grids.
#pragma once

#include <QString>
#include <functional>

class QTableView;

namespace velomir::render {

enum class GridId {
  StringGrid1,
  StringGrid2,
  StringGrid3,
  StringGrid4,
  StringGrid5,
  StringGrid6,
  StringGrid7,
  StringGrid8,
  StringGrid9,
  StringGrid10,
};

// What the rules read beside the cell texts and the selection.
struct PaintContext {
  int cardType = 0;
  int newestRecordRow = -1;  // StringGrid10 only
};

// Sets the item delegate that paints every cell by the grid's rule, the
// 24-pixel rows, the Tahoma 13 px font and the title-row spans; keeps the
// spans in step with the model. The view's model holds the cell texts as
// Qt::DisplayRole strings, the header row as model row 0.
void InstallGridRendering(QTableView* view, GridId id, std::function<PaintContext()> context);

// Hover hints of StringGrid1, StringGrid3 and StringGrid4 (nothing for the
// others). statusHint receives every hint text for the status bar.
void InstallGridHints(QTableView* view, GridId id, std::function<void(const QString&)> statusHint);

}  // namespace velomir::render
