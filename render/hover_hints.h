// The pointer-move handling of the events, vehicles and places grids: every
// move sets the grid's hint to the cell under the pointer, opens the hint at
// once for a nation's name and reports the hint to the status bar.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

#include "render/grid_rendering.h"

class QTableView;

namespace velomir::render {

// The handlers of the three grids; pos is in viewport coordinates,
// globalPos on the screen. They return the hint they set.
QString StringGrid1MouseMove(QTableView* view, QPoint pos, QPoint globalPos);
QString StringGrid3MouseMove(QTableView* view, QPoint pos, QPoint globalPos);
QString StringGrid4MouseMove(QTableView* view, QPoint pos, QPoint globalPos);

class HoverHints : public QObject {
  Q_OBJECT

 public:
  HoverHints(QTableView* view, GridId id, std::function<void(const QString&)> statusHint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableView* view_;
  GridId id_;
  std::function<void(const QString&)> statusHint_;
};

}  // namespace velomir::render
