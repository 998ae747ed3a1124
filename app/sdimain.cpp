#include "app/sdimain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/about.h"
#include "app/analysis_panels.h"
#include "app/archive_page.h"
#include "app/authenticity_form.h"
#include "app/download_form.h"
#include "app/g2_panels.h"
#include "app/grid_model.h"
#include "app/pictures.h"
#include "app/remembered_settings.h"
#include "app/settings_form.h"
#include "archive/saved_folder.h"
#include "ddd/ddd_file.h"
#include "ddd/ddd_file_name.h"
#include "download/authenticity.h"
#include "download/card_file_open.h"
#include "download/card_file_store.h"
#include "download/saved_card.h"
#include "export/tsv_export.h"
#include "report/report_sources.h"
#include "views/card_views.h"
#include "views/holder_panel.h"
#include "views/shown_card_title.h"

namespace velomir {

namespace {

constexpr int kPollIntervalMs = 500;

const char kNoContext[] =
    "Не удалось получить контекст менеджера ресурсов \nприложение будет закрыто";
const char kCriticalError[] = "Критическая ошибка";
const char kSavedCardFolder[] = "Папка с сохранёнными данными карты";
const char kProgramName[] = "Brantor Velomir";

// The path of an imported file as the archive names its source.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

void ProgressRelay::ShowWindow() {
  if (beforeShow) beforeShow();
  if (window != nullptr) window->ShowWindow();
}

void ProgressRelay::HideWindow() {
  if (window != nullptr) window->HideWindow();
}

void ProgressRelay::TreeChanged(const std::vector<ProgressNode>& nodes) {
  if (window != nullptr) window->TreeChanged(nodes);
}

void ProgressRelay::BytesChanged(const ReadProgress& progress) {
  if (window != nullptr) window->BytesChanged(progress);
}

bool ProgressRelay::CancelRequested() { return window != nullptr && window->CancelRequested(); }

TSDIAppForm::TSDIAppForm(const AppServices& services)
    : services_(services),
      pcsc_(services.pcsc, pump_),
      data_(std::make_unique<CardData>()),
      screen_(NewScreen()),
      card_(pcsc_, *data_),
      settings_(DefaultDownloadSettings()),
      display_(screen_, *data_),
      shownDisplay_(display_),
      workflow_(card_, screen_, services.messages, progress_, services.files, settings_,
                shownDisplay_) {
  InstallFontSubstitutes();
  setObjectName(QStringLiteral("SDIAppForm"));
  SetTitle({});
  // The window saves the card download file of a read unless told not to.
  settings_.saveCardFile = true;
  const RememberedSettings remembered = LoadRememberedSettings({settings_, {}, {}, {}, false, {}});
  settings_ = remembered.download;
  archiveSettings_ = remembered.archive;
  lastFolder_ = remembered.lastFolder;
  chosenReader_ = remembered.reader;
  rememberedGeometry_ = remembered.geometry;
  screen_.noCardAsUnknown = remembered.noCardAsUnknown;
  ApplyG2Root();
  setWindowIcon(PictureIcon(QStringLiteral("VELOMIR")));
  QFont systemFont = font();
  systemFont.setPixelSize(13);
  setFont(systemFont);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(kPollIntervalMs);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });

  BuildMenu();
  BuildToolBar();
  auto* central = new QWidget(this);
  auto* pages = new QVBoxLayout(central);
  pages->setContentsMargins(0, 0, 0, 0);
  pages->setSpacing(0);
  pages->addWidget(BuildCardPage());
  pages->addWidget(BuildDataPage());
  archivePage_ = new ArchivePage(this, *this);
  archivePage_->hide();
  pages->addWidget(archivePage_);
  setCentralWidget(central);
  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar"));
  setStatusBar(status);
  authenticityButton_ = new QToolButton(status);
  authenticityButton_->setObjectName(QStringLiteral("AuthenticityButton"));
  authenticityButton_->setAutoRaise(true);
  authenticityButton_->setToolTip(QStringLiteral("Подлинность данных"));
  connect(authenticityButton_, &QToolButton::clicked, this, [this] { FileAuthenticityClick(); });
  archiveStatus_ = new QLabel(status);
  archiveStatus_->setObjectName(QStringLiteral("ArchiveStatusLabel"));
  status->addWidget(archiveStatus_, 1);
  cardExpiredLabel_ = new QLabel(status);
  cardExpiredLabel_->setObjectName(QStringLiteral("CardExpiredLabel"));
  cardExpiredLabel_->hide();
  status->addPermanentWidget(cardExpiredLabel_);
  status->addPermanentWidget(authenticityButton_);
  authenticityForm_ = new TAuthenticityForm(this);
  InstallGridClicks();

  // The client area (below the menu) is 996 x 753.
  resize(996, 753 + menuBar()->sizeHint().height());
  progress_.beforeShow = [this] { Mirror(); };
  ShowAuthenticity();
  FormCreate();
}

TSDIAppForm::~TSDIAppForm() = default;

void TSDIAppForm::AttachWindows(TAboutBox* about, TDwlForm* download, TSettings* settings) {
  about_ = about;
  download_ = download;
  settingsForm_ = settings;
  progress_.window = download;
}

void TSDIAppForm::FormCreate() {
  timer_->start();
  LoadHolderIcons();
  // The header row of StringGrid1 and the items of ComboBox1 come with the
  // new screen model.
  if (card_.OpenContext() != kScardSuccess) {
    timer_->stop();
    services_.messages.Show(Message{kNoContext, kCriticalError, MessageIcon::Error});
    exitStatus_ = 1;
    return;
  }
  workflow_.FillReaderList();
  // The reader chosen in an earlier run, when it is attached.
  if (!chosenReader_.empty() && card_.SelectReader(chosenReader_)) {
    screen_.ComboBox2.current = card_.connection().selectedReader;
  }
  Mirror();
}

void TSDIAppForm::Remember() {
  StoreRememberedSettings({settings_, lastFolder_, chosenReader_, saveGeometry(),
                           screen_.noCardAsUnknown, archiveSettings_});
}

std::string TSDIAppForm::StartFolder() const {
  return lastFolder_.empty() ? settings_.uploadFolder : lastFolder_;
}

void TSDIAppForm::SetTitle(const std::string& shown) {
  const QString name = QString::fromLatin1(kProgramName);
  setWindowTitle(shown.empty() ? name
                               : name + QStringLiteral(" - ") + QString::fromStdString(shown));
}

void TSDIAppForm::FormClose() {
  if (contextReleased_ || ending()) return;
  card_.CloseContext();
  contextReleased_ = true;
}

void TSDIAppForm::closeEvent(QCloseEvent* event) {
  // A read in progress is not cut off by the close box.
  if (reading_) {
    event->ignore();
    return;
  }
  FormClose();
  if (!ending()) Remember();
  event->accept();
  for (QWidget* window :
       std::initializer_list<QWidget*>{about_, download_, settingsForm_, authenticityForm_}) {
    if (window != nullptr) window->hide();
  }
  QCoreApplication::quit();
}

void TSDIAppForm::ComboBox2DropDown() {
  if (reading_) return;
  workflow_.FillReaderList();
  Mirror();
}

void TSDIAppForm::ReaderChosen(int index) {
  const ComboBox& readers = screen_.ComboBox2;
  if (index < 0 || index >= static_cast<int>(readers.items.size())) return;
  if (card_.SelectReader(readers.items[index])) {
    screen_.ComboBox2.current = index;
    chosenReader_ = readers.items[index];
    Remember();
  }
  Mirror();
}

void TSDIAppForm::TabControl1Change() {
  velomir::TabControl1Change(screen_, *data_);
  Mirror();
}

void TSDIAppForm::Timer1Timer() {
  if (reading_) return;
  workflow_.PollCardPresence();
  Mirror();
}

void TSDIAppForm::ToolConnectButtonClick() {
  workflow_.ConnectToCard();
  Mirror();
}

void TSDIAppForm::CutItemClick() { ToolConnectButtonClick(); }

void TSDIAppForm::ToolButton1Click() {
  workflow_.DisconnectFromCard();
  Mirror();
}

void TSDIAppForm::CopyItemClick() { ToolButton1Click(); }

void TSDIAppForm::ToolButton2Click() { RunRead(); }

void TSDIAppForm::PasteItemClick() { RunRead(); }

// The read keeps the GUI thread until it ends; meanwhile the windows are
// repainted, user input is dropped (but for the download window and its
// "Отмена") and the presence poll waits.
//
// A read that shows no card (no card in the reader, a failed or cancelled
// read) leaves the card shown before it as it was: its holder, tables,
// title and status line, beside the message that says why nothing was
// read. Nothing of the earlier card is lost to a read that did not happen,
// and nothing shown mixes two cards.
void TSDIAppForm::RunRead() {
  if (reading_) return;
  reading_ = true;
  timer_->stop();
  pcsc_.active = true;
  {
    InputBlocker blocker(download_);
    if (download_ != nullptr) download_->BeginRead();
    shownDisplay_.shown = false;
    const CardData dataShown = *data_;
    const Screen screenShown = screen_;
    workflow_.ReadCommand();
    if (download_ != nullptr) download_->EndRead();
    if (shownDisplay_.shown) {
      LeaveArchivePage();
      SetTitle(ShownCardTitle(screen_));
      shownDownload_.reset();
      if (workflow_.signatures()) {
        shownDownload_ = ShownDownload{workflow_.cardDownload(), *workflow_.signatures(),
                                       DddFileNameOf(*data_, workflow_.downloadTime())};
      }
      reportSource_.reset();
      archiveStatus_->clear();
      if (workflow_.signatures()) {
        const std::string file = WriteDddFile(workflow_.cardDownload());
        reportSource_ =
            report::ReadSource(*data_, card_.SelectedReaderName(), workflow_.storedCardFile(), file,
                               workflow_.downloadTime(), *workflow_.signatures());
        // The download time of a read is the time of the read.
        FillArchive(file, archive::Source{archive::Source::Kind::Read, card_.SelectedReaderName(),
                                          workflow_.downloadTime()});
      }
    } else {
      *data_ = dataShown;
      KeepCardShown(screenShown, screen_);
    }
    ShowAuthenticity();
    Mirror();
    repaint();
    pcsc_.active = false;
  }
  reading_ = false;
  timer_->start();
}

void TSDIAppForm::ToolButton4Click() {
  LeaveArchivePage();
  screen_.visible.Panel5 = false;
  screen_.visible.Panel1 = true;
  Mirror();
}

void TSDIAppForm::ToolButton5Click() {
  LeaveArchivePage();
  screen_.visible.Panel1 = false;
  screen_.visible.Panel5 = true;
  Mirror();
}

void TSDIAppForm::ToolButton6Click() {
  if (settingsForm_ == nullptr) return;
  const std::string g2Root = settings_.g2RootFile;
  const std::string gen1Root = settings_.gen1RootFile;
  settingsForm_->ShowModal();
  if (settings_.g2RootFile != g2Root || settings_.gen1RootFile != gen1Root) ApplyG2Root();
  Remember();
}

// The roots of the settings (gen1 key; gen2 root or link certificate
// beside the built-in gen2 root), read whenever one is set anew; the card
// file shown is verified again against them. A file that is neither leaves
// the built-in gen2 root alone, and says so.
void TSDIAppForm::ApplyG2Root() {
  constexpr std::size_t kLargestRootFile = 1024;
  TrustRoots roots = trustRoots_;
  roots.gen2 = TrustRoots().gen2;  // the built-in gen2 root, and the setting's file after it
  roots.g2Links.clear();
  // The gen1 root key of the settings; when it is cleared, or the file is
  // not a key, the built-in one again.
  if (gen1FromSettings_) roots.gen1 = EuropeanRootKey();
  gen1FromSettings_ = false;
  if (const std::string& gen1Path = settings_.gen1RootFile; !gen1Path.empty()) {
    roots.gen1 = EuropeanRootKey();
    const auto bytes = services_.files.ReadWhole(gen1Path, kLargestRootFile);
    const auto key =
        bytes ? ParseEuropeanPublicKey(Bytes(bytes->data(), bytes->size())) : std::nullopt;
    if (key) {
      roots.gen1 = *key;
      gen1FromSettings_ = true;
    } else {
      services_.messages.Show(
          Message{"Файл " + gen1Path +
                      " не является открытым ключом первого поколения (144 байта): подписи первого "
                      "поколения проверяются встроенным ключом ЕС",
                  "Ошибка", MessageIcon::Error});
    }
  }
  const std::string& path = settings_.g2RootFile;
  // A root certificate or a link certificate to a later root; either joins
  // the built-in root.
  if (!path.empty()) {
    const auto bytes = services_.files.ReadWhole(path, kLargestRootFile);
    TrustRoots added = roots;
    const std::optional<TrustFile> kind =
        bytes ? AddTrustFile(added, Bytes(bytes->data(), bytes->size())) : std::nullopt;
    if (kind == TrustFile::G2Root || kind == TrustFile::G2Link) {
      roots = std::move(added);
    } else {
      services_.messages.Show(Message{
          "Файл " + path +
              " не является корневым сертификатом или сертификатом связи второго поколения: "
              "подписи второго поколения проверяются встроенным корневым сертификатом ЕС",
          "Ошибка", MessageIcon::Error});
    }
  }
  SetTrustRoot(roots);
  if (shownDownload_) {
    shownDownload_->signatures = VerifyCardFile(shownDownload_->download, trustRoots_);
    ShowAuthenticity();
  }
}

void TSDIAppForm::FileNew1Execute() { ToolButton6Click(); }

// A saved card or a card download file replaces the card data and the
// screen as a read would; anything else leaves both as they were.
void TSDIAppForm::FileOpenSavedItemClick() {
  if (reading_) return;
  const std::optional<std::string> chosen =
      services_.dialogs.ChooseCardToOpen(this, kSavedCardFolder, StartFolder());
  if (!chosen) return;
  bool opened = false;
  if (services_.files.KindOf(*chosen) == EntryKind::RegularFile) {
    opened = OpenCardFile(*chosen);
  } else {
    const std::optional<Message> failure =
        OpenSavedCard(services_.files, *chosen, *data_, screen_, display_);
    if (failure) services_.messages.Show(*failure);
    opened = !failure;
    if (opened) {
      shownDownload_.reset();
      reportSource_ = report::FolderSource(*data_, *chosen);
      archiveStatus_->clear();
      // A saved folder of a driver or workshop card goes in as the archive
      // keeps such folders: a download without signatures.
      if (std::optional<CardDownload> folder =
              archive::DownloadOfSavedFolder(services_.files, *chosen)) {
        FillArchive(WriteDddFile(*folder),
                    archive::Source{archive::Source::Kind::Import, AbsolutePath(*chosen), Now()});
      }
    }
  }
  if (opened) {
    LeaveArchivePage();
    SetTitle(*chosen);
    // The next chooser starts beside the card folder or file, where its
    // siblings are.
    lastFolder_ = FolderOfPath(*chosen);
    Remember();
    ShowAuthenticity();
  }
  Mirror();
}

bool TSDIAppForm::OpenCardFile(const std::string& path) {
  auto opened = OpenCardDownloadFile(services_.files, path, trustRoots_, *data_, screen_, display_);
  if (const Message* failure = std::get_if<Message>(&opened)) {
    services_.messages.Show(*failure);
    return false;
  }
  OpenedCardFile& file = std::get<OpenedCardFile>(opened);
  for (const Message& note : file.notes) services_.messages.Show(note);
  reportSource_ = report::FileSource(*data_, path, file.fileBytes, file.signatures);
  archiveStatus_->clear();
  FillArchive(std::string(file.fileBytes.begin(), file.fileBytes.end()),
              archive::Source{archive::Source::Kind::Import, AbsolutePath(path), Now()});
  const std::size_t slash = path.rfind('/');
  shownDownload_ = ShownDownload{std::move(file.download), std::move(file.signatures),
                                 slash == std::string::npos ? path : path.substr(slash + 1)};
  return true;
}

void TSDIAppForm::FillArchive(const std::string& file, archive::Source source) {
  if (!archiveSettings_.save) return;
  source.at = source.at != 0 ? source.at : Now();
  const FillOutcome outcome = velomir::FillArchive(
      archiveSettings_, Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()), source,
      trustRoots_, Now());
  archiveStatus_->setText(QString::fromStdString(outcome.status));
  archiveStatus_->setStyleSheet(outcome.failed || outcome.overdue
                                    ? QStringLiteral("color: %1;").arg(kOverdueColour)
                                    : QString());
  if (outcome.failure) services_.messages.Show(*outcome.failure);
}

void TSDIAppForm::ToolArchiveButtonClick() {
  if (reading_) return;
  archivePage_->Refresh();
  archivePage_->show();
  MirrorVisibility();
}

void TSDIAppForm::LeaveArchivePage() {
  if (archivePage_->isHidden()) return;
  archivePage_->hide();
  MirrorVisibility();  // the page the screen model shows comes back
}

bool TSDIAppForm::OpenArchivedDownload(const std::vector<uint8_t>& file, const std::string& name,
                                       const report::Source& source) {
  if (reading_) return false;
  auto opened = OpenCardDownloadBytes(Bytes(file.data(), file.size()), name, trustRoots_, *data_,
                                      screen_, display_);
  if (const Message* failure = std::get_if<Message>(&opened)) {
    services_.messages.Show(*failure);
    return false;
  }
  OpenedCardFile& shown = std::get<OpenedCardFile>(opened);
  for (const Message& note : shown.notes) services_.messages.Show(note);
  reportSource_ = source;
  reportSource_->signatures = shown.signatures;
  shownDownload_ = ShownDownload{
      std::move(shown.download), std::move(shown.signatures),
      source.fileName.empty() ? DddFileNameOf(*data_, source.downloadTime) : source.fileName};
  // Already in the archive: nothing is stored again.
  archiveStatus_->setText(QString::fromStdString("Из архива: " + name));
  archiveStatus_->setStyleSheet(QString());
  LeaveArchivePage();
  SetTitle(name);
  ShowAuthenticity();
  ToolButton4Click();
  return true;
}

void TSDIAppForm::SetTrustRoot(const TrustRoots& roots) {
  trustRoots_ = roots;
  workflow_.SetTrustRoot(roots);
}

void TSDIAppForm::ShowAuthenticity() {
  const bool shown = shownDownload_.has_value();
  for (const char* name : {"FileSaveCardFileItem", "FileAuthenticityItem"}) {
    if (auto* action = findChild<QAction*>(QString::fromLatin1(name))) action->setEnabled(shown);
  }
  const bool reported = ShownReport().has_value();
  for (const char* name : {"FilePrintReportItem", "FileSaveReportItem", "FilePrintProtocolItem",
                           "FileSaveProtocolItem"}) {
    if (auto* action = findChild<QAction*>(QString::fromLatin1(name))) action->setEnabled(reported);
  }
  authenticityButton_->setVisible(shown);
  // A card past its end of validity at its download is marked on the card
  // page and in the status line.
  const bool expired = shown && shownDownload_->signatures.cardExpired;
  MarkCardExpiry(screen_, expired);
  MirrorHolderPanel();
  cardExpiredLabel_->setVisible(expired);
  if (!shown) {
    authenticityForm_->hide();
    return;
  }
  const Authenticity authenticity =
      AuthenticityOf(shownDownload_->signatures, shownDownload_->download.cardType);
  authenticityButton_->setText(QString::fromStdString(authenticity.summary.text));
  authenticityButton_->setStyleSheet(
      QStringLiteral("color: %1;").arg(ColourOf(authenticity.summary.colour).name()));
  cardExpiredLabel_->setText(QString::fromStdString(authenticity.cardExpiry.text));
  cardExpiredLabel_->setStyleSheet(
      QStringLiteral("color: %1;").arg(ColourOf(authenticity.cardExpiry.colour).name()));
  authenticityForm_->Show(authenticity);
}

void TSDIAppForm::FileAuthenticityClick() {
  if (reading_ || !shownDownload_) return;
  authenticityForm_->ShowWindow();
}

// The dialog asks before replacing an existing file, so the write may
// replace it; a file that may not be written keeps its message.
void TSDIAppForm::FileSaveCardFileClick() {
  if (reading_ || !shownDownload_) return;
  const std::optional<std::string> path =
      services_.dialogs.SaveCardFileName(this, StartFolder(), shownDownload_->suggestedName);
  if (!path) return;
  if (auto failure =
          WriteCardFile(services_.files, *path, shownDownload_->download, ExistingFile::Replace)) {
    services_.messages.Show(*failure);
    return;
  }
  lastFolder_ = FolderOfPath(*path);
  Remember();
}

void TSDIAppForm::FileExit1Execute() { close(); }

void TSDIAppForm::Help1Click() {
  if (about_ != nullptr) about_->ShowAbout();
}

// The save dialog asks before replacing the chosen name; the export asks
// again when it writes the name with ".xls" appended.
void TSDIAppForm::ToolBut_Save2Excel_Click() {
  std::string chosen;
  auto askFileName = [this, &chosen](bool textOffered) {
    std::optional<ExportChoice> choice =
        services_.dialogs.SaveFileName(this, textOffered, StartFolder());
    if (choice) chosen = choice->name;
    return choice;
  };
  auto confirmReplace = [this](const std::string& path) {
    return services_.dialogs.ConfirmReplace(this, path);
  };
  if (velomir::ToolBut_Save2Excel_Click(screen_, *data_, services_.messages, services_.files,
                                        askFileName, confirmReplace)) {
    lastFolder_ = FolderOfPath(chosen);
    Remember();
  }
  Mirror();
}

}  // namespace velomir
