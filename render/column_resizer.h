// Lets the user drag the column borders of a grid whose header is not a Qt
// header: the grid's row 0 is part of the model, so the resizing is done on
// the viewport.
#pragma once

#include <QObject>
#include <QPoint>

class QTableView;

namespace velomir::render {

class ColumnResizer : public QObject {
  Q_OBJECT

 public:
  explicit ColumnResizer(QTableView* view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The column whose border lies under the pointer in the row there.
  int BorderUnder(QPoint pos) const;

  QTableView* view_;
  int dragged_ = -1;
};

}  // namespace velomir::render
