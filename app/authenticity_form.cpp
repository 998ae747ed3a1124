#include "app/authenticity_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/pictures.h"

namespace velomir {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QTableWidgetItem* Cell(const std::string& text) {
  auto* item = new QTableWidgetItem(Q(text));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

QTableWidget* ChainTable(QWidget* parent, const char* name) {
  auto* chain = new QTableWidget(0, 5, parent);
  chain->setObjectName(QString::fromLatin1(name));
  chain->setHorizontalHeaderLabels({QStringLiteral("Сертификат"), QStringLiteral("Владелец (CHR)"),
                                    QStringLiteral("Страна"), QStringLiteral("Действителен до"),
                                    QStringLiteral("Проверка")});
  chain->verticalHeader()->hide();
  chain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  chain->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  chain->horizontalHeader()->setStretchLastSection(true);
  chain->setSelectionMode(QAbstractItemView::NoSelection);
  chain->setFocusPolicy(Qt::NoFocus);
  chain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return chain;
}

void ShowChain(QTableWidget* chain, const std::vector<CertificateRow>& rows) {
  chain->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const CertificateRow& c = rows[row];
    const std::string texts[] = {c.name, c.holder, c.nation, c.endOfValidity, c.state.text};
    for (int col = 0; col < 5; ++col) chain->setItem(row, col, Cell(texts[col]));
    chain->item(row, 4)->setForeground(ColourOf(c.state.colour));
  }
  // Every row shown, without scrolling.
  chain->resizeRowsToContents();
  int height = chain->horizontalHeader()->sizeHint().height() + 2 * chain->frameWidth();
  for (int row = 0; row < chain->rowCount(); ++row) height += chain->rowHeight(row);
  chain->setFixedHeight(height);
}

}  // namespace

QColor ColourOf(VerdictColour colour) {
  switch (colour) {
    case VerdictColour::Good: return QColor(0, 128, 0);
    case VerdictColour::Bad: return QColor(192, 0, 0);
    case VerdictColour::Doubtful: return QColor(176, 96, 0);
    case VerdictColour::Plain: break;
  }
  return QColor(64, 64, 64);
}

TAuthenticityForm::TAuthenticityForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("AuthenticityForm"));
  setWindowTitle(QStringLiteral("Подлинность данных"));
  setFont(Tahoma(13));
  setModal(false);
  resize(860, 600);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("AuthenticitySummary"));
  summary_->setFont(Tahoma(14, true));
  summary_->setWordWrap(true);

  reasons_ = new QLabel(this);
  reasons_->setObjectName(QStringLiteral("AuthenticityReasons"));
  reasons_->setWordWrap(true);
  reasons_->setTextFormat(Qt::PlainText);
  reasons_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  reasons_->hide();

  auto* chainLabel = new QLabel(QStringLiteral("Цепочка сертификатов"), this);
  chain_ = ChainTable(this, "CertificateChain");
  g2ChainLabel_ =
      new QLabel(QStringLiteral("Цепочка сертификатов второго поколения (DF Tachograph_G2)"), this);
  g2Chain_ = ChainTable(this, "G2CertificateChain");

  auto* filesLabel = new QLabel(QStringLiteral("Файлы карты"), this);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("AuthenticityTree"));
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Подпись")});
  tree_->setItemsExpandable(false);
  tree_->setRootIsDecorated(false);
  tree_->setIndentation(19);
  tree_->setSelectionMode(QAbstractItemView::NoSelection);
  tree_->setFocusPolicy(Qt::NoFocus);
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

  closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
  closeButton_->setObjectName(QStringLiteral("AuthenticityCloseButton"));
  closeButton_->setDefault(true);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::hide);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(reasons_);
  layout->addWidget(chainLabel);
  layout->addWidget(chain_);
  layout->addWidget(g2ChainLabel_);
  layout->addWidget(g2Chain_);
  layout->addWidget(filesLabel);
  layout->addWidget(tree_, 1);
  layout->addLayout(buttons);
}

void TAuthenticityForm::Show(const Authenticity& shown) {
  summary_->setText(Q(shown.summary.text));
  summary_->setStyleSheet(QStringLiteral("color: %1;").arg(ColourOf(shown.summary.colour).name()));

  QString reasons;
  for (const std::string& reason : shown.reasons) {
    if (!reasons.isEmpty()) reasons += QLatin1Char('\n');
    reasons += QStringLiteral("• ") + Q(reason);
  }
  reasons_->setText(reasons);
  reasons_->setStyleSheet(QStringLiteral("color: %1;").arg(ColourOf(shown.summary.colour).name()));
  reasons_->setVisible(!shown.reasons.empty());

  ShowChain(chain_, shown.chain);
  ShowChain(g2Chain_, shown.g2Chain);
  g2ChainLabel_->setVisible(!shown.g2Chain.empty());
  g2Chain_->setVisible(!shown.g2Chain.empty());

  tree_->clear();
  std::vector<QTreeWidgetItem*> items;
  for (const AuthenticityNode& node : shown.tree) {
    const bool parentKnown = node.parent >= 0 && node.parent < static_cast<int>(items.size());
    auto* item = parentKnown ? new QTreeWidgetItem(items[node.parent]) : new QTreeWidgetItem(tree_);
    item->setText(0, Q(node.text));
    item->setText(1, Q(node.verdict.text));
    item->setForeground(1, ColourOf(node.verdict.colour));
    items.push_back(item);
  }
  tree_->expandAll();
}

void TAuthenticityForm::ShowWindow() {
  if (!isVisible() && mainWindow_ != nullptr) {
    const QRect outer = mainWindow_->frameGeometry();
    move(outer.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
}

}  // namespace velomir
