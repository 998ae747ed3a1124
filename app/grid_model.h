// The bridge from a grid of the screen model to a QTableView: row 0 is the
// grid's row 0 (the header row where the grid has one), every cell a
// Qt::DisplayRole string.
#pragma once

#include <QAbstractTableModel>

#include "views/screen.h"

namespace velomir {

class GridModel : public QAbstractTableModel {
 public:
  GridModel(const Grid& grid, QObject* parent);

  // Takes over the grid's present texts; does nothing when they did not
  // change, so that the selection survives the mirror after a poll.
  void Sync();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const Grid& grid_;
  Grid shown_;
};

}  // namespace velomir
