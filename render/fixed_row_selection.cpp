#include "render/fixed_row_selection.h"

#include "render/grid_selection.h"

namespace velomir::render {

FixedRowSelectionModel::FixedRowSelectionModel(QAbstractItemModel* model, GridId id,
                                               QObject* parent)
    : QItemSelectionModel(model, parent), id_(id) {}

void FixedRowSelectionModel::select(const QItemSelection& selection, SelectionFlags command) {
  const QItemSelection selectable = Selectable(selection);
  // Only fixed cells were asked for: the click changes nothing.
  if (!selection.isEmpty() && selectable.isEmpty()) return;
  QItemSelectionModel::select(selectable, command);
}

QItemSelection FixedRowSelectionModel::Selectable(const QItemSelection& selection) const {
  QItemSelection selectable;
  for (const QItemSelectionRange& range : selection) {
    // Only the header row at the top is fixed, so trimming the top suffices.
    int top = range.top();
    while (top <= range.bottom() && !CanSelectCell(id_, range.left(), top)) ++top;
    if (top > range.bottom()) continue;
    const QModelIndex parent = range.parent();
    const QAbstractItemModel* model = range.model();
    selectable.append(QItemSelectionRange(model->index(top, range.left(), parent),
                                          model->index(range.bottom(), range.right(), parent)));
  }
  return selectable;
}

}  // namespace velomir::render
