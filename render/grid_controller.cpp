/*
 * Binds one grid's view to whatever model it shows. Attach swaps in the selection model that skips
 * the fixed row, and connects the model's change signals to UpdateSpans, which rebuilds the
 * two-column spans of title rows. The constructor and the paint-time check in eventFilter call
 * Attach and then set the starting widths. Widths read just before a reset are put back after it,
 * and columns that appear later get their starting width.
 */
#include "render/grid_controller.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include "render/cell_rules.h"
#include "render/fixed_row_selection.h"
#include "render/grid_geometry.h"

namespace velomir::render {

namespace {

bool HasTitleRows(GridId id) {
  // Only these grids have rows that band across both columns; for the rest UpdateSpans does
  // nothing.
  return id == GridId::StringGrid6 || id == GridId::StringGrid7 || id == GridId::StringGrid8 ||
         id == GridId::StringGrid9;
}

std::vector<int> InitialSectionSizes(GridId id) {
  std::vector<int> sizes = ColumnWidths(id);
  // Header sections include the grid line, so StringGrid7's 185-pixel cells become 186-pixel
  // sections.
  for (int& size : sizes) size += kGridLineWidth;
  return sizes;
}

}  // namespace

GridController::GridController(QTableView* view, GridId id) : QObject(view), view_(view), id_(id) {
  view->viewport()->installEventFilter(this);
  Attach();
  ApplyWidths(InitialSectionSizes(id));
}

bool GridController::eventFilter(QObject* watched, QEvent* event) {
  // The window may give the view its model after the rendering was set up.
  if (watched == view_->viewport() && event->type() == QEvent::Paint && view_->model() != model_) {
    Attach();
    ApplyWidths(InitialSectionSizes(id_));
  }
  // Never consumes the event: the paint goes on after the re-attach.
  return false;
}

void GridController::Attach() {
  // Connections to the previous model are dropped first, so a later change there no longer touches
  // this view.
  for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
  connections_.clear();
  model_ = view_->model();
  if (model_ == nullptr) return;
  QItemSelectionModel* old = view_->selectionModel();
  view_->setSelectionModel(new FixedRowSelectionModel(model_, id_, view_));
  // Only a selection model the view owns is deleted; one owned elsewhere stays with its owner.
  if (old != nullptr && old->parent() == view_) old->deleteLater();

  QAbstractItemModel* model = model_;
  auto spans = [this] { UpdateSpans(); };
  connections_.push_back(connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
                                 [this] { widthsBeforeReset_ = SectionSizes(); }));
  connections_.push_back(connect(model, &QAbstractItemModel::modelReset, this, [this] {
    ApplyWidths(widthsBeforeReset_);
    UpdateSpans();
  }));
  connections_.push_back(connect(model, &QAbstractItemModel::dataChanged, this, spans));
  connections_.push_back(connect(model, &QAbstractItemModel::rowsInserted, this, spans));
  connections_.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this, spans));
  connections_.push_back(connect(model, &QAbstractItemModel::rowsMoved, this, spans));
  connections_.push_back(connect(model, &QAbstractItemModel::columnsInserted, this,
                                 [this](const QModelIndex&, int first, int last) {
                                   WidenNewColumns(first, last);
                                   UpdateSpans();
                                 }));
  connections_.push_back(connect(model, &QAbstractItemModel::columnsRemoved, this, spans));
  connections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, spans));
  UpdateSpans();
}

void GridController::UpdateSpans() {
  if (!HasTitleRows(id_)) return;
  view_->clearSpans();
  const QAbstractItemModel* model = view_->model();
  // With one column there is nothing to join, and the spans were already cleared above.
  if (model == nullptr || model->columnCount() < 2) return;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString label = model->index(row, 0).data(Qt::DisplayRole).toString();
    if (IsTitleRow(id_, row, label)) view_->setSpan(row, 0, 1, 2);
  }
}

void GridController::WidenNewColumns(int first, int last) {
  const std::vector<int> sizes = InitialSectionSizes(id_);
  for (int column = std::max(first, 0); column <= last; ++column) {
    if (column < static_cast<int>(sizes.size())) {
      view_->setColumnWidth(column, sizes[static_cast<size_t>(column)]);
    }
  }
}

std::vector<int> GridController::SectionSizes() const {
  std::vector<int> sizes;
  const QHeaderView* header = view_->horizontalHeader();
  for (int column = 0; column < header->count(); ++column) {
    sizes.push_back(header->sectionSize(column));
  }
  return sizes;
}

void GridController::ApplyWidths(const std::vector<int>& sectionSizes) {
  const QHeaderView* header = view_->horizontalHeader();
  const int count = std::min(header->count(), static_cast<int>(sectionSizes.size()));
  for (int column = 0; column < count; ++column) {
    view_->setColumnWidth(column, sectionSizes[static_cast<size_t>(column)]);
  }
}

}  // namespace velomir::render
