// A selection model that never selects the fixed header row of a grid: a
// click on it leaves the selection as it was.
#pragma once

#include <QItemSelectionModel>

#include "render/grid_rendering.h"

namespace velomir::render {

class FixedRowSelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  FixedRowSelectionModel(QAbstractItemModel* model, GridId id, QObject* parent);

  using QItemSelectionModel::select;
  void select(const QItemSelection& selection, SelectionFlags command) override;

 private:
  QItemSelection Selectable(const QItemSelection& selection) const;

  GridId id_;
};

}  // namespace velomir::render
