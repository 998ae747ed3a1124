// The data page of the main window: the tab control with its seven record
// panels, each with its filter bar and grid.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/analysis_panels.h"
#include "app/g2_panels.h"
#include "app/grid_model.h"
#include "app/pictures.h"
#include "app/sdimain.h"
#include "app/widget_hooks.h"
#include "views/card_views.h"

namespace velomir {

namespace {

// Height of every filter bar; SpecificConditionPanelResize and BuildSpecificConditionPanel also
// use it as StringGrid5's top, so the grid starts just below the 24 px combo placed at top 4.
constexpr int kBarHeight = 33;

// The object name set here is the key BuildDataPage later uses in panels_ for the record panels.
QWidget* NewPanel(QWidget* parent, const char* name) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

// Filter combos are placed on the bar by fixed geometry (top 4, height 24), which fits inside this
// 33 px height.
QWidget* NewBar(QWidget* panel, const char* name) {
  auto* bar = new QWidget(panel);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setFixedHeight(kBarHeight);
  return bar;
}

// Zero margins and spacing let bar, grid and views stack edge to edge with no gaps.
QVBoxLayout* StackLayout(QWidget* panel) {
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

QLabel* BarLabel(QWidget* bar, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), bar);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(Tahoma(16));
  return label;
}

// Edit10 and Edit11: bold, on the colour of buttons, without a border.
QLineEdit* DistanceEdit(QWidget* bar, const char* name) {
  // NoFocus keeps Tab from stopping here; the 121×19 size fits the 24 px left inside the activity
  // bar's row once its 4 and 5 px margins are taken from 33.
  auto* edit = new QLineEdit(bar);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setFixedSize(121, 19);
  edit->setReadOnly(true);
  edit->setFrame(false);
  edit->setFocusPolicy(Qt::NoFocus);
  edit->setFont(Tahoma(16, true));
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edit->setPalette(palette);
  return edit;
}

}  // namespace

// analysisPanels_ and g2Panels_ are created first because the Build*Panel calls below use them;
// the page is a switch from g2Panels_ above a tab bar and a framed area in which all record panels
// share one grid cell.
QWidget* TSDIAppForm::BuildDataPage() {
  analysisPanels_ =
      std::make_unique<AnalysisPanels>([this](const std::string& day) { OpenAnalysedDay(day); },
                                       [this](bool unknown) {
                                         // The choice is written into screen_ first, then Remember
                                         // and Mirror run in that order.
                                         screen_.noCardAsUnknown = unknown;
                                         Remember();
                                         Mirror();
                                       });
  g2Panels_ =
      std::make_unique<G2Panels>(screen_, [this](const std::string& day) { OpenAnalysedDay(day); });
  auto* panel5 = NewPanel(this, "Panel5");
  panels_["Panel5"] = panel5;
  QVBoxLayout* page = StackLayout(panel5);

  auto* tabControl = NewPanel(panel5, "TabControl1");
  QVBoxLayout* tabLayout = StackLayout(tabControl);
  tabBar_ = new QTabBar(tabControl);
  tabBar_->setObjectName(QStringLiteral("TabControl1Tabs"));
  tabBar_->setExpanding(false);
  tabBar_->setDrawBase(true);
  tabLayout->addWidget(tabBar_);
  auto* area = new QFrame(tabControl);
  area->setObjectName(QStringLiteral("TabControl1Area"));
  area->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  // The seven record panels lie on top of each other; the screen model
  // says which one shows.
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(2, 2, 2, 2);
  // The braced list builds the panels left to right; each one becomes a key in panels_ under its
  // own object name.
  QWidget* panels[] = {
      BuildEventsPanel(area),     BuildActivityPanel(area),          BuildVehiclesUsedPanel(area),
      BuildPlacesPanel(area),     BuildSpecificConditionPanel(area), BuildCardControlPanel(area),
      BuildCalibrationPanel(area)};
  for (QWidget* panel : panels) {
    // Every panel goes into cell (0,0) of the same grid layout, so they overlap and only
    // visibility decides which one is seen.
    stack->addWidget(panel, 0, 0);
    panels_[panel->objectName().toStdString()] = panel;
  }
  // Shares the same cell but is entered in panels_ under a fixed key rather than its object name.
  QWidget* infringements = analysisPanels_->BuildInfringementsPanel(area);
  stack->addWidget(infringements, 0, 0);
  panels_["InfringementsPanel"] = infringements;
  // The two second-generation panels also share the cell, but are not entered in panels_, so a
  // lookup there by their names finds nothing.
  for (QWidget* g2 :
       {g2Panels_->BuildBorderCrossingsPanel(area), g2Panels_->BuildLoadUnloadPanel(area)}) {
    stack->addWidget(g2, 0, 0);
  }
  tabLayout->addWidget(area, 1);
  page->addWidget(g2Panels_->BuildSwitch(panel5));
  page->addWidget(tabControl);

  // Changes made while reading_ is set are ignored, as is index -1, which QTabBar reports when it
  // has no current tab; any other index is stored in screen_.TabIndex before TabControl1Change
  // runs.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
    if (reading_ || index < 0) return;
    screen_.TabIndex = index;
    TabControl1Change();
  });
  panel5->hide();
  return panel5;
}

// The binding is owned by combos_ through unique_ptr, so the raw pointer captured by the lambdas
// below stays valid as combos_ grows.
QComboBox* TSDIAppForm::AddFilterCombo(QWidget* bar, const char* name, ComboBox Screen::*field,
                                       void (*handler)(Screen&, const CardData&), QRect where,
                                       bool editable) {
  auto* box = new QComboBox(bar);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(where);
  box->setEditable(editable);
  combos_.push_back(std::make_unique<ComboBinding>(ComboBinding{box, field, handler, {}}));
  ComboBinding* binding = combos_.back().get();
  if (editable) {
    // A typed text that names no item selects none (-1).
    box->setInsertPolicy(QComboBox::NoInsert);
    // The index comes from an exact, case-sensitive match of the typed text, so a text differing
    // from an item only in case also gives -1.
    connect(box, &QComboBox::editTextChanged, this, [this, binding](const QString& text) {
      ComboChanged(*binding,
                   binding->box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
  } else {
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, binding](int index) { ComboChanged(*binding, index); });
  }
  return box;
}

void TSDIAppForm::ComboChanged(ComboBinding& binding, int index) {
  // Every filter combo comes through here; while reading_ is set nothing is changed, so filling
  // the combos from code does not re-run handlers.
  if (reading_) return;
  ComboBox& combo = screen_.*binding.field;
  combo.current = index;
  // data_ is dereferenced unchecked, so a combo change is only handled correctly once card data
  // exists.
  binding.handler(screen_, *data_);
  // The binding keeps a copy of the field as the handler left it, taken before Mirror runs.
  binding.shown = screen_.*binding.field;
  Mirror();
}

QWidget* TSDIAppForm::BuildEventsPanel(QWidget* parent) {
  QWidget* panel = NewPanel(parent, "EventsPanel");
  QVBoxLayout* layout = StackLayout(panel);
  QWidget* bar = NewBar(panel, "EventsBar");
  AddFilterCombo(bar, "ComboBox1", &Screen::ComboBox1, &ComboBox1Change, QRect(0, 4, 217, 24),
                 false);
  layout->addWidget(bar);
  // AddGrid also registers the view as grids_[1] and models_[1].
  QTableView* grid = AddGrid(panel, 1, screen_.StringGrid1);
  layout->addWidget(grid);
  // The view takes the stretch; the bar and grid are handed to it as a list.
  layout->addWidget(g2Panels_->BuildEventsView(panel, {bar, grid}), 1);
  return panel;
}

QWidget* TSDIAppForm::BuildActivityPanel(QWidget* parent) {
  QWidget* panel = NewPanel(parent, "ActivityPanel");
  QVBoxLayout* layout = StackLayout(panel);
  QWidget* bar = NewBar(panel, "ActivityBar");
  // Unlike the other bars, this one uses a row layout; setFixedSize below keeps the combo at the
  // size its geometry gave it.
  auto* row = new QHBoxLayout(bar);
  // Top 4 and bottom 5 leave 24 px of the 33 px bar, the combo's height.
  row->setContentsMargins(0, 4, 0, 5);
  row->setSpacing(0);
  QComboBox* days = AddFilterCombo(bar, "ComboBox3", &Screen::ComboBox3, &ComboBox3Change,
                                   QRect(0, 4, 192, 24), false);
  days->setFixedSize(192, 24);
  row->addWidget(days);
  row->addSpacing(12);
  row->addWidget(BarLabel(bar, "DayDistanceLabel", "Дневной пробег: "));
  edit10_ = DistanceEdit(bar, "Edit10");
  row->addWidget(edit10_);
  row->addSpacing(12);
  row->addWidget(BarLabel(bar, "TotalDistanceLabel", "Общий пробег: "));
  edit11_ = DistanceEdit(bar, "Edit11");
  row->addWidget(edit11_);
  row->addStretch(1);
  layout->addWidget(bar);
  // The grid is built before the view and chart row but added last, so it appears below them and
  // shares the stretch.
  QTableView* grid = AddGrid(panel, 2, screen_.StringGrid2);
  layout->addWidget(g2Panels_->BuildActivityView(panel, {bar, grid}), 1);
  layout->addWidget(analysisPanels_->BuildChartRow(panel));
  layout->addWidget(grid, 1);
  return panel;
}

QWidget* TSDIAppForm::BuildVehiclesUsedPanel(QWidget* parent) {
  QWidget* panel = NewPanel(parent, "VehiclesUsedPanel");
  QVBoxLayout* layout = StackLayout(panel);
  QWidget* bar = NewBar(panel, "VehiclesUsedBar");
  AddFilterCombo(bar, "ComboBox5", &Screen::ComboBox5, &ComboBox5Change, QRect(0, 4, 167, 24),
                 true);
  layout->addWidget(bar);
  QTableView* grid = AddGrid(panel, 3, screen_.StringGrid3);
  layout->addWidget(grid, 1);
  layout->addWidget(g2Panels_->BuildVehiclesBox(panel), 1);
  // This panel's bar and grid are handed to HideOnSecondGeneration.
  g2Panels_->HideOnSecondGeneration({bar, grid});
  return panel;
}

QWidget* TSDIAppForm::BuildPlacesPanel(QWidget* parent) {
  QWidget* panel = NewPanel(parent, "PlacesPanel");
  QVBoxLayout* layout = StackLayout(panel);
  QWidget* bar = NewBar(panel, "PlacesBar");
  AddFilterCombo(bar, "ComboBox6", &Screen::ComboBox6, &ComboBox6Change, QRect(0, 4, 184, 24),
                 true);
  layout->addWidget(bar);
  QTableView* grid = AddGrid(panel, 4, screen_.StringGrid4);
  layout->addWidget(grid, 1);
  layout->addWidget(g2Panels_->BuildPositionsBox(panel), 1);
  g2Panels_->HideOnSecondGeneration({bar, grid});
  return panel;
}

// StringGrid5 is not aligned to its panel: 505 wide at a top of 33, its
// height following the panel (SpecificConditionPanelResize).
QWidget* TSDIAppForm::BuildSpecificConditionPanel(QWidget* parent) {
  // Combo and grid are placed on this panel by geometry, not by a layout; only the
  // second-generation view below is in a layout.
  auto* panel = new ResizingPanel(parent);
  panel->setObjectName(QStringLiteral("SpecificConditionPanel"));
  QComboBox* days = AddFilterCombo(panel, "ComboBox4", &Screen::ComboBox4, &ComboBox4Change,
                                   QRect(0, 4, 255, 24), true);
  QTableView* grid = AddGrid(panel, 5, screen_.StringGrid5);
  // A height of 100 holds only until the first resize.
  grid->setGeometry(0, kBarHeight, 505, 100);
  // The second generation's view fills the panel; the first's lie where
  // they are put.
  StackLayout(panel)->addWidget(g2Panels_->BuildConditionsView(panel, {days, grid}));
  // Runs on each resize of the panel.
  panel->onResize = [this] { SpecificConditionPanelResize(); };
  return panel;
}

void TSDIAppForm::SpecificConditionPanelResize() {
  QWidget* panel = panels_["SpecificConditionPanel"];
  QTableView* grid = grids_[5];
  // The panel is entered in panels_ only after BuildSpecificConditionPanel returns, so a resize
  // before then finds no entry and changes nothing.
  if (panel == nullptr || grid == nullptr) return;
  // The height follows the panel less 40, clamped at 0; a 300 px panel gives 260, while x stays
  // and the width stays 505.
  grid->setGeometry(grid->x(), kBarHeight, 505, std::max(0, panel->height() - 40));
}

QWidget* TSDIAppForm::BuildCardControlPanel(QWidget* parent) {
  QWidget* panel = NewPanel(parent, "CardControlPanel");
  QVBoxLayout* layout = StackLayout(panel);
  // This panel has no filter bar; its grid is number 6.
  QTableView* grid = AddGrid(panel, 6, screen_.StringGrid6);
  layout->addWidget(grid);
  layout->addWidget(g2Panels_->BuildControlView(panel, {grid}));
  return panel;
}

// The record list and the record detail lie on top of each other.
QWidget* TSDIAppForm::BuildCalibrationPanel(QWidget* parent) {
  // Grid 10 is added before grid 9 in the same cell, with the calibrations box in a second row
  // below; InstallGridClicks relies on both grids being registered.
  QWidget* panel = NewPanel(parent, "CalibrationPanel");
  auto* stack = new QGridLayout(panel);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(AddGrid(panel, 10, screen_.StringGrid10), 0, 0);
  stack->addWidget(AddGrid(panel, 9, screen_.StringGrid9), 0, 0);
  stack->addWidget(g2Panels_->BuildCalibrationsBox(panel), 1, 0);
  return panel;
}

}  // namespace velomir
