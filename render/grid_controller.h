// Keeps a grid's view in step with its model: the selection model that
// spares the header row, the spans of the title rows and the column widths
// across model resets. Follows the view to a new model before it paints.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <vector>

#include "render/grid_rendering.h"

class QAbstractItemModel;
class QTableView;

namespace velomir::render {

class GridController : public QObject {
  Q_OBJECT

 public:
  GridController(QTableView* view, GridId id);

  // Sets the title-row spans anew from the model's column-0 texts.
  void UpdateSpans();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Attach();
  void WidenNewColumns(int first, int last);
  void ApplyWidths(const std::vector<int>& sectionSizes);
  std::vector<int> SectionSizes() const;

  QTableView* view_;
  GridId id_;
  QPointer<QAbstractItemModel> model_;
  std::vector<QMetaObject::Connection> connections_;
  std::vector<int> widthsBeforeReset_;
};

}  // namespace velomir::render
