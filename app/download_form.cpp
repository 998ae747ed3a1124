#include "app/download_form.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/pictures.h"

namespace velomir {

namespace {

constexpr int kIndent = 19;
constexpr int kBarSteps = 1000;
constexpr int kMargin = 8;

const char kCancelText[] = "Отмена";
const char kCloseText[] = "Закрыть";
const char kStoppingText[] = "Чтение останавливается…";

QString Q(const std::string& text) { return QString::fromStdString(text); }

const char* const kImageNames[] = {"TREE_PENDING", "TREE_FOLDER", "TREE_READ", "TREE_FAILED"};

QIcon ImageIcon(int image) {
  static const QIcon icons[] = {PictureIcon(kImageNames[0]), PictureIcon(kImageNames[1]),
                                PictureIcon(kImageNames[2]), PictureIcon(kImageNames[3])};
  if (image < 0 || image > 3) return QIcon();
  return icons[image];
}

void CentreOn(QWidget* window, const QWidget* over) {
  if (over == nullptr) return;
  const QRect outer = over->frameGeometry();
  window->move(outer.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace

ProgressTree::ProgressTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("TreeView1"));
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(kIndent);
  setRootIsDecorated(true);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(16, 16));
  setFont(Tahoma(13));
}

// Dotted connector lines in the indentation, as a file tree shows them;
// no expand buttons.
void ProgressTree::drawBranches(QPainter* painter, const QRect& rect,
                                const QModelIndex& index) const {
  painter->save();
  QPen pen(QColor(128, 128, 128));
  pen.setStyle(Qt::DotLine);
  painter->setPen(pen);
  const int midY = rect.top() + rect.height() / 2;
  int level = 0;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++level;
  // Column of this item's own connector.
  int x = rect.left() + level * kIndent + kIndent / 2;
  const QAbstractItemModel* m = model();
  const bool hasNext = index.row() + 1 < m->rowCount(index.parent());
  // The very first root starts at its own middle: nothing lies above it.
  const int top = (level > 0 || index.row() > 0) ? rect.top() : midY;
  painter->drawLine(x, top, x, hasNext ? rect.bottom() : midY);
  painter->drawLine(x, midY, rect.left() + (level + 1) * kIndent, midY);
  // Lines passing by for ancestors that have later siblings.
  QModelIndex ancestor = index.parent();
  for (int l = level - 1; l >= 0 && ancestor.isValid(); --l, ancestor = ancestor.parent()) {
    if (ancestor.row() + 1 < m->rowCount(ancestor.parent())) {
      const int ax = rect.left() + l * kIndent + kIndent / 2;
      painter->drawLine(ax, rect.top(), ax, rect.bottom());
    }
  }
  painter->restore();
}

TDwlForm::TDwlForm(QWidget* mainWindow, EventPump& pump)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow),
      pump_(pump),
      tree_(new ProgressTree(this)),
      bar_(new QProgressBar(this)),
      bytesLabel_(new QLabel(this)),
      timeLabel_(new QLabel(this)),
      button_(new QPushButton(QString::fromUtf8(kCloseText), this)) {
  setObjectName(QStringLiteral("DwlForm"));
  setWindowTitle(QStringLiteral("Загрузка данных с карты..."));
  setFixedSize(430, 430);
  setModal(false);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, kBarSteps);
  bar_->setValue(0);
  bar_->setFormat(QString());
  bytesLabel_->setObjectName(QStringLiteral("BytesLabel"));
  timeLabel_->setObjectName(QStringLiteral("TimeLeftLabel"));
  button_->setObjectName(QStringLiteral("CancelButton"));
  // Enter must not stop a read by accident.
  button_->setAutoDefault(false);
  connect(button_, &QPushButton::clicked, this, [this] { ButtonClicked(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tree_, 1);
  auto* footer = new QVBoxLayout;
  footer->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  footer->setSpacing(4);
  footer->addWidget(bar_);
  footer->addWidget(bytesLabel_);
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(timeLabel_, 1);
  lastRow->addWidget(button_);
  footer->addLayout(lastRow);
  layout->addLayout(footer);
}

void TDwlForm::ShowWindow() {
  if (!isVisible()) CentreOn(this, mainWindow_);
  setEnabled(true);
  show();
  raise();
  RefreshDownloadWindow();
}

void TDwlForm::HideWindow() {
  setEnabled(false);
  hide();
}

void TDwlForm::BeginRead() {
  reading_ = true;
  cancelRequested_ = false;
  button_->setText(QString::fromUtf8(kCancelText));
  button_->setEnabled(true);
  BytesChanged(ReadProgress{});
}

void TDwlForm::EndRead() {
  reading_ = false;
  cancelRequested_ = false;
  timeLabel_->clear();  // no time is left after the read
  button_->setText(QString::fromUtf8(kCloseText));
  button_->setEnabled(true);
}

void TDwlForm::ButtonClicked() {
  if (!reading_) {
    HideWindow();
    return;
  }
  if (cancelRequested_) return;
  cancelRequested_ = true;
  button_->setEnabled(false);
  timeLabel_->setText(QString::fromUtf8(kStoppingText));
}

void TDwlForm::reject() {
  if (reading_) {
    ButtonClicked();
    return;
  }
  QDialog::reject();
}

void TDwlForm::BytesChanged(const ReadProgress& progress) {
  const int steps = progress.bytesExpected == 0
                        ? 0
                        : static_cast<int>(std::min(progress.bytesRead, progress.bytesExpected) *
                                           kBarSteps / progress.bytesExpected);
  bar_->setValue(steps);
  bar_->setFormat(QString::number(PercentRead(progress)) + QStringLiteral("\u00A0%"));
  bytesLabel_->setText(Q(BytesReadText(progress)));
  if (!cancelRequested_) timeLabel_->setText(Q(TimeLeftText(progress)));
}

void TDwlForm::SetImage(QTreeWidgetItem* item, int image) { item->setIcon(0, ImageIcon(image)); }

void TDwlForm::TreeChanged(const std::vector<ProgressNode>& nodes) {
  // A new plan starts from an empty tree; a shorter list is a new tree.
  bool rebuild = nodes.size() < shown_.size();
  for (std::size_t i = 0; !rebuild && i < shown_.size(); ++i) {
    rebuild = nodes[i].text != shown_[i].text || nodes[i].parent != shown_[i].parent;
  }
  if (rebuild) {
    tree_->clear();
    items_.clear();
    shown_.clear();
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const ProgressNode& node = nodes[i];
    if (i < items_.size()) {
      if (node.image != shown_[i].image) SetImage(items_[i], node.image);
      continue;
    }
    QTreeWidgetItem* item = nullptr;
    const bool parentKnown = node.parent >= 0 && node.parent < static_cast<int>(i);
    if (parentKnown) {
      item = new QTreeWidgetItem(items_[node.parent]);
    } else {
      item = new QTreeWidgetItem(tree_);
    }
    item->setText(0, QString::fromStdString(node.text));
    SetImage(item, node.image);
    items_.push_back(item);
  }
  const bool added = nodes.size() > shown_.size();
  shown_ = nodes;
  // The file being read is the node added last: the tree follows it.
  if (added) {
    tree_->expandAll();
    tree_->scrollToItem(items_.back());
  }
  RefreshDownloadWindow();
}

void TDwlForm::RefreshDownloadWindow() {
  tree_->expandAll();
  tree_->repaint();
  repaint();
  if (mainWindow_ != nullptr) mainWindow_->repaint();
  pump_.PumpNow();
}

}  // namespace velomir
