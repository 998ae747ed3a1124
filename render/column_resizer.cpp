/*
 * Resizes grid columns from the viewport itself. BorderUnder maps a pointer position to the column
 * whose right grid line lies within reach in that row. eventFilter uses it to show the split
 * cursor on hover, to start a drag on a left press, and to set the dragged column's width on each
 * move until release. dragged_ holds that column, or -1 while no drag runs.
 */
#include "render/column_resizer.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <vector>

#include "render/column_sizing.h"

namespace velomir::render {

ColumnResizer::ColumnResizer(QTableView* view) : QObject(view), view_(view) {
  // Without tracking, moves with no button held never arrive, so the cursor could not change over
  // a border.
  view->viewport()->setMouseTracking(true);
  view->viewport()->installEventFilter(this);
}

int ColumnResizer::BorderUnder(QPoint pos) const {
  const QAbstractItemModel* model = view_->model();
  const QModelIndex under = view_->indexAt(pos);
  if (model == nullptr || !under.isValid()) return -1;
  std::vector<int> borders;
  for (int column = 0; column < model->columnCount(); ++column) {
    // The x of the column's grid line: a column at 0 that is 251 wide has its border at 250.
    const int border = view_->columnViewportPosition(column) + view_->columnWidth(column) - 1;
    // Inside a title band that spans the column there is no border to grab.
    const QRect cell = view_->visualRect(model->index(under.row(), column));
    borders.push_back(cell.right() + 1 > border + kBorderGrip ? kNoBorder : border);
  }
  return ColumnBorderAt(pos.x(), borders);
}

bool ColumnResizer::eventFilter(QObject* watched, QEvent* event) {
  QWidget* viewport = view_->viewport();
  if (watched != viewport) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragged_ = BorderUnder(mouse->position().toPoint());
      // Swallowing the press keeps the view from selecting the cell under a border; a press
      // elsewhere passes on to the view.
      return dragged_ >= 0;
    }
    case QEvent::MouseMove: {
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      const int x = pos.x();
      if (dragged_ >= 0) {
        view_->setColumnWidth(dragged_,
                              DraggedColumnWidth(x, view_->columnViewportPosition(dragged_)));
        return true;
      }
      if (BorderUnder(pos) >= 0) {
        viewport->setCursor(Qt::SplitHCursor);
      } else {
        viewport->unsetCursor();
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // A double click during a drag is swallowed without ending it; the release that follows ends
      // the drag.
      if (dragged_ < 0) return false;
      if (event->type() == QEvent::MouseButtonRelease) dragged_ = -1;
      return true;
    default: return false;
  }
}

}  // namespace velomir::render
