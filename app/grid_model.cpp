/*
 * Presents a Grid to Qt views through a private copy, shown_, that only Sync replaces. The views
 * read shown_ alone, so a change in the screen's grid reaches them only when Sync is called. The
 * row insert and remove signals bracket the swap of the copy, so a view sees the new row count
 * together with the new texts.
 */
#include "app/grid_model.h"

namespace velomir {

GridModel::GridModel(const Grid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), shown_(grid) {}

void GridModel::Sync() {
  if (grid_ == shown_) return;
  // Rows are inserted or removed rather than the model reset, so that the
  // column widths of the view (and a user's resizing) are kept.
  const int before = shown_.RowCount();
  const int after = grid_.RowCount();
  if (after > before) {
    beginInsertRows(QModelIndex(), before, after - 1);
    shown_ = grid_;
    endInsertRows();
  } else if (after < before) {
    beginRemoveRows(QModelIndex(), after, before - 1);
    shown_ = grid_;
    endRemoveRows();
  } else {
    shown_ = grid_;
  }
  // Every cell is reported as changed, even when the row count stayed the same, because any text
  // may differ.
  emit dataChanged(index(0, 0), index(shown_.RowCount() - 1, shown_.ColCount() - 1),
                   {Qt::DisplayRole});
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_.RowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_.ColCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Cell takes the column first and the row second.
  const std::string_view text = shown_.Cell(index.column(), index.row());
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace velomir
