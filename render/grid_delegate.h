// The item delegate of the main window's grids: asks the grid's rule how a
// cell looks and paints the whole cell rectangle with it.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "render/cell_rules.h"
#include "render/grid_rendering.h"

class QTableView;

namespace velomir::render {

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  GridDelegate(GridId id, std::function<PaintContext()> context, QTableView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The rule's input for one cell of the view.
  CellRequest RequestFor(const QStyleOptionViewItem& option, const QModelIndex& index) const;

 private:
  QRect RowRect(const QModelIndex& index, const QRect& cell) const;

  GridId id_;
  std::function<PaintContext()> context_;
  QTableView* view_;
};

}  // namespace velomir::render
