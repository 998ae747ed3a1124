/*
 * Prepares a QTableView to show one of the grids. InstallGridRendering sets the delegate that
 * paints the cells from the PaintContext callback, then the font, grid lines, the hidden headers'
 * section sizes and the selection rules. It then attaches a GridController and, where
 * ColumnsResizable allows, a ColumnResizer. InstallGridHints is a separate call that adds
 * HoverHints only for grids where ShowsHints holds.
 */
#include "render/grid_rendering.h"

#include <QFrame>
#include <QHeaderView>
#include <QTableView>

#include "render/column_resizer.h"
#include "render/grid_controller.h"
#include "render/grid_delegate.h"
#include "render/grid_geometry.h"
#include "render/grid_hints.h"
#include "render/grid_painter.h"
#include "render/grid_selection.h"
#include "render/hover_hints.h"

namespace velomir::render {

namespace {

// Row 0 of the model is the grid's own header row, so Qt's headers stay
// hidden; their sections still carry the row heights and column widths.
void SetUpSections(QTableView* view, GridId id) {
  QHeaderView* rows = view->verticalHeader();
  rows->hide();
  rows->setMinimumSectionSize(1);
  // Each row section is one cell plus one grid line, because the table draws its grid line inside
  // the section.
  rows->setDefaultSectionSize(kCellHeight + kGridLineWidth);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* columns = view->horizontalHeader();
  columns->hide();
  columns->setMinimumSectionSize(1);
  // ColumnWidths(id) must not be empty, since its last width becomes the default column width.
  columns->setDefaultSectionSize(ColumnWidths(id).back() + kGridLineWidth);
  columns->setSectionResizeMode(ColumnsResizable(id) ? QHeaderView::Interactive
                                                     : QHeaderView::Fixed);
  // Without this the last column would stretch to fill the viewport.
  columns->setStretchLastSection(false);
}

void SetUpSelection(QTableView* view, GridId id) {
  view->setSelectionBehavior(SelectsWholeRow(id) ? QAbstractItemView::SelectRows
                                                 : QAbstractItemView::SelectItems);
  // One item or row is selected at a time, and no cell is ever edited in place.
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

}  // namespace

void InstallGridRendering(QTableView* view, GridId id, std::function<PaintContext()> context) {
  // A null view is ignored.
  if (view == nullptr) return;
  view->setItemDelegate(new GridDelegate(id, std::move(context), view));
  view->setFont(GridFont(false));
  view->setShowGrid(true);
  view->setGridStyle(Qt::SolidLine);
  view->setWordWrap(false);
  view->setCornerButtonEnabled(false);
  // Only these two grids drop the frame.
  if (id == GridId::StringGrid7 || id == GridId::StringGrid8) {
    view->setFrameShape(QFrame::NoFrame);
  }
  SetUpSections(view, id);
  SetUpSelection(view, id);
  new GridController(view, id);
  // The controller is attached to every grid; the resizer only to the grids whose borders may be
  // dragged.
  if (ColumnsResizable(id)) new ColumnResizer(view);
}

void InstallGridHints(QTableView* view, GridId id, std::function<void(const QString&)> statusHint) {
  // Nothing is attached for a null view or for a grid without hints.
  if (view == nullptr || !ShowsHints(id)) return;
  new HoverHints(view, id, std::move(statusHint));
}

}  // namespace velomir::render
