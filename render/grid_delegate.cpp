/*
 * Paints each grid cell by building a CellRequest from the index and the view, passing it to
 * DrawCell, and handing the resulting look to PaintCellLook. The optional context function
 * supplies the card type and the newest record row at paint time.
 */
#include "render/grid_delegate.h"

#include <QTableView>

#include "render/grid_geometry.h"
#include "render/grid_painter.h"
#include "render/grid_selection.h"

namespace velomir::render {

GridDelegate::GridDelegate(GridId id, std::function<PaintContext()> context, QTableView* view)
    : QStyledItemDelegate(view), id_(id), context_(std::move(context)), view_(view) {}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  // The view's palette wins, so button face and shadow follow the grid rather than the style
  // option.
  const QPalette& palette = view_ != nullptr ? view_->palette() : option.palette;
  PaintCellLook(*painter, DrawCell(RequestFor(option, index)), palette);
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Every row is kCellHeight high, whatever height the text would need.
  size.setHeight(kCellHeight);
  return size;
}

CellRequest GridDelegate::RequestFor(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  CellRequest cell;
  cell.grid = id_;
  cell.col = index.column();
  cell.row = index.row();
  cell.rect = option.rect;
  cell.rowRect = RowRect(index, option.rect);
  cell.text = index.data(Qt::DisplayRole).toString();
  cell.rowLabel = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
  // A fixed row is never drawn as selected, whatever the selection holds.
  cell.selected = (option.state & QStyle::State_Selected) && CanSelectRow(id_, cell.row);
  // Without a context function, cardType stays 0 and newestRecordRow stays -1.
  if (context_) {
    const PaintContext context = context_();
    cell.cardType = context.cardType;
    cell.newestRecordRow = context.newestRecordRow;
  }
  return cell;
}

QRect GridDelegate::RowRect(const QModelIndex& index, const QRect& cell) const {
  const QAbstractItemModel* model = index.model();
  if (view_ == nullptr || model == nullptr || model->columnCount(index.parent()) < 2) return cell;
  const QRect first = view_->visualRect(index.siblingAtColumn(0));
  const QRect second = view_->visualRect(index.siblingAtColumn(1));
  // visualRect is in viewport coordinates, as option.rect is when the view
  // paints; only then can the two be joined.
  if (!first.isValid() || !second.isValid() || first.top() != cell.top()) return cell;
  // Column 0 at 0 and column 1 at 251, each 251 wide, join into one rectangle from 0 to 501.
  return first.united(second);
}

}  // namespace velomir::render
