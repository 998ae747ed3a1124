// The records of a second-generation card in the main window: the vehicles
// with their VIN and the vehicle units used below the vehicles, the
// positions below the places, and for version 2 the tabs "Пересечения
// границ" and "Погрузка/разгрузка" after the others. Above the tabs the
// switch "Данные: 2-е поколение / 1-е поколение": on the second generation,
// which a card with the application shows first, the panels of events,
// activity, vehicles, places, specific conditions and the control show the
// application's records in place of the first generation's; on the first,
// the panels are as for a card without the second generation's views,
// with the boxes of vehicles and positions below them. A card without the
// application shows none of this; the first generation's panels stay as
// they are.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "views/screen.h"

class QComboBox;
class QLabel;
class QTableView;

namespace velomir {

class GridModel;

class G2Panels {
 public:
  // `dayChosen` is told the date of an activity day the user chooses, so
  // that the rest of the activity panel follows it; the panel's own day
  // list (ComboBox3) choosing a date chooses it here too.
  G2Panels(const Screen& screen, std::function<void(const std::string&)> dayChosen)
      : screen_(screen), dayChosen_(std::move(dayChosen)) {}

  QWidget* BuildVehiclesBox(QWidget* parent);
  QWidget* BuildPositionsBox(QWidget* parent);
  QWidget* BuildBorderCrossingsPanel(QWidget* parent);
  QWidget* BuildLoadUnloadPanel(QWidget* parent);
  // The switch, its item 0 the second generation.
  QWidget* BuildSwitch(QWidget* parent);
  // The second generation's view of a panel, which replaces the panel's
  // `firstGeneration` widgets while the switch is on it.
  QWidget* BuildEventsView(QWidget* parent, std::vector<QWidget*> firstGeneration);
  QWidget* BuildActivityView(QWidget* parent, std::vector<QWidget*> firstGeneration);
  QWidget* BuildConditionsView(QWidget* parent, std::vector<QWidget*> firstGeneration);
  QWidget* BuildControlView(QWidget* parent, std::vector<QWidget*> firstGeneration);
  // Widgets of the first generation without a view of the second beside
  // them (the vehicles' and places' own, which the boxes below replace).
  void HideOnSecondGeneration(std::vector<QWidget*> firstGeneration);
  // Whether the panels show the second generation's records.
  bool ShowsSecondGeneration() const;
  // The calibrations of a workshop card's application, below its
  // first-generation calibration grids.
  QWidget* BuildCalibrationsBox(QWidget* parent);

  // The captions of the tabs of version 2, in tab order (empty for others).
  std::vector<std::string> TabCaptions() const;
  // Takes over the grids when they changed and shows the boxes and the
  // panel of the tab `tab` counted from the first G2 tab (-1 for none).
  void Update(int tab);

 private:
  QTableView* AddGrid(QWidget* parent, const char* name, const Grid& grid, bool headerRow = true);
  QWidget* SecondGenerationView(QWidget* view, std::vector<QWidget*> firstGeneration);
  void ShowActivityDay(int index);
  void ApplySwitch();
  QWidget* Box(QWidget* parent, const char* name,
               std::vector<std::pair<const char*, const Grid*>> grids, bool headerRows = true);

  const Screen& screen_;
  std::function<void(const std::string&)> dayChosen_;
  std::string followedDay_;  // ComboBox3's text when last followed
  G2Screen shown_;
  bool synced_ = false;
  std::vector<std::pair<QTableView*, GridModel*>> grids_;
  QWidget* vehicles_ = nullptr;
  QWidget* positions_ = nullptr;
  QWidget* calibrations_ = nullptr;
  std::vector<QWidget*> tabPanels_;  // border crossings, load and unload
  QWidget* switchBar_ = nullptr;
  QComboBox* switch_ = nullptr;
  std::vector<QWidget*> secondViews_;
  std::vector<QWidget*> firstGeneration_;
  // The activity day shown: the dates, the day's distance and presence
  // counter, and its changes.
  QComboBox* days_ = nullptr;
  QLabel* dayFacts_ = nullptr;
  Grid dayChanges_{5, 2};
  GridModel* dayModel_ = nullptr;
  QTableView* dayView_ = nullptr;
};

}  // namespace velomir
