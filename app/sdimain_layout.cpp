// The frame of the main window: menu, tool bar, the card page with the
// holder panel, and the grids' common set-up.
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include "app/authenticity_form.h"
#include "app/grid_model.h"
#include "app/pictures.h"
#include "app/sdimain.h"
#include "app/tool_bar.h"
#include "app/widget_hooks.h"
#include "render/grid_rendering.h"
#include "views/card_views.h"
#include "views/verdict_words.h"

namespace velomir {

namespace {

// A hint "short|long" shows its short part as tooltip and its long part in
// the status bar; a hint without the bar is both.
void SetHint(QAction* action, const QString& hint) {
  // section(0, 0) gives the text before the first bar, or the whole hint if there is none;
  // section(1) keeps everything after the first bar, further bars included.
  const QString shortHint = hint.section(QLatin1Char('|'), 0, 0);
  const QString longHint =
      hint.contains(QLatin1Char('|')) ? hint.section(QLatin1Char('|'), 1) : hint;
  action->setToolTip(shortHint);
  action->setStatusTip(longHint);
}

// Widgets take one text for both tooltip and status bar, with no splitting on a bar.
void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

void MakeWhite(QWidget* widget) {
  // Without auto fill, the white Window colour would not be painted behind the widget.
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
}

// Centred label used for pictures; its pixmap is set later, for the holder icons in
// LoadHolderIcons.
QLabel* NewImage(QWidget* parent, const char* name, QRect where) {
  auto* image = new QLabel(parent);
  image->setObjectName(QString::fromLatin1(name));
  image->setGeometry(where);
  image->setAlignment(Qt::AlignCenter);
  return image;
}

// One field of the holder panel: the Screen field it mirrors, its object name, its geometry inside
// Panel3, its hint text and its font.
struct HolderEdit {
  HolderField Screen::*field;
  const char* name;
  QRect where;
  const char* hint;
  bool tahoma;  // Edit7 is Tahoma 16 px, the others Times New Roman 19 px
};

// Tops run 50 px apart from 96; the edits that start near x 38 leave room on their left for the 32
// px icons of kHolderIcons at the same tops.
const HolderEdit kHolderEdits[] = {
    {&Screen::Edit2, "Edit2", {4, 96, 224, 30}, "Фамилия", false},
    {&Screen::Edit3, "Edit3", {5, 146, 223, 24}, "Имя", false},
    {&Screen::Edit4, "Edit4", {4, 196, 224, 24}, "Дата рождения", false},
    {&Screen::Edit5, "Edit5", {39, 246, 188, 24}, "Дата начала действия карты", false},
    {&Screen::Edit6, "Edit6", {38, 296, 188, 24}, "Дата окончания действия карты", false},
    {&Screen::Edit7, "Edit7", {4, 346, 220, 24}, "Организация выдавшая карту", true},
    {&Screen::Edit8, "Edit8", {38, 396, 188, 24}, "Номер водительского удостоверения", false},
    {&Screen::Edit9, "Edit9", {38, 446, 188, 24}, "Номер карты", false},
};

// picture is both the name passed to Picture and the key under which the label is kept in
// holderIcons_.
struct HolderIcon {
  HolderField Screen::*field;
  const char* name;
  QPoint at;
  const char* picture;
};

// These tops, 246, 296, 396 and 446, match those of Edit5, Edit6, Edit8 and Edit9.
const HolderIcon kHolderIcons[] = {
    {&Screen::ValDateIcon, "ValDateIcon", {1, 246}, "VALIDDATE"},
    {&Screen::ExpDateIcon, "ExpDateIcon", {0, 296}, "EXPIRYDATE"},
    {&Screen::DrvLicIcon, "DrvLicIcon", {0, 396}, "DRVLIC"},
    {&Screen::CardNumIcon, "CardNumIcon", {0, 446}, "CARDNUM"},
};

}  // namespace

void TSDIAppForm::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  // Every item gets a window-wide shortcut and calls its member handler through a pointer to
  // member; an empty hint leaves tooltip and status text unset.
  auto addItem = [this](QMenu* menu, const char* name, const QString& caption,
                        const QKeySequence& shortcut, const QString& hint,
                        void (TSDIAppForm::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    // The shortcut fires anywhere in this window, not only while the menu is open.
    action->setShortcutContext(Qt::WindowShortcut);
    if (!hint.isEmpty()) SetHint(action, hint);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };

  QMenu* file = bar->addMenu(QStringLiteral("Файл"));
  file->setObjectName(QStringLiteral("File1"));
  SetHint(file->menuAction(), QStringLiteral("File related commands"));
  addItem(file, "FileNewItem", QStringLiteral("Настройки"), QKeySequence(QStringLiteral("Ctrl+P")),
          QString(), &TSDIAppForm::FileNew1Execute);
  addItem(file, "FileOpenSavedItem", QStringLiteral("Открыть..."),
          QKeySequence(QStringLiteral("Ctrl+O")),
          QStringLiteral("Открыть сохранённые данные карты"), &TSDIAppForm::FileOpenSavedItemClick);
  // This item shares its handler with the tool bar's Save2Excel button.
  addItem(file, "FileOpenItem", QStringLiteral("Сохранить"), QKeySequence(QStringLiteral("Ctrl+S")),
          QStringLiteral("Экспорт в файл Excel"), &TSDIAppForm::ToolBut_Save2Excel_Click);
  addItem(file, "FileSaveCardFileItem", QStringLiteral("Сохранить файл карты (.ddd)..."),
          QKeySequence(), QStringLiteral("Сохранить файл карты с подписями карты"),
          &TSDIAppForm::FileSaveCardFileClick);
  addItem(file, "FileAuthenticityItem", QStringLiteral("Подлинность данных..."), QKeySequence(),
          QStringLiteral("Проверка подписей и сертификатов карты"),
          &TSDIAppForm::FileAuthenticityClick);
  addItem(file, "FilePrintReportItem", QStringLiteral("Печать отчёта..."), QKeySequence(),
          QStringLiteral("Отчёт о периоде работы водителя: предварительный просмотр и печать"),
          &TSDIAppForm::FilePrintReportClick);
  addItem(file, "FileSaveReportItem", QStringLiteral("Сохранить отчёт (PDF)..."), QKeySequence(),
          QStringLiteral("Отчёт о периоде работы водителя в файл PDF/A"),
          &TSDIAppForm::FileSaveReportClick);
  addItem(file, "FilePrintProtocolItem", QStringLiteral("Печать протокола выгрузки..."),
          QKeySequence(), QStringLiteral("Протокол выгрузки данных карты: просмотр и печать"),
          &TSDIAppForm::FilePrintProtocolClick);
  addItem(file, "FileSaveProtocolItem", QStringLiteral("Сохранить протокол (PDF)..."),
          QKeySequence(), QStringLiteral("Протокол выгрузки данных карты в файл PDF/A"),
          &TSDIAppForm::FileSaveProtocolClick);
  file->addSeparator()->setObjectName(QStringLiteral("N1"));
  // The hint contains a bar, so the tooltip and status text differ.
  addItem(file, "FileExitItem", QStringLiteral("Выход"), QKeySequence(),
          QStringLiteral("Exit|Exit application"), &TSDIAppForm::FileExit1Execute);

  QMenu* edit = bar->addMenu(QStringLiteral("Действия"));
  edit->setObjectName(QStringLiteral("Edit1"));
  SetHint(edit->menuAction(), QStringLiteral("Edit commands"));
  // F2, F3 and F5 trigger connect, disconnect and read from anywhere in the window.
  addItem(edit, "CutItem", QStringLiteral("Установить соединение"), QKeySequence(Qt::Key_F2),
          QStringLiteral("Установить соединение с картой"), &TSDIAppForm::CutItemClick);
  addItem(edit, "CopyItem", QStringLiteral("Разорвать соединение"), QKeySequence(Qt::Key_F3),
          QStringLiteral("Разорвать соединение с картой"), &TSDIAppForm::CopyItemClick);
  addItem(edit, "PasteItem", QStringLiteral("Прочитать данные"), QKeySequence(Qt::Key_F5),
          QStringLiteral("Прочитать данные с карты"), &TSDIAppForm::PasteItemClick);

  // Help is an action on the menu bar itself, with no drop-down menu.
  QAction* help = bar->addAction(QStringLiteral("О программе"));
  help->setObjectName(QStringLiteral("Help1"));
  SetHint(help, QStringLiteral("Help topics"));
  connect(help, &QAction::triggered, this, [this] { Help1Click(); });
}

void TSDIAppForm::BuildToolBar() {
  // Fixed in place, with no context menu on the bar, so it cannot be dragged, floated or hidden
  // from there.
  auto* bar = new GradientToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  bar->setFixedHeight(GradientToolBar::kHeight);
  bar->setIconSize(QSize(32, 32));
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  addToolBar(Qt::TopToolBarArea, bar);

  // A copy of the window's font at 10 px, for the captions under the 32 px icons.
  QFont captionFont = font();
  captionFont.setPixelSize(10);
  // Captures by reference are sound here because the lambda is only called within this function,
  // while bar and captionFont live.
  auto addButton = [&](const char* name, const char* caption, const QString& hint,
                       const char* picture, void (TSDIAppForm::*handler)()) {
    auto* button = new CaptionedToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setIcon(PictureIcon(QString::fromLatin1(picture), QSize(32, 32)));
    button->setFont(captionFont);
    SetHint(button, hint);
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    bar->addWidget(button);
  };
  addButton("ToolConnectButton", "Connect", QStringLiteral("Установить соединение с картой"),
            "TB_CONNECT", &TSDIAppForm::ToolConnectButtonClick);
  addButton("ToolButton1", "Disconnect", QStringLiteral("Разорвать соединение с картой"),
            "TB_DISCONNECT", &TSDIAppForm::ToolButton1Click);
  addButton("ToolButton2", "GetData", QStringLiteral("Загрузить данные с карты"), "TB_GETDATA",
            &TSDIAppForm::ToolButton2Click);
  // The separator is given the object name ToolButton3, in the buttons' naming sequence.
  bar->addSeparator()->setObjectName(QStringLiteral("ToolButton3"));
  addButton("ToolButton4", "Card", QStringLiteral("О карте"), "TB_CARD",
            &TSDIAppForm::ToolButton4Click);
  addButton("ToolButton5", "Data", QStringLiteral("Статистика"), "TB_DATA",
            &TSDIAppForm::ToolButton5Click);
  addButton("ToolArchiveButton", "Archive", QStringLiteral("Архив выгрузок"), "TB_ARCHIVE",
            &TSDIAppForm::ToolArchiveButtonClick);
  addButton("ToolButton6", "Settings", QStringLiteral("Настройки"), "TB_SETTINGS",
            &TSDIAppForm::ToolButton6Click);
  addButton("ToolBut_Save2Excel_", "Save2Excel", QStringLiteral("Сохранить в файл Excel"),
            "TB_SAVE2EXCEL", &TSDIAppForm::ToolBut_Save2Excel_Click);

  // A 12 px spacer separates the buttons from the reader combo.
  auto* gap = new QWidget(bar);
  gap->setFixedWidth(12);
  bar->addWidget(gap);
  comboBox2_ = new ReaderComboBox(bar);
  comboBox2_->setObjectName(QStringLiteral("ComboBox2"));
  comboBox2_->setEditable(false);
  comboBox2_->setFont(TimesNewRoman(15));
  comboBox2_->setMinimumWidth(280);
  comboBox2_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  SetHint(comboBox2_, QStringLiteral("Выберите устройство чтения..."));
  // ComboBox2DropDown runs when the list drops down; a selection change then goes to ReaderChosen.
  comboBox2_->onDropDown = [this] { ComboBox2DropDown(); };
  connect(comboBox2_, &QComboBox::currentIndexChanged, this,
          [this](int index) { ReaderChosen(index); });
  bar->addWidget(comboBox2_);
}

// The card page is a fixed 245 px white column holding the card picture, holder panel and
// indicator, with a white area filling the rest that holds grids 8 and 7 in a splitter.
QWidget* TSDIAppForm::BuildCardPage() {
  auto* panel1 = new QWidget(this);
  panel1->setObjectName(QStringLiteral("Panel1"));
  panels_["Panel1"] = panel1;
  auto* row = new QHBoxLayout(panel1);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* panel2 = new QWidget(panel1);
  panel2->setObjectName(QStringLiteral("Panel2"));
  panels_["Panel2"] = panel2;
  panel2->setFixedWidth(245);
  MakeWhite(panel2);
  cardImage_ = NewImage(panel2, "CardImage", QRect(1, 0, 243, 152));
  BuildHolderPanel(panel2);
  // The indicator sits on the lower right corner of the card picture.
  ledIcon_ = NewImage(panel2, "LedIcon", QRect(1 + 243 - 20 - 8, 152 - 20 - 6, 20, 20));
  SetHint(ledIcon_, QStringLiteral("Индикатор состояния подключения"));
  ledIcon_->hide();
  // Raised after BuildHolderPanel so it draws above every sibling created earlier in panel2.
  ledIcon_->raise();
  row->addWidget(panel2, 0, Qt::AlignLeft);

  auto* panel4 = new QWidget(panel1);
  panel4->setObjectName(QStringLiteral("Panel4"));
  panels_["Panel4"] = panel4;
  MakeWhite(panel4);
  auto* gridsRow = new QHBoxLayout(panel4);
  gridsRow->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, panel4);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  splitter->setHandleWidth(2);
  splitter->setChildrenCollapsible(false);
  // The grids are created with the splitter as parent and then added to it in order, grid 8 left
  // of grid 7.
  QTableView* grid8 = AddGrid(splitter, 8, screen_.StringGrid8);
  QTableView* grid7 = AddGrid(splitter, 7, screen_.StringGrid7);
  for (QTableView* grid : {grid8, grid7}) grid->setFrameShape(QFrame::NoFrame);
  splitter->addWidget(grid8);
  splitter->addWidget(grid7);
  // Extra width goes to grid 7; the starting sizes 375 and 1000 are scaled by the splitter to its
  // actual width.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({375, 1000});
  gridsRow->addWidget(splitter);
  row->addWidget(panel4, 1);
  return panel1;
}

QWidget* TSDIAppForm::BuildHolderPanel(QWidget* parent) {
  auto* panel3 = new QWidget(parent);
  panel3->setObjectName(QStringLiteral("Panel3"));
  panels_["Panel3"] = panel3;
  // Placed by hand right below the 152 px card picture and as wide as it; its contents are also
  // placed by fixed geometry.
  panel3->setGeometry(1, 152, 243, 532);
  MakeWhite(panel3);
  // Read-only fields without a border, with a soft bevel on the bottom edge.
  panel3->setStyleSheet(
      QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid #c9c4b8;"
                     " background: white; padding-left: 1px; }"));

  // The key "HolderIcon" differs from every picture name, and LoadHolderIcons fills this label
  // with the DRIVER picture.
  holderIcons_["HolderIcon"] = NewImage(panel3, "HolderIcon", QRect(3, 22, 48, 48));
  holderLabel_ = new QLabel(panel3);
  holderLabel_->setObjectName(QStringLiteral("HolderLabel"));
  holderLabel_->setGeometry(57, 39, 128, 17);
  holderLangLabel_ = new QLabel(panel3);
  holderLangLabel_->setObjectName(QStringLiteral("HolderLangLabel"));
  holderLangLabel_->setGeometry(187, 31, 31, 25);
  holderLangLabel_->setFont(Tahoma(21, true));
  QPalette navy = holderLangLabel_->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  holderLangLabel_->setPalette(navy);
  SetHint(holderLangLabel_, QStringLiteral("Предпочитаемый язык"));

  for (const HolderEdit& entry : kHolderEdits) {
    auto* edit = new QLineEdit(panel3);
    edit->setObjectName(QString::fromLatin1(entry.name));
    edit->setGeometry(entry.where);
    edit->setReadOnly(true);
    edit->setFrame(false);
    // ClickFocus lets a click focus the field, for example to select its text, while Tab passes
    // over it.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setFont(entry.tahoma ? Tahoma(16) : TimesNewRoman(19));
    SetHint(edit, QString::fromUtf8(entry.hint));
    // Each edit is paired with its Screen field in holderWidgets_.
    holderWidgets_.emplace_back(entry.field, edit);
  }
  for (const HolderIcon& entry : kHolderIcons) {
    QLabel* icon = NewImage(panel3, entry.name, QRect(entry.at, QSize(32, 32)));
    // Keyed by picture name, the key LoadHolderIcons looks up; a repeated picture name would keep
    // only the last label.
    holderIcons_[QString::fromLatin1(entry.picture)] = icon;
    holderWidgets_.emplace_back(entry.field, icon);
  }
  // Under the expiry date, for a card past its end of validity.
  cardExpiredMark_ = new QLabel(panel3);
  cardExpiredMark_->setObjectName(QStringLiteral("CardExpiredMark"));
  // A top of 322 puts the mark just under Edit6, which ends at 296 + 24 = 320.
  cardExpiredMark_->setGeometry(38, 322, 200, 18);
  cardExpiredMark_->setFont(Tahoma(13, true));
  cardExpiredMark_->setStyleSheet(
      QStringLiteral("color: %1;").arg(ColourOf(verdict_words::kCardExpired.colour).name()));
  cardExpiredMark_->hide();
  // The mark starts hidden and is paired with Screen::CardExpiredMark like the other holder
  // widgets.
  holderWidgets_.emplace_back(&Screen::CardExpiredMark, cardExpiredMark_);
  // The holder panel is returned hidden.
  panel3->hide();
  return panel3;
}

void TSDIAppForm::LoadHolderIcons() {
  // Must run after BuildHolderPanel, which creates the labels under these keys; the 48 and 32 px
  // pixmap sizes match the labels' sizes.
  holderIcons_["HolderIcon"]->setPixmap(Picture(QStringLiteral("DRIVER"), QSize(48, 48)));
  for (const HolderIcon& entry : kHolderIcons) {
    const QString picture = QString::fromLatin1(entry.picture);
    holderIcons_[picture]->setPixmap(Picture(picture, QSize(32, 32)));
  }
}

// Row heights, column widths and the font come with the grid's painting
// rule (InstallGridRendering).
QTableView* TSDIAppForm::AddGrid(QWidget* parent, int number, const Grid& grid) {
  // Named StringGrid plus its number; the view is read-only with single selection, and it is
  // registered in grids_ and models_ under that number, replacing any earlier entry.
  auto* view = new QTableView(parent);
  view->setObjectName(QStringLiteral("StringGrid%1").arg(number));
  auto* model = new GridModel(grid, view);
  view->setModel(model);
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Only grid 10 selects single cells; every other grid selects whole rows.
  view->setSelectionBehavior(number == 10 ? QAbstractItemView::SelectItems
                                          : QAbstractItemView::SelectRows);
  // Tab moves the focus on to the next control rather than to the next
  // cell. Hiding the focused grid passes the focus on as a Tab would, so
  // with cell navigation the record list, hidden while a record is shown,
  // came back with the row below the opened record highlighted.
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  view->setFont(Tahoma(13));
  // The rendering id is the number less one, so StringGrid1 gives 0 and StringGrid10 gives 9.
  const auto id = static_cast<render::GridId>(number - 1);
  // The context is read from data_ each time it is asked for, so data_ must be valid whenever the
  // grid asks.
  render::InstallGridRendering(view, id, [this] {
    return render::PaintContext{data_->counts.cardType, NewestRecordRow(*data_)};
  });
  // Hover hints from the grid are shown on the status bar.
  render::InstallGridHints(view, id,
                           [this](const QString& hint) { statusBar()->showMessage(hint); });
  grids_[number] = view;
  models_[number] = model;
  return view;
}

// Must run after grids 9 and 10 exist; mouse releases on their viewports are mapped to a cell, and
// a release outside every cell gives column and row -1.
void TSDIAppForm::InstallGridClicks() {
  auto cellAt = [](QTableView* view, QPoint at, int* col, int* row) {
    const QModelIndex index = view->indexAt(at);
    *col = index.isValid() ? index.column() : -1;
    *row = index.isValid() ? index.row() : -1;
  };
  new ReleaseWatcher(grids_[10]->viewport(), [this, cellAt](QPoint at) {
    int col = -1;
    int row = -1;
    cellAt(grids_[10], at, &col, &row);
    // Grid 10's handler changes screen_ from the clicked cell and card data, and Mirror then
    // applies it.
    StringGrid10MouseUp(screen_, *data_, col, row);
    Mirror();
  });
  new ReleaseWatcher(grids_[9]->viewport(), [this, cellAt](QPoint at) {
    int col = -1;
    int row = -1;
    cellAt(grids_[9], at, &col, &row);
    const bool listShown = StringGrid9Click(screen_, col, row);
    Mirror();
    // Focus moves to grid 10 only after Mirror has applied the new screen state, and only when
    // StringGrid9Click reports the list shown.
    if (listShown) grids_[10]->setFocus();
  });
}

}  // namespace velomir
