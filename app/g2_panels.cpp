/*
 * Builds the second-generation panels of the main window from the screen model's G2 grids and
 * keeps them in step with it. Most Build methods make hidden boxes of titled, read-only table
 * views through Box and AddGrid, and AddGrid records every view with its GridModel in grids_. The
 * second-generation views are recorded beside the first-generation widgets they replace, and
 * ApplySwitch flips the two sets whenever the switch changes. Update is where everything gets
 * shown: when the G2 screen differs from the copy last shown, it resyncs every model, refills the
 * day list at its first day and puts the switch back on item 0. It then follows ComboBox3's day
 * and sets what is visible.
 */
#include "app/g2_panels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

#include "app/grid_model.h"

namespace velomir {

namespace {

// These are the captions TabCaptions returns. Update matches tab index i with tabPanels_[i], so
// the two tab panels have to be built in this order.
const char* const kTabCaptions[] = {"Пересечения границ", "Погрузка/разгрузка"};

// Row 0 holds the column titles: bold on the colour of buttons.
class HeaderRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Only row 0 is drawn as a title; every other row goes to the default delegate.
    if (index.row() != 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->fillRect(option.rect, option.palette.button());
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.palette.buttonText().color());
    // The text is inset 3 px on each side, and underscores show as spaces, so "A_B" is drawn "A
    // B".
    painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data().toString().replace(QLatin1Char('_'), QLatin1Char(' ')));
  }
};

QLabel* Title(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setContentsMargins(2, 6, 2, 2);
  return label;
}

// Each column as wide as its texts, with room for the bold titles of row 0.
void FitColumns(QTableView* view) {
  // resizeColumnsToContents measures with the delegate's size hint, which does not know about the
  // bold row 0. The 16 px added to each column make room for it: a column fitted at 80 px ends up
  // 96 px wide.
  view->resizeColumnsToContents();
  for (int c = 0; c < view->model()->columnCount(); ++c) {
    view->setColumnWidth(c, view->columnWidth(c) + 16);
  }
}

}  // namespace

// The GridModel reads `grid` by reference, so the grid must outlive the view. Recording the pair
// in grids_ lets Update sync the model and refit the columns later.
QTableView* G2Panels::AddGrid(QWidget* parent, const char* name, const Grid& grid, bool headerRow) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  auto* model = new GridModel(grid, view);
  view->setModel(model);
  // Without a header row, as in the control view, row 0 is drawn like any other row.
  if (headerRow) view->setItemDelegate(new HeaderRowDelegate(view));
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(22);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // With this off, Tab moves the focus out of the table instead of from cell to cell.
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  // BuildActivityView reads grids_.back() right after this call to get the model it has to sync
  // itself.
  grids_.emplace_back(view, model);
  return view;
}

// Stacks a bold title above each grid, and each grid takes stretch 1 so the grids share the
// height. Every grid in a box gets the object name name + "Grid", so a box with two grids has two
// views with the same name.
QWidget* G2Panels::Box(QWidget* parent, const char* name,
                       std::vector<std::pair<const char*, const Grid*>> grids, bool headerRows) {
  auto* box = new QWidget(parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& [title, grid] : grids) {
    layout->addWidget(Title(box, title));
    layout->addWidget(AddGrid(box, (std::string(name) + "Grid").c_str(), *grid, headerRows), 1);
  }
  // Boxes start hidden; only Update or ApplySwitch shows them.
  box->hide();
  return box;
}

QWidget* G2Panels::BuildVehiclesBox(QWidget* parent) {
  const G2Screen& g2 = screen_.g2;
  // Kept in vehicles_ so that Update can show it exactly when the card has G2 records.
  vehicles_ = Box(parent, "G2VehiclesBox",
                  {{"Транспортные средства (тахограф 2-го поколения)", &g2.Vehicles},
                   {"Бортовые устройства", &g2.VehicleUnits}});
  return vehicles_;
}

QWidget* G2Panels::BuildPositionsBox(QWidget* parent) {
  positions_ = Box(parent, "G2PositionsBox", {{"Координаты GNSS", &screen_.g2.Positions}});
  return positions_;
}

QWidget* G2Panels::BuildBorderCrossingsPanel(QWidget* parent) {
  // tabPanels_ grows in the order of the calls; that order is the tab index Update uses.
  tabPanels_.push_back(
      Box(parent, "BorderCrossingsPanel", {{"Пересечения границ", &screen_.g2.BorderCrossings}}));
  return tabPanels_.back();
}

QWidget* G2Panels::BuildLoadUnloadPanel(QWidget* parent) {
  tabPanels_.push_back(Box(
      parent, "LoadUnloadPanel",
      {{"Погрузка и разгрузка", &screen_.g2.LoadUnload}, {"Тип груза", &screen_.g2.LoadTypes}}));
  return tabPanels_.back();
}

QWidget* G2Panels::BuildSwitch(QWidget* parent) {
  switchBar_ = new QWidget(parent);
  switchBar_->setObjectName(QStringLiteral("G2SwitchBar"));
  auto* row = new QHBoxLayout(switchBar_);
  row->setContentsMargins(2, 3, 2, 3);
  row->addWidget(new QLabel(QStringLiteral("Данные:"), switchBar_));
  switch_ = new QComboBox(switchBar_);
  switch_->setObjectName(QStringLiteral("G2Switch"));
  switch_->addItems({QStringLiteral("2-е поколение"), QStringLiteral("1-е поколение")});
  row->addWidget(switch_);
  row->addStretch(1);
  // Any change of item, whether by the user or by a call that is not blocked, reapplies the
  // visibility of both sets. The connection lives as long as switchBar_.
  QObject::connect(switch_, &QComboBox::currentIndexChanged, switchBar_,
                   [this](int) { ApplySwitch(); });
  switchBar_->hide();
  return switchBar_;
}

// The view stays hidden until ApplySwitch finds the switch on the second generation; its
// first-generation widgets get the opposite visibility.
QWidget* G2Panels::SecondGenerationView(QWidget* view, std::vector<QWidget*> firstGeneration) {
  view->hide();
  secondViews_.push_back(view);
  HideOnSecondGeneration(std::move(firstGeneration));
  return view;
}

void G2Panels::HideOnSecondGeneration(std::vector<QWidget*> firstGeneration) {
  firstGeneration_.insert(firstGeneration_.end(), firstGeneration.begin(), firstGeneration.end());
}

QWidget* G2Panels::BuildEventsView(QWidget* parent, std::vector<QWidget*> firstGeneration) {
  const G2Screen& g2 = screen_.g2;
  return SecondGenerationView(
      Box(parent, "G2EventsView", {{"События", &g2.Events}, {"Неисправности", &g2.Faults}}),
      std::move(firstGeneration));
}

QWidget* G2Panels::BuildActivityView(QWidget* parent, std::vector<QWidget*> firstGeneration) {
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("G2ActivityView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(view);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 4, 0, 5);
  days_ = new QComboBox(bar);
  days_->setObjectName(QStringLiteral("G2ActivityDays"));
  days_->setFixedSize(192, 24);
  row->addWidget(days_);
  row->addSpacing(12);
  dayFacts_ = new QLabel(bar);
  dayFacts_->setObjectName(QStringLiteral("G2ActivityDayFacts"));
  row->addWidget(dayFacts_);
  row->addStretch(1);
  layout->addWidget(bar);
  // The grid is the member dayChanges_, which ShowActivityDay overwrites in place, so the model's
  // reference to it stays valid as long as this object lives.
  dayView_ = AddGrid(view, "G2ActivityGrid", dayChanges_);
  dayModel_ = grids_.back().second;
  layout->addWidget(dayView_, 1);
  // A day chosen by the user is shown and its date is passed to dayChosen_. Index -1, from an
  // empty list, only clears the view. Update blocks this list's signals, so its own changes never
  // reach dayChosen_.
  QObject::connect(days_, &QComboBox::currentIndexChanged, view, [this](int index) {
    ShowActivityDay(index);
    if (index >= 0 && dayChosen_) dayChosen_(days_->itemText(index).toStdString());
  });
  return SecondGenerationView(view, std::move(firstGeneration));
}

QWidget* G2Panels::BuildConditionsView(QWidget* parent, std::vector<QWidget*> firstGeneration) {
  return SecondGenerationView(
      Box(parent, "G2ConditionsView", {{"Специальные состояния", &screen_.g2.Conditions}}),
      std::move(firstGeneration));
}

QWidget* G2Panels::BuildControlView(QWidget* parent, std::vector<QWidget*> firstGeneration) {
  return SecondGenerationView(
      Box(parent, "G2ControlView", {{"Последний контроль", &screen_.g2.Control}}, false),
      std::move(firstGeneration));
}

bool G2Panels::ShowsSecondGeneration() const {
  // True only when the card has driver records, the switch has been built and it stands on item 0.
  // Without a switch, the first generation is shown.
  return screen_.g2.driverRecords && switch_ != nullptr && switch_->currentIndex() == 0;
}

void G2Panels::ShowActivityDay(int index) {
  const std::vector<G2ActivityDay>& days = screen_.g2.ActivityDays;
  // An index outside the days, such as -1 from an empty list, shows the blank grid the member
  // starts with and no facts.
  if (index >= 0 && index < static_cast<int>(days.size())) {
    const G2ActivityDay& day = days[index];
    dayChanges_ = day.changes;
    dayFacts_->setText(QStringLiteral("Дневной пробег: %1    Счётчик присутствия: %2")
                           .arg(QString::fromStdString(day.distance),
                                QString::fromStdString(day.presenceCounter)));
  } else {
    dayChanges_ = Grid{5, 2};
    dayFacts_->clear();
  }
  // Sync runs before FitColumns so the widths are measured on the day's new rows.
  dayModel_->Sync();
  FitColumns(dayView_);
}

void G2Panels::ApplySwitch() {
  const bool second = ShowsSecondGeneration();
  // The two sets always take opposite visibility.
  for (QWidget* widget : firstGeneration_) widget->setVisible(!second);
  for (QWidget* view : secondViews_) view->setVisible(second);
}

QWidget* G2Panels::BuildCalibrationsBox(QWidget* parent) {
  calibrations_ = Box(parent, "G2CalibrationsBox",
                      {{"Калибровки (тахограф 2-го поколения)", &screen_.g2.Calibrations}});
  return calibrations_;
}

std::vector<std::string> G2Panels::TabCaptions() const {
  // Non-empty only for a card that has G2 records and version 2.
  if (!screen_.g2.present || !screen_.g2.version2) return {};
  return {std::begin(kTabCaptions), std::end(kTabCaptions)};
}

void G2Panels::Update(int tab) {
  // The models are resynced only on the first call or when the G2 screen differs from the copy in
  // shown_. Otherwise the grids are left alone and their selection survives.
  if (!synced_ || !(screen_.g2 == shown_)) {
    // Another card: its second generation first, at its newest day.
    if (switch_) {
      // Blocked so the reset does not run ApplySwitch here; ApplySwitch runs below anyway, once
      // the grids are in step.
      const QSignalBlocker blocker(switch_);
      switch_->setCurrentIndex(0);
    }
    if (days_) {
      const QSignalBlocker blocker(days_);
      // Blocked so clearing and refilling the list never call dayChosen_.
      days_->clear();
      for (const G2ActivityDay& day : screen_.g2.ActivityDays) {
        days_->addItem(QString::fromStdString(day.date));
      }
      days_->setCurrentIndex(days_->count() > 0 ? 0 : -1);
    }
    for (auto& [view, model] : grids_) {
      model->Sync();
      FitColumns(view);
    }
    shown_ = screen_.g2;
    synced_ = true;
    // This runs after shown_ is updated; it shows the day the list now stands on, which is the
    // first day or none.
    if (days_) ShowActivityDay(days_->currentIndex());
  }
  // ComboBox3 is followed only when its text changed since the last Update. A date missing from
  // the list is still recorded, so it is not looked up again.
  const std::string followed = screen_.ComboBox3.CurrentText();
  if (days_ && followed != followedDay_) {
    followedDay_ = followed;
    const int index = days_->findText(QString::fromStdString(followed));
    // The selection is set under a blocker and the day shown directly, so the change is not echoed
    // back through dayChosen_ to ComboBox3.
    if (index >= 0 && index != days_->currentIndex()) {
      const QSignalBlocker blocker(days_);
      days_->setCurrentIndex(index);
      ShowActivityDay(index);
    }
  }
  const bool present = screen_.g2.present;
  if (switchBar_) switchBar_->setVisible(screen_.g2.driverRecords);
  ApplySwitch();
  if (vehicles_) vehicles_->setVisible(present);
  if (positions_) positions_->setVisible(present);
  if (calibrations_) calibrations_->setVisible(screen_.g2.calibrations);
  const int tabs = static_cast<int>(TabCaptions().size());
  for (int i = 0; i < static_cast<int>(tabPanels_.size()); ++i) {
    // Tab -1, or a tab index past the captions, hides every tab panel. With version 2, tab 1 shows
    // only the loading panel.
    tabPanels_[i]->setVisible(i < tabs && i == tab);
  }
}

}  // namespace velomir
