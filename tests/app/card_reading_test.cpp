// Reading the sample cards of every type through the window: what the card
// page, the tabs, the filter boxes and the grids show afterwards.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

// Fixture for reading sample cards: each test gets a fresh WindowRig whose fake PC/SC layer has
// the reader kReader, added before Start so the started window finds it; `rig` is declared after
// the helpers but is the only state they share.
class CardReading : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
  }
  // Read inserts the image into the reader and presses tool button 2, the read command; the
  // Commands tests check that this button and the menu's PasteItem send the same commands.
  void Read(sim::CardImage card) {
    rig.InsertCard(std::move(card));
    rig.main().ToolButton2Click();
  }
  // Returns the text of the QLineEdit with the given object name.
  QString Text(const char* edit) { return rig.Find<QLineEdit>(edit)->text(); }
  void ChooseTab(int index) { rig.Tabs()->setCurrentIndex(index); }
  // Takes the column before the row, in the same order as rig.Cell, and clicks the centre of the
  // cell's visual rectangle, given in viewport coordinates, so the cell has to be in view for the
  // click to land on it.
  void ClickCell(int grid, int col, int row) {
    QTableView* view = rig.Grid(grid);
    const QRect cell = view->visualRect(view->model()->index(row, col));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // Collects the tab captions in tab order as std::string so they compare directly with vector
  // literals.
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int i = 0; i < rig.Tabs()->count(); ++i) {
      captions.push_back(rig.Tabs()->tabText(i).toStdString());
    }
    return captions;
  }
  // The grid widget shows exactly the grid of the screen model.
  void ExpectMirrored(int number, const Grid& grid) {
    // Failures inside the helper are tagged with the grid number; the two size ASSERTs leave only
    // this helper, which keeps the cell loop from indexing past either grid.
    SCOPED_TRACE(number);
    QAbstractItemModel* model = rig.Grid(number)->model();
    ASSERT_EQ(model->rowCount(), grid.RowCount());
    ASSERT_EQ(model->columnCount(), grid.ColCount());
    for (int row = 0; row < grid.RowCount(); ++row) {
      for (int col = 0; col < grid.ColCount(); ++col) {
        // Both Cell calls take column first; the failure message prints row then column.
        EXPECT_EQ(rig.Cell(number, col, row), grid.Cell(col, row)) << row << "," << col;
      }
    }
  }
  // Pairs widget grid i + 1 with the screen model's StringGrid(i + 1), for grids 1 to 10.
  void ExpectAllGridsMirrored() {
    const Screen& s = rig.main().screen();
    const Grid* grids[] = {&s.StringGrid1, &s.StringGrid2, &s.StringGrid3, &s.StringGrid4,
                           &s.StringGrid5, &s.StringGrid6, &s.StringGrid7, &s.StringGrid8,
                           &s.StringGrid9, &s.StringGrid10};
    for (int i = 0; i < 10; ++i) ExpectMirrored(i + 1, *grids[i]);
  }
  WindowRig rig;
};

TEST_F(CardReading, DriverCardFillsTheHolderPanelGridsAndSixTabs) {
  Read(sim::SampleDriverCard());
  // A clean driver-card read shows no message box and leaves the download window hidden.
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_FALSE(rig.windows.download->isVisible());

  EXPECT_TRUE(rig.Shown("Panel1"));
  EXPECT_TRUE(rig.Shown("Panel3"));
  EXPECT_TRUE(rig.Shown("Panel4"));
  EXPECT_EQ(rig.Find<QLabel>("HolderLabel")->text(), "Водитель");
  EXPECT_EQ(Text("Edit2").trimmed(), "Петров");
  EXPECT_EQ(Text("Edit3").trimmed(), "Сергей Николаевич");
  EXPECT_EQ(Text("Edit4"), "15.04.1978");
  EXPECT_EQ(Text("Edit5"), "15.03.2021");
  EXPECT_EQ(Text("Edit9"), "RUD0000017543200");
  EXPECT_EQ(Text("Edit8").trimmed(), "7711 482915");
  EXPECT_EQ(rig.Find<QLabel>("HolderLangLabel")->text(), "RU");
  EXPECT_TRUE(rig.Shown("Edit8"));
  EXPECT_TRUE(rig.Shown("DrvLicIcon"));
  // Edit9 and its icon sit at y 446 when the driver's licence field is shown; the workshop test,
  // where Edit8 and DrvLicIcon are hidden, expects 396.
  EXPECT_EQ(rig.Find("Edit9")->y(), 446);
  EXPECT_EQ(rig.Find("CardNumIcon")->y(), 446);

  // Grid 8 holds the holder summary: a caption in column 0 of row 1 and the surname in column 1 of
  // row 11; a driver card fills 20 rows, a workshop card 19.
  EXPECT_EQ(rig.Cell(8, 0, 1), "Карта:");
  EXPECT_EQ(rig.Cell(8, 1, 11), "Петров");
  EXPECT_EQ(rig.Grid(8)->model()->rowCount(), 20);
  EXPECT_EQ(rig.Grid(7)->model()->rowCount(), 20);
  // The card's six tabs, then the window's tab of the rules check.
  EXPECT_EQ(Captions(), (std::vector<std::string>{
                            "События/Ошибки", "Деятельность", "Использование ТС", "Местность",
                            "Специальные состояния", "Контроль", "Нарушения"}));
  ExpectAllGridsMirrored();
}

TEST_F(CardReading, DriverTabsShowTheirPanels) {
  Read(sim::SampleDriverCard());
  // ToolButton5 switches to the data page, where the tabs and their panels live.
  rig.main().ToolButton5Click();
  const char* panels[] = {"EventsPanel",     "ActivityPanel",          "VehiclesUsedPanel",
                          "PlacesPanel",     "SpecificConditionPanel", "CardControlPanel",
                          "CalibrationPanel"};
  // Tabs are walked from 5 down to 0, and for each one only the panel with the same index is
  // shown; CalibrationPanel, at index 6, matches no tab here and so stays hidden on a driver card.
  for (int tab = 5; tab >= 0; --tab) {
    ChooseTab(tab);
    for (int panel = 0; panel < 7; ++panel) {
      EXPECT_EQ(rig.Shown(panels[panel]), panel == tab) << tab << " " << panels[panel];
    }
  }
  // The conditions grid keeps its place and follows the panel's height.
  ChooseTab(4);
  // Grid 5 keeps y 33 and width 505 while its height tracks the panel's height minus 40;
  // processEvents lets the resize and layout events run before the second check, after the window
  // grows by 60 pixels.
  QWidget* panel = rig.Find("SpecificConditionPanel");
  QTableView* grid = rig.Grid(5);
  EXPECT_EQ(grid->y(), 33);
  EXPECT_EQ(grid->width(), 505);
  EXPECT_EQ(grid->height(), panel->height() - 40);
  rig.main().resize(rig.main().width(), rig.main().height() + 60);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid->height(), panel->height() - 40);
  EXPECT_EQ(grid->width(), 505);
}

// Each column of a second-generation grid as wide as its title in row 0,
// which the grid paints bold, blanks for "_", 3 pixels in from each side.
void ExpectTitlesFit(QTableView* view) {
  // Measures with a bold copy of the view's font, because row 0 is painted bold; the + 6 is the
  // 3-pixel margin on each side.
  QFont bold = view->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    const QString title = view->model()->index(0, c).data().toString().replace('_', ' ');
    EXPECT_GE(view->columnWidth(c), metrics.horizontalAdvance(title) + 6)
        << view->objectName().toStdString() << ": " << title.toStdString();
  }
}

// A card with both applications shows the second generation's records in
// the panels until the switch turns to the first, which shows the panels as
// a first-generation card has them; such a card after it has no switch.
TEST_F(CardReading, TheSwitchBetweenTheGenerations) {
  Read(sim::SampleDriverG2Card());
  rig.main().ToolButton5Click();
  // The rest of the test drives the switch, so a missing switch bar ends it here.
  ASSERT_TRUE(rig.Shown("G2SwitchBar"));
  auto* generation = rig.Find<QComboBox>("G2Switch");
  EXPECT_EQ(generation->currentText(), "2-е поколение");
  const char* secondViews[] = {"G2EventsView", "G2ActivityView", "G2ConditionsView",
                               "G2ControlView"};
  const char* firstWidgets[] = {"EventsBar",       "StringGrid1", "ActivityBar", "StringGrid2",
                                "VehiclesUsedBar", "StringGrid3", "PlacesBar",   "StringGrid4",
                                "ComboBox4",       "StringGrid5", "StringGrid6"};
  // With the second generation chosen, its four views are shown and every first-generation widget
  // is hidden; G2VehiclesBox stays shown under either choice.
  for (const char* view : secondViews) EXPECT_TRUE(rig.Shown(view)) << view;
  for (const char* widget : firstWidgets) EXPECT_FALSE(rig.Shown(widget)) << widget;
  EXPECT_TRUE(rig.Shown("G2VehiclesBox"));
  // The faults of the second generation's own units.
  std::vector<std::string> faults;
  // Two tables carry this object name; the faults are read from column 0 of the second table that
  // findChildren returns, and one of them must match the text exactly, leading spaces included.
  const auto views = rig.main().findChildren<QTableView*>(QStringLiteral("G2EventsViewGrid"));
  ASSERT_EQ(views.size(), 2);
  for (int row = 0; row < views[1]->model()->rowCount(); ++row) {
    faults.push_back(views[1]->model()->index(row, 0).data().toString().toStdString());
  }
  EXPECT_NE(std::find(faults.begin(), faults.end(), "  057 - Неисправность интерфейса ITS"),
            faults.end());
  // The activity's own days, the newest shown.
  auto* days = rig.Find<QComboBox>("G2ActivityDays");
  // The days box mirrors the screen model's g2.ActivityDays one for one, and starts on entry 0.
  ASSERT_EQ(days->count(), static_cast<int>(rig.main().screen().g2.ActivityDays.size()));
  EXPECT_EQ(days->currentText().toStdString(), rig.main().screen().g2.ActivityDays[0].date);
  ExpectTitlesFit(rig.Find<QTableView>("G2ActivityGrid"));
  // Picking another day rebuilds the activity grid, so the column widths are checked again, then
  // on both event tables.
  days->setCurrentIndex(1);
  ExpectTitlesFit(rig.Find<QTableView>("G2ActivityGrid"));
  for (QTableView* view : views) ExpectTitlesFit(view);

  // Index 1 selects the first generation, which swaps the shown sets over.
  generation->setCurrentIndex(1);
  for (const char* view : secondViews) EXPECT_FALSE(rig.Shown(view)) << view;
  for (const char* widget : firstWidgets) EXPECT_TRUE(rig.Shown(widget)) << widget;
  EXPECT_TRUE(rig.Shown("G2VehiclesBox"));

  // A first-generation card read next has no switch bar and shows the first-generation widgets, so
  // the switch's state does not carry over to it.
  Read(sim::SampleDriverCard());
  rig.main().ToolButton5Click();
  EXPECT_FALSE(rig.Shown("G2SwitchBar"));
  for (const char* view : secondViews) EXPECT_FALSE(rig.Shown(view)) << view;
  for (const char* widget : firstWidgets) EXPECT_TRUE(rig.Shown(widget)) << widget;
}

TEST_F(CardReading, FilterBoxesRerunTheirViews) {
  Read(sim::SampleDriverCard());
  rig.main().ToolButton5Click();
  const Screen& screen = rig.main().screen();

  auto* kinds = rig.Find<QComboBox>("ComboBox1");
  // Row 1 of grid 1 is taken as the first record, row 0 holding titles; choosing the second event
  // kind must change it.
  const std::string firstEvent = rig.Cell(1, 0, 1);
  kinds->setCurrentIndex(1);
  EXPECT_NE(rig.Cell(1, 0, 1), firstEvent);

  auto* days = rig.Find<QComboBox>("ComboBox3");
  // The days box mirrors screen.ComboBox3.items and starts at index 0; choosing index 3 writes 3
  // back into the model and refreshes Edit10 and Edit11 from it.
  ASSERT_GT(days->count(), 30);
  EXPECT_EQ(days->count(), static_cast<int>(screen.ComboBox3.items.size()));
  EXPECT_EQ(days->currentIndex(), 0);
  days->setCurrentIndex(3);
  EXPECT_EQ(screen.ComboBox3.current, 3);
  EXPECT_EQ(Text("Edit10").toStdString(), screen.Edit10);
  EXPECT_EQ(Text("Edit11").toStdString(), screen.Edit11);
  EXPECT_EQ(rig.Cell(2, 0, 0), "Время_изменения");

  // An editable box with a typed text that names no day selects none.
  auto* vehicleDays = rig.Find<QComboBox>("ComboBox5");
  ASSERT_GT(vehicleDays->count(), 1);
  EXPECT_GT(rig.Grid(3)->model()->rowCount(), 2);
  // A typed date that is not in the list sets the model's current to -1 and leaves grid 3 with
  // only 2 rows, while the typed text stays in the box; typing an existing item's text selects
  // that item again.
  vehicleDays->setEditText(QStringLiteral("31.12.1999"));
  EXPECT_EQ(screen.ComboBox5.current, -1);
  EXPECT_EQ(rig.Grid(3)->model()->rowCount(), 2);
  EXPECT_EQ(vehicleDays->currentText(), "31.12.1999");  // the typed text stays
  vehicleDays->setEditText(vehicleDays->itemText(1));
  EXPECT_EQ(screen.ComboBox5.current, 1);
  EXPECT_GT(rig.Grid(3)->model()->rowCount(), 2);
  ExpectAllGridsMirrored();
}

TEST_F(CardReading, WorkshopCardHasSevenTabsAndCalibrationClicks) {
  Read(sim::SampleWorkshopCard());
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.Find<QLabel>("HolderLabel")->text(), "Мастер");
  EXPECT_EQ(Text("Edit2").trimmed(), "ООО Техцентр Магистраль");
  // A workshop card hides the licence field and its icon, which moves Edit9 and its icon up to y
  // 396.
  EXPECT_FALSE(rig.Shown("Edit8"));
  EXPECT_FALSE(rig.Shown("DrvLicIcon"));
  EXPECT_EQ(rig.Find("Edit9")->y(), 396);
  EXPECT_EQ(rig.Find("CardNumIcon")->y(), 396);
  EXPECT_EQ(rig.Grid(8)->model()->rowCount(), 19);
  // Eight tabs: the second is renamed, calibration sits at index 6, and the rules check is still
  // last.
  ASSERT_EQ(Captions().size(), 8u);
  EXPECT_EQ(Captions()[1], "Деятельность водителя");
  EXPECT_EQ(Captions()[6], "Калибровка");
  EXPECT_EQ(Captions()[7], "Нарушения");

  rig.main().ToolButton5Click();
  // The calibration panel opens on the detail grid 9 with the list grid 10 hidden; rfind(..., 0)
  // == 0 is a starts-with test on the detail's title.
  ChooseTab(6);
  EXPECT_TRUE(rig.Shown("CalibrationPanel"));
  EXPECT_FALSE(rig.Shown("EventsPanel"));
  EXPECT_TRUE(rig.Shown("StringGrid9"));
  EXPECT_FALSE(rig.Shown("StringGrid10"));
  EXPECT_EQ(rig.Cell(9, 0, 0).rfind("Калибровка от", 0), 0u);

  // Clicking the detail's title cell goes to the record list and gives it focus.
  ClickCell(9, 0, 0);
  EXPECT_TRUE(rig.Shown("StringGrid10"));
  EXPECT_FALSE(rig.Shown("StringGrid9"));
  EXPECT_EQ(rig.main().focusWidget(), rig.Grid(10));

  // Clicking list row 2 opens that record, whose detail title is the list text with one trailing
  // space added.
  ClickCell(10, 0, 2);
  EXPECT_TRUE(rig.Shown("StringGrid9"));
  EXPECT_FALSE(rig.Shown("StringGrid10"));
  EXPECT_EQ(rig.Cell(9, 0, 0), rig.Cell(10, 0, 2) + " ");

  // A click below the rows of the detail does nothing.
  QTableView* detail = rig.Grid(9);
  QTest::mouseClick(detail->viewport(), Qt::LeftButton, {},
                    QPoint(10, detail->viewport()->height() - 2));
  EXPECT_TRUE(rig.Shown("StringGrid9"));
  ExpectAllGridsMirrored();

  // A driver card read afterwards has six tabs again, and the rules check.
  Read(sim::SampleDriverCard());
  EXPECT_EQ(Captions().size(), 7u);
  EXPECT_TRUE(rig.Shown("Panel1"));
}

// Back from a record, the list highlights the record that was opened, not
// the row below it (hiding the focused list must not move its current cell).
TEST_F(CardReading, TheRecordListKeepsTheHighlightOnTheRecordOpened) {
  // Opens the record list on a workshop card, as the test above does.
  Read(sim::SampleWorkshopCard());
  rig.main().ToolButton5Click();
  ChooseTab(6);
  ClickCell(9, 0, 0);
  ASSERT_TRUE(rig.Shown("StringGrid10"));
  QTableView* list = rig.Grid(10);
  // Rows 2, 3, 6 and 0 are each opened and then returned from; each time, the list's current index
  // and its only selected index must be that same row in column 0.
  for (const int row : {2, 3, 6, 0}) {
    SCOPED_TRACE(row);
    ClickCell(10, 0, row);
    ASSERT_TRUE(rig.Shown("StringGrid9"));
    EXPECT_EQ(rig.Cell(9, 0, 0), rig.Cell(10, 0, row) + " ");
    ClickCell(9, 0, 0);
    ASSERT_TRUE(rig.Shown("StringGrid10"));
    EXPECT_EQ(rig.main().focusWidget(), list);
    EXPECT_EQ(list->currentIndex(), list->model()->index(row, 0));
    EXPECT_EQ(list->selectionModel()->selectedIndexes(),
              QModelIndexList{list->model()->index(row, 0)});
  }
}

// onShow runs while a message box is being shown; the control card's read shows a warning, so
// close() is requested in the middle of the read.
TEST_F(CardReading, TheCloseBoxDoesNotCutOffARead) {
  bool openDuringRead = false;
  rig.messages.onShow = [&](const Message&) {
    rig.main().close();
    openDuringRead = rig.main().isVisible();
  };
  Read(sim::SampleControlCard());
  // The window was still visible right after close(), and the read went on to show the data page,
  // with the card connection's context still non-zero.
  EXPECT_TRUE(openDuringRead);
  EXPECT_TRUE(rig.Shown("Panel5"));
  EXPECT_NE(rig.main().card().connection().context, 0u);
}

// Parameter for the log-card tests: `name` becomes the test-name suffix, and `make` builds a fresh
// card image for each run.
struct LogCard {
  const char* name;
  sim::CardImage (*make)();
};

// Reuses the CardReading fixture's SetUp and helpers, with the card chosen by GetParam.
class LogCardReading : public CardReading, public ::testing::WithParamInterface<LogCard> {};

TEST_P(LogCardReading, WarnsFirstThenListsItsLogOnTheDataPage) {
  bool windowOpenAtWarning = true;
  bool pollRanAtWarning = true;
  // Records, at the moment the warning is shown, whether the download window is visible and
  // whether the poll timer runs; both must be off then, and the timer must run again afterwards.
  rig.messages.onShow = [&](const Message&) {
    windowOpenAtWarning = rig.windows.download->isVisible();
    pollRanAtWarning = rig.main().timer()->isActive();
  };
  Read(GetParam().make());

  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].title, "Внимание");
  EXPECT_EQ(rig.messages.shown[0].text.rfind("Аутентификация карты не поддерживается", 0), 0u);
  EXPECT_FALSE(windowOpenAtWarning);
  EXPECT_FALSE(pollRanAtWarning);
  EXPECT_TRUE(rig.main().timer()->isActive());

  // These cards open straight onto the data page, with a single tab, the calibration panel and
  // more than 2 rows in the record list.
  EXPECT_TRUE(rig.Shown("Panel5"));
  EXPECT_FALSE(rig.Shown("Panel1"));
  EXPECT_EQ(Captions(), std::vector<std::string>{"Инспектирование"});
  EXPECT_TRUE(rig.Shown("CalibrationPanel"));
  EXPECT_FALSE(rig.Shown("Panel3"));
  EXPECT_GT(rig.Grid(10)->model()->rowCount(), 2);
  ExpectAllGridsMirrored();

  // Back to the list and into another record.
  if (!rig.Shown("StringGrid10")) ClickCell(9, 0, 0);
  ASSERT_TRUE(rig.Shown("StringGrid10"));
  ClickCell(10, 0, 1);
  EXPECT_TRUE(rig.Shown("StringGrid9"));
  ExpectMirrored(9, rig.main().screen().StringGrid9);
  EXPECT_FALSE(rig.Cell(9, 0, 1).empty());
}

// The name lambda gives the two instances the suffixes control and company.
INSTANTIATE_TEST_SUITE_P(ControlAndCompany, LogCardReading,
                         ::testing::Values(LogCard{"control", &sim::SampleControlCard},
                                           LogCard{"company", &sim::SampleCompanyCard}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velomir::testing
