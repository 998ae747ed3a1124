// Mirroring the screen model into the widgets of the main window. Each part
// touches a widget only when its model state changed, so that the mirror
// after a poll keeps selections, typed texts and scroll positions.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <algorithm>

#include "app/analysis_panels.h"
#include "app/archive_page.h"
#include "app/g2_panels.h"
#include "app/grid_model.h"
#include "app/pictures.h"
#include "app/sdimain.h"
#include "app/tool_bar.h"
#include "views/card_views.h"

namespace velomir {

namespace {

void ApplyCombo(QComboBox* box, const ComboBox& combo) {
  const QSignalBlocker blocker(box);
  QStringList items;
  for (const std::string& item : combo.items) items << QString::fromStdString(item);
  QStringList present;
  for (int i = 0; i < box->count(); ++i) present << box->itemText(i);
  if (items != present) {
    box->clear();
    box->addItems(items);
  }
  box->setCurrentIndex(combo.current < static_cast<int>(combo.items.size()) ? combo.current : -1);
}

void SetText(QLineEdit* edit, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (edit->text() == value) return;
  edit->setText(value);
  edit->setCursorPosition(0);
}

void SetText(QLabel* label, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (label->text() != value) label->setText(value);
}

void ShowPicture(QLabel* label, const char* name) {
  const QString picture = QString::fromLatin1(name);
  if (label->property("picture").toString() == picture) return;
  label->setPixmap(Picture(picture));
  label->setProperty("picture", picture);
}

struct PanelFlag {
  const char* name;
  bool Visibility::*flag;
};

const PanelFlag kPanelFlags[] = {
    {"Panel1", &Visibility::Panel1},
    {"Panel2", &Visibility::Panel2},
    {"Panel3", &Visibility::Panel3},
    {"Panel4", &Visibility::Panel4},
    {"Panel5", &Visibility::Panel5},
    {"EventsPanel", &Visibility::EventsPanel},
    {"ActivityPanel", &Visibility::ActivityPanel},
    {"VehiclesUsedPanel", &Visibility::VehiclesUsedPanel},
    {"PlacesPanel", &Visibility::PlacesPanel},
    {"SpecificConditionPanel", &Visibility::SpecificConditionPanel},
    {"CardControlPanel", &Visibility::CardControlPanel},
    {"CalibrationPanel", &Visibility::CalibrationPanel},
};

void SetVisible(QWidget* widget, bool visible) {
  if (widget != nullptr && widget->isHidden() == visible) widget->setVisible(visible);
}

}  // namespace

void TSDIAppForm::Mirror() {
  MirrorGrids();
  analysisPanels_->Update(screen_, *data_);
  MirrorCombos();
  MirrorHolderPanel();
  MirrorTabs();
  MirrorVisibility();
  MirrorPictures();
}

void TSDIAppForm::MirrorGrids() {
  for (GridModel* model : models_) {
    if (model != nullptr) model->Sync();
  }
}

void TSDIAppForm::MirrorCombos() {
  for (auto& binding : combos_) {
    const ComboBox& combo = screen_.*binding->field;
    if (combo == binding->shown) continue;
    ApplyCombo(binding->box, combo);
    binding->shown = combo;
  }
  if (screen_.ComboBox2 != shownReaders_) {
    ApplyCombo(comboBox2_, screen_.ComboBox2);
    shownReaders_ = screen_.ComboBox2;
  }
}

void TSDIAppForm::MirrorHolderPanel() {
  SetText(holderLabel_, screen_.HolderLabel);
  SetText(holderLangLabel_, screen_.HolderLangLabel);
  for (auto& [field, widget] : holderWidgets_) {
    const HolderField& model = screen_.*field;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) SetText(edit, model.text);
    if (widget == cardExpiredMark_) SetText(cardExpiredMark_, model.text);
    if (widget->y() != model.top) widget->move(widget->x(), model.top);
    SetVisible(widget, model.visible);
  }
  SetText(edit10_, screen_.Edit10);
  SetText(edit11_, screen_.Edit11);
}

void TSDIAppForm::OpenAnalysedDay(const std::string& day) {
  const auto& items = screen_.ComboBox3.items;
  const auto found = std::find(items.begin(), items.end(), day);
  if (found == items.end()) return;
  screen_.ComboBox3.current = static_cast<int>(found - items.begin());
  ComboBox3Change(screen_, *data_);
  screen_.TabIndex = 1;
  velomir::TabControl1Change(screen_, *data_);
  Mirror();
}

void TSDIAppForm::MirrorTabs() {
  const QSignalBlocker blocker(tabBar_);
  // Driver and workshop cards have the tab of the rules check after theirs.
  std::vector<std::string> captions = screen_.TabControl1;
  if (AnalysisPanels::HasTab(*data_)) captions.push_back("Нарушения");
  // A second-generation card of version 2 has its tabs after them.
  for (const std::string& caption : g2Panels_->TabCaptions()) captions.push_back(caption);
  if (captions != shownTabs_) {
    while (tabBar_->count() > 0) tabBar_->removeTab(0);
    for (const std::string& caption : captions) {
      tabBar_->addTab(QString::fromStdString(caption));
    }
    shownTabs_ = captions;
  }
  if (screen_.TabIndex >= 0 && screen_.TabIndex < tabBar_->count() &&
      tabBar_->currentIndex() != screen_.TabIndex) {
    tabBar_->setCurrentIndex(screen_.TabIndex);
  }
}

void TSDIAppForm::MirrorVisibility() {
  // The archive page takes the place of the card and data pages.
  const bool archive = archivePage_ != nullptr && !archivePage_->isHidden();
  for (const PanelFlag& panel : kPanelFlags) {
    const bool page = panel.flag == &Visibility::Panel1 || panel.flag == &Visibility::Panel5;
    SetVisible(panels_[panel.name], screen_.visible.*panel.flag && !(archive && page));
  }
  SetVisible(panels_["InfringementsPanel"],
             AnalysisPanels::HasTab(*data_) &&
                 screen_.TabIndex == static_cast<int>(screen_.TabControl1.size()));
  const int firstG2Tab =
      static_cast<int>(screen_.TabControl1.size()) + (AnalysisPanels::HasTab(*data_) ? 1 : 0);
  g2Panels_->Update(screen_.TabIndex - firstG2Tab);
  SetVisible(grids_[9], screen_.visible.StringGrid9);
  SetVisible(grids_[10], screen_.visible.StringGrid10);
  SetVisible(ledIcon_, screen_.visible.LedIcon);
}

void TSDIAppForm::MirrorPictures() {
  ShowPicture(cardImage_, screen_.CardImage == CardPicture::SCARD ? "SCARD" : "NOSCARD");
  ShowPicture(ledIcon_, screen_.LedIcon == LedPicture::LEDON ? "LEDON" : "LEDOFF");
}

}  // namespace velomir
