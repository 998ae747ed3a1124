/*
 * Turns pointer moves over a grid's viewport into hints. On each move the cell under the pointer
 * and its column's row-0 text go to CellHint. The hint is stored as the view's tooltip and handed
 * to the status callback. An immediate hint opens at once. Otherwise the text waits for Qt's
 * ToolTip event, which the filter answers from the stored tooltip, so the tooltip property carries
 * the hint between the two events.
 */
#include "render/hover_hints.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QToolTip>

#include "render/grid_hints.h"

namespace velomir::render {

namespace {

QString CellText(const QAbstractItemModel* model, int row, int col) {
  // A miss (row or column -1) or a missing model gives an empty text.
  if (model == nullptr || row < 0 || col < 0) return {};
  return model->index(row, col).data(Qt::DisplayRole).toString();
}

QString GridMouseMove(QTableView* view, GridId id, QPoint pos, QPoint globalPos) {
  const QModelIndex index = view->indexAt(pos);
  // Outside every cell both coordinates become -1, so the cell text and the header text are both
  // empty.
  const int col = index.isValid() ? index.column() : -1;
  const int row = index.isValid() ? index.row() : -1;
  const QAbstractItemModel* model = view->model();
  const GridHint hint = CellHint(id, col, row, CellText(model, row, col), CellText(model, 0, col));
  // The old hint is read before it is overwritten, so a change of text can be detected.
  const QString before = view->toolTip();
  view->setToolTip(hint.text);
  QWidget* viewport = view->viewport();
  if (hint.immediate) {
    QToolTip::showText(globalPos, hint.text, viewport);
  } else if (hint.text != before || hint.text.isEmpty()) {
    // A new text waits for the usual delay; no hint at all closes the window.
    QToolTip::hideText();
  }
  return hint.text;
}

}  // namespace

QString StringGrid1MouseMove(QTableView* view, QPoint pos, QPoint globalPos) {
  return GridMouseMove(view, GridId::StringGrid1, pos, globalPos);
}

QString StringGrid3MouseMove(QTableView* view, QPoint pos, QPoint globalPos) {
  return GridMouseMove(view, GridId::StringGrid3, pos, globalPos);
}

QString StringGrid4MouseMove(QTableView* view, QPoint pos, QPoint globalPos) {
  return GridMouseMove(view, GridId::StringGrid4, pos, globalPos);
}

HoverHints::HoverHints(QTableView* view, GridId id, std::function<void(const QString&)> statusHint)
    : QObject(view), view_(view), id_(id), statusHint_(std::move(statusHint)) {
  // Tracking on both the view and its viewport makes moves arrive without a pressed button.
  view->setMouseTracking(true);
  view->viewport()->setMouseTracking(true);
  view->viewport()->installEventFilter(this);
}

bool HoverHints::eventFilter(QObject* watched, QEvent* event) {
  // Only events of this view's viewport are handled; anything else passes through untouched.
  if (watched != view_->viewport()) return false;
  if (event->type() == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const QPoint globalPos = mouse->globalPosition().toPoint();
    QString hint;
    switch (id_) {
      case GridId::StringGrid1: hint = StringGrid1MouseMove(view_, pos, globalPos); break;
      case GridId::StringGrid3: hint = StringGrid3MouseMove(view_, pos, globalPos); break;
      case GridId::StringGrid4: hint = StringGrid4MouseMove(view_, pos, globalPos); break;
      // Grids other than these three get no hint and no status report.
      default: return false;
    }
    if (statusHint_) statusHint_(hint);
    // The move is not consumed, so the view still handles it.
    return false;
  }
  if (event->type() == QEvent::ToolTip) {
    // The usual delay has passed: show the grid's current hint, if any.
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = view_->toolTip();
    if (hint.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), hint, view_->viewport());
    }
    // The ToolTip event is consumed, so the view does not open its own tooltip as well.
    return true;
  }
  return false;
}

}  // namespace velomir::render
