// The records of a second-generation card in the main window: the vehicles
// with their VIN and the vehicle units used below the vehicles, the
// positions below the places, and for version 2 the tabs "Пересечения
// границ" and "Погрузка/разгрузка" after the others. A card without the
// application shows none of them; the first generation's panels stay as
// they are.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "views/screen.h"

class QTableView;

namespace velomir {

class GridModel;

class G2Panels {
 public:
  explicit G2Panels(const Screen& screen) : screen_(screen) {}

  QWidget* BuildVehiclesBox(QWidget* parent);
  QWidget* BuildPositionsBox(QWidget* parent);
  QWidget* BuildBorderCrossingsPanel(QWidget* parent);
  QWidget* BuildLoadUnloadPanel(QWidget* parent);
  // The calibrations of a workshop card's application, below its
  // first-generation calibration grids.
  QWidget* BuildCalibrationsBox(QWidget* parent);

  // The captions of the tabs of version 2, in tab order (empty for others).
  std::vector<std::string> TabCaptions() const;
  // Takes over the grids when they changed and shows the boxes and the
  // panel of the tab `tab` counted from the first G2 tab (-1 for none).
  void Update(int tab);

 private:
  QTableView* AddGrid(QWidget* parent, const char* name, const Grid& grid);
  QWidget* Box(QWidget* parent, const char* name,
               std::vector<std::pair<const char*, const Grid*>> grids);

  const Screen& screen_;
  G2Screen shown_;
  bool synced_ = false;
  std::vector<std::pair<QTableView*, GridModel*>> grids_;
  QWidget* vehicles_ = nullptr;
  QWidget* positions_ = nullptr;
  QWidget* calibrations_ = nullptr;
  std::vector<QWidget*> tabPanels_;  // border crossings, load and unload
};

}  // namespace velomir
