#include "app/g2_panels.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

#include "app/grid_model.h"

namespace velomir {

namespace {

const char* const kTabCaptions[] = {"Пересечения границ", "Погрузка/разгрузка"};

// Row 0 holds the column titles: bold on the colour of buttons.
class HeaderRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (index.row() != 0) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->fillRect(option.rect, option.palette.button());
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(option.palette.buttonText().color());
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

}  // namespace

QTableView* G2Panels::AddGrid(QWidget* parent, const char* name, const Grid& grid) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  auto* model = new GridModel(grid, view);
  view->setModel(model);
  view->setItemDelegate(new HeaderRowDelegate(view));
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(22);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  grids_.emplace_back(view, model);
  return view;
}

QWidget* G2Panels::Box(QWidget* parent, const char* name,
                       std::vector<std::pair<const char*, const Grid*>> grids) {
  auto* box = new QWidget(parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const auto& [title, grid] : grids) {
    layout->addWidget(Title(box, title));
    layout->addWidget(AddGrid(box, (std::string(name) + "Grid").c_str(), *grid), 1);
  }
  box->hide();
  return box;
}

QWidget* G2Panels::BuildVehiclesBox(QWidget* parent) {
  const G2Screen& g2 = screen_.g2;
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

QWidget* G2Panels::BuildCalibrationsBox(QWidget* parent) {
  calibrations_ = Box(parent, "G2CalibrationsBox",
                      {{"Калибровки (тахограф 2-го поколения)", &screen_.g2.Calibrations}});
  return calibrations_;
}

std::vector<std::string> G2Panels::TabCaptions() const {
  if (!screen_.g2.present || !screen_.g2.version2) return {};
  return {std::begin(kTabCaptions), std::end(kTabCaptions)};
}

void G2Panels::Update(int tab) {
  if (!synced_ || !(screen_.g2 == shown_)) {
    for (auto& [view, model] : grids_) {
      model->Sync();
      view->resizeColumnsToContents();
      // Room for the bold titles of row 0.
      for (int c = 0; c < model->columnCount(); ++c) {
        view->setColumnWidth(c, view->columnWidth(c) + 16);
      }
    }
    shown_ = screen_.g2;
    synced_ = true;
  }
  const bool present = screen_.g2.present;
  if (vehicles_) vehicles_->setVisible(present);
  if (positions_) positions_->setVisible(present);
  if (calibrations_) calibrations_->setVisible(screen_.g2.calibrations);
  const int tabs = static_cast<int>(TabCaptions().size());
  for (int i = 0; i < static_cast<int>(tabPanels_.size()); ++i) {
    tabPanels_[i]->setVisible(i < tabs && i == tab);
  }
}

}  // namespace velomir
