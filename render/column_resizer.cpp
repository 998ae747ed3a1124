#include "render/column_resizer.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <vector>

#include "render/column_sizing.h"

namespace velomir::render {

ColumnResizer::ColumnResizer(QTableView* view) : QObject(view), view_(view) {
  view->viewport()->setMouseTracking(true);
  view->viewport()->installEventFilter(this);
}

int ColumnResizer::BorderUnder(int x) const {
  const QAbstractItemModel* model = view_->model();
  if (model == nullptr) return -1;
  std::vector<int> borders;
  for (int column = 0; column < model->columnCount(); ++column) {
    borders.push_back(view_->columnViewportPosition(column) + view_->columnWidth(column) - 1);
  }
  return ColumnBorderAt(x, borders);
}

bool ColumnResizer::eventFilter(QObject* watched, QEvent* event) {
  QWidget* viewport = view_->viewport();
  if (watched != viewport) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragged_ = BorderUnder(mouse->position().toPoint().x());
      return dragged_ >= 0;
    }
    case QEvent::MouseMove: {
      const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
      if (dragged_ >= 0) {
        view_->setColumnWidth(dragged_,
                              DraggedColumnWidth(x, view_->columnViewportPosition(dragged_)));
        return true;
      }
      if (BorderUnder(x) >= 0) {
        viewport->setCursor(Qt::SplitHCursor);
      } else {
        viewport->unsetCursor();
      }
      return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      if (dragged_ < 0) return false;
      if (event->type() == QEvent::MouseButtonRelease) dragged_ = -1;
      return true;
    default:
      return false;
  }
}

}  // namespace velomir::render
