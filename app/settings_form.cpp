/*
 * Builds the settings dialog in its constructor as fixed-position controls on tab pages. Each
 * control is bound to a field of the DownloadSettings held by reference, so a toggle or a typed
 * text writes the setting at once and there is no OK step. The Choose buttons go through Dialogs
 * and only put a chosen path into an edit; that edit's textChanged handler then stores it.
 * AttachArchive has to run after the constructor, because it finds the tab widget by its object
 * name and adds the page "Архив", whose controls write an ArchiveSettings. ShowModal centres the
 * dialog on the main window and blocks until it closes.
 */
#include "app/settings_form.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/pictures.h"

namespace velomir {

TSettings::TSettings(QWidget* mainWindow, DownloadSettings& settings, Dialogs& dialogs)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint),
      settings_(settings),
      dialogs_(dialogs),
      mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("Settings"));
  setWindowTitle(QStringLiteral("Настройки"));
  setFont(Tahoma(13));
  // The size is fixed and every control below is placed with setGeometry at absolute coordinates
  // on its page; the only layout holds the tab widget, with 4-pixel margins.
  setFixedSize(431, 321);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("SettingsTabControl"));
  auto* page = new QWidget(tabs);
  tabs->addTab(page, QStringLiteral("Действия"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(tabs);

  uploadCheckBox_ = new QCheckBox(QStringLiteral("Сохранять файлы на диск"), page);
  uploadCheckBox_->setObjectName(QStringLiteral("UploadCheckBox"));
  uploadCheckBox_->setGeometry(16, 16, 360, 20);
  uploadCheckBox_->setChecked(settings_.saveToDisk);

  auto* label = new QLabel(QStringLiteral("Папка для сохранения"), page);
  label->setObjectName(QStringLiteral("UploadPathLabel"));
  label->setGeometry(16, 52, 300, 16);

  uploadPathEdit_ = new QLineEdit(QString::fromStdString(settings_.uploadFolder), page);
  uploadPathEdit_->setObjectName(QStringLiteral("UploadPathEdit"));
  uploadPathEdit_->setGeometry(16, 70, 290, 24);
  label->setBuddy(uploadPathEdit_);

  uploadPathButton_ = new QPushButton(QStringLiteral("Выбрать"), page);
  uploadPathButton_->setObjectName(QStringLiteral("UploadPathButton"));
  uploadPathButton_->setGeometry(314, 69, 85, 26);
  // With autoDefault off, these buttons never become the dialog's default button, so Enter typed
  // in an edit does not open a chooser.
  uploadPathButton_->setAutoDefault(false);

  cardFileCheckBox_ = new QCheckBox(QStringLiteral("Сохранять файл карты (.ddd)"), page);
  cardFileCheckBox_->setObjectName(QStringLiteral("CardFileCheckBox"));
  cardFileCheckBox_->setGeometry(16, 106, 360, 20);
  cardFileCheckBox_->setChecked(settings_.saveCardFile);

  auto* rootLabel = new QLabel(
      QStringLiteral("Корневой сертификат или сертификат связи второго поколения"), page);
  rootLabel->setObjectName(QStringLiteral("G2RootLabel"));
  rootLabel->setGeometry(16, 142, 380, 16);

  g2RootEdit_ = new QLineEdit(QString::fromStdString(settings_.g2RootFile), page);
  g2RootEdit_->setObjectName(QStringLiteral("G2RootEdit"));
  g2RootEdit_->setGeometry(16, 160, 290, 24);
  // An empty root path shows this placeholder instead of a file name; the same holds for the
  // first-generation key below.
  g2RootEdit_->setPlaceholderText(QStringLiteral("не задан: встроенный корневой сертификат ЕС"));
  rootLabel->setBuddy(g2RootEdit_);

  g2RootButton_ = new QPushButton(QStringLiteral("Выбрать"), page);
  g2RootButton_->setObjectName(QStringLiteral("G2RootButton"));
  g2RootButton_->setGeometry(314, 159, 85, 26);
  g2RootButton_->setAutoDefault(false);

  auto* gen1Label = new QLabel(QStringLiteral("Корневой ключ первого поколения"), page);
  gen1Label->setObjectName(QStringLiteral("Gen1RootLabel"));
  gen1Label->setGeometry(16, 196, 380, 16);

  gen1RootEdit_ = new QLineEdit(QString::fromStdString(settings_.gen1RootFile), page);
  gen1RootEdit_->setObjectName(QStringLiteral("Gen1RootEdit"));
  gen1RootEdit_->setGeometry(16, 214, 290, 24);
  gen1RootEdit_->setPlaceholderText(QStringLiteral("не задан: встроенный ключ ЕС"));
  gen1Label->setBuddy(gen1RootEdit_);

  gen1RootButton_ = new QPushButton(QStringLiteral("Выбрать"), page);
  gen1RootButton_->setObjectName(QStringLiteral("Gen1RootButton"));
  gen1RootButton_->setGeometry(314, 213, 85, 26);
  gen1RootButton_->setAutoDefault(false);

  markCardCheckBox_ = new QCheckBox(QStringLiteral("Отмечать выгрузку на карте"), page);
  markCardCheckBox_->setObjectName(QStringLiteral("MarkCardCheckBox"));
  markCardCheckBox_->setGeometry(16, 250, 360, 20);
  markCardCheckBox_->setChecked(settings_.markCardDownload);

  // The depot terminal, on a page of its own.
  auto* terminalPage = new QWidget(tabs);
  tabs->addTab(terminalPage, QStringLiteral("Терминал"));
  automaticCheckBox_ = new QCheckBox(QStringLiteral("Автоматическая выгрузка"), terminalPage);
  automaticCheckBox_->setObjectName(QStringLiteral("AutomaticDownloadCheckBox"));
  automaticCheckBox_->setGeometry(16, 16, 380, 20);
  automaticCheckBox_->setChecked(settings_.automaticDownload);
  auto* automaticLabel = new QLabel(
      QStringLiteral("Программа работает как терминал выгрузки: вставленная карта читается, "
                     "сохраняется в архив, итог показывается на весь экран, затем карту можно "
                     "извлечь. Запуск с параметром --terminal делает то же."),
      terminalPage);
  automaticLabel->setObjectName(QStringLiteral("AutomaticDownloadLabel"));
  automaticLabel->setGeometry(16, 44, 380, 100);
  automaticLabel->setWordWrap(true);
  automaticLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // This only stores the flag. The switch into the terminal happens in startup.cpp, whose handler
  // on the dialog's finished signal reads the flag.
  connect(automaticCheckBox_, &QCheckBox::toggled, this,
          [this](bool on) { settings_.automaticDownload = on; });

  // Called before the connections so that the folder edit and button start enabled or disabled to
  // match the loaded settings. Both calls write back the same values the boxes were just set from.
  UploadCheckBoxClick();
  CardFileCheckBoxClick();
  // The connections come after every control has its initial value, so filling the edits in the
  // constructor writes nothing back into the settings.
  connect(markCardCheckBox_, &QCheckBox::toggled, this,
          [this](bool checked) { settings_.markCardDownload = checked; });
  connect(uploadCheckBox_, &QCheckBox::toggled, this, [this] { UploadCheckBoxClick(); });
  connect(cardFileCheckBox_, &QCheckBox::toggled, this, [this] { CardFileCheckBoxClick(); });
  connect(uploadPathButton_, &QPushButton::clicked, this, [this] { UploadPathButtonClick(); });
  connect(uploadPathEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { settings_.uploadFolder = text.toStdString(); });
  connect(g2RootButton_, &QPushButton::clicked, this, [this] { G2RootButtonClick(); });
  connect(g2RootEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { settings_.g2RootFile = text.toStdString(); });
  connect(gen1RootButton_, &QPushButton::clicked, this, [this] { Gen1RootButtonClick(); });
  connect(gen1RootEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { settings_.gen1RootFile = text.toStdString(); });
}

// Stores the box's state and then recomputes which folder controls are enabled;
// CardFileCheckBoxClick does the same for the card file.
void TSettings::UploadCheckBoxClick() {
  settings_.saveToDisk = uploadCheckBox_->isChecked();
  EnableFolder();
}

void TSettings::CardFileCheckBoxClick() {
  settings_.saveCardFile = cardFileCheckBox_->isChecked();
  EnableFolder();
}

// The folder holds the card folders of both the raw files and the card
// download files.
void TSettings::EnableFolder() {
  // The folder controls stay enabled while either kind of file is saved. For example, saveToDisk
  // false and saveCardFile true still enable them, and only both false disables them.
  const bool used = settings_.saveToDisk || settings_.saveCardFile;
  uploadPathEdit_->setEnabled(used);
  uploadPathButton_->setEnabled(used);
}

// The chooser gives the empty text on cancel; the folder set stays.
void TSettings::UploadPathButtonClick() {
  // The folder reaches the settings only through the edit: setText fires textChanged, and that
  // handler stores uploadFolder.
  const std::string folder = dialogs_.ChooseFolder(this, "Папка для сохранения файлов");
  if (!folder.empty()) uploadPathEdit_->setText(QString::fromStdString(folder));
}

namespace {

// A root chooser starts beside the file set, or in the upload folder.
std::string ChooserStart(const std::string& current, const std::string& uploadFolder) {
  // Only '/' counts as a separator. For example, "/a/b/root.bin" gives "/a/b/", keeping the slash,
  // while "root.bin" or an empty path gives the upload folder.
  const std::size_t slash = current.rfind('/');
  return slash == std::string::npos ? uploadFolder : current.substr(0, slash + 1);
}

}  // namespace

void TSettings::G2RootButtonClick() {
  const std::string start = ChooserStart(settings_.g2RootFile, settings_.uploadFolder);
  // On cancel the optional is empty and the edit keeps its text. A chosen file goes into the edit,
  // whose textChanged handler writes g2RootFile; the first-generation button below works the same
  // way with gen1RootFile.
  if (const std::optional<std::string> chosen = dialogs_.ChooseRootCertificate(this, start)) {
    g2RootEdit_->setText(QString::fromStdString(*chosen));
  }
}

void TSettings::Gen1RootButtonClick() {
  const std::string start = ChooserStart(settings_.gen1RootFile, settings_.uploadFolder);
  if (const std::optional<std::string> chosen = dialogs_.ChooseGen1RootKey(this, start)) {
    gen1RootEdit_->setText(QString::fromStdString(*chosen));
  }
}

// A connection string with a password is refused (and kept out of the
// settings): libpq's own means give the password.
void TSettings::AttachArchive(ArchiveSettings& archive) {
  // The handlers below write through archive_, so the ArchiveSettings passed in must outlive this
  // dialog.
  archive_ = &archive;
  // The constructor set this object name on the tab widget; the new page is added after "Действия"
  // and "Терминал".
  auto* tabs = findChild<QTabWidget*>(QStringLiteral("SettingsTabControl"));
  auto* page = new QWidget(tabs);
  page->setObjectName(QStringLiteral("ArchivePage"));
  tabs->addTab(page, QStringLiteral("Архив"));

  auto* save = new QCheckBox(QStringLiteral("Сохранять в архив"), page);
  save->setObjectName(QStringLiteral("ArchiveCheckBox"));
  save->setGeometry(16, 16, 360, 20);
  save->setChecked(archive.save);

  auto* label = new QLabel(QStringLiteral("Архив"), page);
  label->setObjectName(QStringLiteral("ArchiveLocationLabel"));
  label->setGeometry(16, 52, 380, 16);
  auto* edit = new QLineEdit(QString::fromStdString(archive.location), page);
  edit->setObjectName(QStringLiteral("ArchiveLocationEdit"));
  edit->setGeometry(16, 70, 383, 24);
  const std::string defaultFile = DefaultArchiveFile();
  edit->setPlaceholderText(QString::fromStdString("не задан: " + defaultFile));
  edit->setToolTip(QStringLiteral(
      "Файл SQLite или сервер PostgreSQL: postgresql://сервер/база?sslmode=require или "
      "host=... dbname=...; пароль — только в ~/.pgpass, PGPASSFILE или файле служб"));
  label->setBuddy(edit);

  auto* hint = new QLabel(page);
  hint->setObjectName(QStringLiteral("ArchiveLocationHint"));
  hint->setGeometry(16, 100, 383, 112);
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A refusal shows its text plus ". Строка не сохранена" in red. Without one, the style sheet is
  // reset to empty and the general explanation returns.
  auto showHint = [hint](const std::optional<std::string>& refusal) {
    hint->setStyleSheet(refusal ? QStringLiteral("color: #b00000;") : QString());
    hint->setText(QString::fromStdString(
        refusal ? *refusal + ". Строка не сохранена"
                : "Каждая прочитанная карта и каждый открытый файл карты сохраняются в "
                  "архив: файл SQLite или сервер PostgreSQL (postgresql://... или строка "
                  "подключения libpq). Пароль сервера Velomir не хранит."));
  };
  // The hint first reflects the location already stored in the settings.
  showHint(RefusedArchiveSetting(archive.location));
  // The location edit is enabled only while "Сохранять в архив" is checked; both pointers are
  // captured by value.
  auto enable = [edit, save] { edit->setEnabled(save->isChecked()); };
  enable();
  connect(save, &QCheckBox::toggled, this, [this, enable](bool on) {
    archive_->save = on;
    enable();
  });
  // Each edit of the text is trimmed and checked on its own. A refused text changes only the hint,
  // so archive_->location keeps the last accepted value, while every accepted intermediate text is
  // stored as the user types.
  connect(edit, &QLineEdit::textChanged, this, [this, showHint](const QString& text) {
    const std::string location = text.trimmed().toStdString();
    const std::optional<std::string> refusal = RefusedArchiveSetting(location);
    showHint(refusal);
    if (!refusal) archive_->location = location;
  });
}

void TSettings::ShowModal() {
  if (mainWindow_ != nullptr) {
    // frameGeometry includes the main window's title bar, and the dialog's own width and height
    // give the offset. Without a main window the position is left to Qt.
    const QRect outer = mainWindow_->frameGeometry();
    move(outer.center() - QPoint(width() / 2, height() / 2));
  }
  // Blocks until the dialog closes; closing emits the finished signal that startup.cpp listens to.
  exec();
}

}  // namespace velomir
