/*
 * Runs the depot terminal window, which reads each inserted card with no click. The constructor
 * builds the card stack in member order: a PC/SC wrapper that pumps events, the card data, the
 * screen, the card access, the displays and the read workflow. It then opens the PC/SC context and
 * starts a poll timer. Each tick follows the readers and card presence, and the first tick that
 * sees an unhandled card runs one cycle. The cycle reads through ReadWorkflow with input blocked,
 * archives and summarises the download, and hands the outcome to TerminalPanel. Messages and
 * progress reach the panel through the nested sinks, never through windows.
 */
#include "app/terminal_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/pictures.h"
#include "app/remembered_settings.h"
#include "app/terminal_panel.h"
#include "ddd/public_keys.h"

namespace velomir {

namespace {

// The poll period in milliseconds, so a card put in is noticed about half a second later.
constexpr int kPollIntervalMs = 500;
// The byte limit given to ReadWhole for each root file named in the settings.
constexpr std::size_t kLargestRootFile = 1024;

const char kNoContext[] =
    "Не удалось получить контекст менеджера ресурсов: карты не могут быть прочитаны";

}  // namespace

// saveCardFile is switched on in the defaults that LoadRememberedSettings receives, and the other
// three parts of its argument are left empty.
TerminalOptions RememberedTerminalOptions() {
  DownloadSettings defaults = DefaultDownloadSettings();
  defaults.saveCardFile = true;  // as the main window
  const RememberedSettings remembered = LoadRememberedSettings({defaults, {}, {}, {}});
  TerminalOptions options;
  options.download = remembered.download;
  options.reader = remembered.reader;
  options.summary.analysis.noCardAsUnknown = remembered.noCardAsUnknown;
  // The window's setting "Архив"; a setting that names no archive leaves
  // the location empty, and the panel says the archive cannot be opened.
  options.archive = ArchiveLocationOf(remembered.archive).value_or(archive::Location{});
  return options;
}

// The tree is scanned from its end, so the last pending node names the file. If nothing is
// pending, file_ keeps its earlier name. The failed list is rebuilt on every call, so it holds
// only the crosses of the latest tree.
void TTerminalForm::Progress::TreeChanged(const std::vector<ProgressNode>& nodes) {
  // The file being read is the last one still pending.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    if (node->image == kImagePending) {
      file_ = node->text;
      break;
    }
  }
  failed.clear();
  for (const ProgressNode& node : nodes) {
    if (node.image == kImageFailed) failed.push_back(node.text);
  }
}

void TTerminalForm::Progress::BytesChanged(const ReadProgress& progress) {
  // The read holds the GUI thread, so the pump is what lets the panel repaint between byte
  // updates.
  form_.panel_->ShowProgress(file_, BytesReadText(progress));
  form_.pump_.Pump();
}

// If the context cannot be opened, the constructor returns before the timer starts and sets
// exitStatus_ to 1, which makes ending() true.
TTerminalForm::TTerminalForm(const AppServices& services, TerminalOptions options)
    : services_(services),
      options_(std::move(options)),
      pcsc_(services.pcsc, pump_),
      data_(std::make_unique<CardData>()),
      screen_(NewScreen()),
      card_(pcsc_, *data_),
      display_(screen_, *data_),
      workflow_(card_, screen_, messages_, progress_, services.files, options_.download,
                shownDisplay_) {
  InstallFontSubstitutes();
  setObjectName(QStringLiteral("TerminalForm"));
  setWindowTitle(QStringLiteral("Brantor Velomir - Автоматическая выгрузка"));
  setWindowIcon(PictureIcon(QStringLiteral("VELOMIR")));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  panel_ = new TerminalPanel(this);
  layout->addWidget(panel_, 1);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(40, 0, 40, 16);
  bar->addStretch(1);
  leaveButton_ = new QPushButton(QStringLiteral("Обычный режим"), this);
  leaveButton_->setObjectName(QStringLiteral("TerminalLeaveButton"));
  leaveButton_->setFont(Tahoma(16));
  leaveButton_->setFocusPolicy(Qt::NoFocus);
  leaveButton_->hide();
  // Clicks are ignored while a read runs, and also while no leave action is set.
  connect(leaveButton_, &QPushButton::clicked, this, [this] {
    if (!reading_ && leave_) leave_();
  });
  bar->addWidget(leaveButton_);
  layout->addLayout(bar);
  resize(1280, 800);
  screen_.noCardAsUnknown = options_.summary.analysis.noCardAsUnknown;
  // This runs before the context is opened, so the root-file notes exist even when no read
  // follows.
  ApplyRootFiles();

  // The timer is created before the context check that may return early, so Stop and the
  // destructor can always stop it.
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TerminalTimer"));
  timer_->setInterval(kPollIntervalMs);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  if (card_.OpenContext() != kScardSuccess) {
    panel_->ShowFailure(kNoContext, {});
    exitStatus_ = 1;
    return;
  }
  contextOpen_ = true;
  workflow_.FillReaderList();
  // With no reader named, the workflow's own choice after FillReaderList stands.
  if (!options_.reader.empty()) card_.SelectReader(options_.reader);
  ShowWaiting();
  timer_->start();
}

TTerminalForm::~TTerminalForm() { Stop(); }

void TTerminalForm::SetLeave(std::function<void()> leave) {
  leave_ = std::move(leave);
  // Passing an empty function hides the button again.
  leaveButton_->setVisible(static_cast<bool>(leave_));
}

void TTerminalForm::Stop() {
  timer_->stop();
  // Clearing contextOpen_ makes a second Stop harmless. closeEvent and then the destructor both
  // call it.
  if (contextOpen_) card_.CloseContext();
  contextOpen_ = false;
}

// The roots of the settings' files, as the main window takes them: a gen1
// root key, and a gen2 root or link certificate beside the built-in gen2
// root. A file that is neither is named on the panel with every read.
void TTerminalForm::ApplyRootFiles() {
  TrustRoots roots;
  auto read = [this](const std::string& path) {
    const auto bytes = services_.files.ReadWhole(path, kLargestRootFile);
    // A file that cannot be read gives no bytes, so it fails the parse below and earns a note
    // instead of stopping the window.
    return bytes ? *bytes : std::vector<uint8_t>();
  };
  if (const std::string& path = options_.download.gen1RootFile; !path.empty()) {
    const std::vector<uint8_t> bytes = read(path);
    if (auto key = ParseEuropeanPublicKey(Bytes(bytes.data(), bytes.size()))) {
      roots.gen1 = *key;
    } else {
      rootNotes_.push_back(Message{"Файл " + path +
                                       " не является открытым ключом первого поколения (144 "
                                       "байта): подписи первого поколения проверяются встроенным "
                                       "ключом ЕС",
                                   "Ошибка", MessageIcon::Error});
    }
  }
  if (const std::string& path = options_.download.g2RootFile; !path.empty()) {
    const std::vector<uint8_t> bytes = read(path);
    // The gen2 file is added to a copy, so a rejected file leaves the gen1 result untouched. A
    // kind other than root or link is rejected even when AddTrustFile accepted it.
    TrustRoots added = roots;
    const std::optional<TrustFile> kind = AddTrustFile(added, Bytes(bytes.data(), bytes.size()));
    if (kind == TrustFile::G2Root || kind == TrustFile::G2Link) {
      roots = std::move(added);
    } else {
      rootNotes_.push_back(Message{
          "Файл " + path +
              " не является корневым сертификатом или сертификатом связи второго поколения: "
              "подписи второго поколения проверяются встроенным корневым сертификатом ЕС",
          "Ошибка", MessageIcon::Error});
    }
  }
  // This is called even when no file is named, so the workflow always receives the roots held
  // here.
  SetTrustRoot(roots);
}

void TTerminalForm::SetTrustRoot(const TrustRoots& roots) {
  trustRoots_ = roots;
  workflow_.SetTrustRoot(roots);
}

void TTerminalForm::ShowWaiting() {
  // An empty reader name makes the panel say that no reader was found.
  const CardConnection& connection = card_.connection();
  panel_->ShowWaiting(connection.readerList.empty() ? std::string() : card_.SelectedReaderName());
}

// handled_ makes each inserted card read once. Take ticks absent, present, present, absent: the
// second tick runs the cycle, the third returns at once, and the fourth shows the waiting panel
// and clears handled_.
void TTerminalForm::Timer1Timer() {
  if (reading_ || !contextOpen_) return;
  // A reader plugged in after the start is taken up.
  if (card_.connection().readerList.empty()) {
    workflow_.FillReaderList();
    if (!card_.connection().readerList.empty()) {
      if (!options_.reader.empty()) card_.SelectReader(options_.reader);
      ShowWaiting();
    }
    // When a reader has just appeared, the same tick goes on to poll for a card.
    if (card_.connection().readerList.empty()) return;
  }
  workflow_.PollCardPresence();
  if (!card_.connection().cardPresent) {
    if (handled_) ShowWaiting();
    handled_ = false;
    return;
  }
  if (handled_) return;
  handled_ = true;
  RunCycle();
}

// The read keeps the GUI thread as in the main window: the panel is
// repainted as the bytes come, user input waits.
void TTerminalForm::RunCycle() {
  // reading_ and the stopped timer keep the pumped events from starting a second cycle or closing
  // the window mid-read.
  reading_ = true;
  timer_->stop();
  ++cycles_;
  // The summary is cleared first, so a read that gives nothing to archive leaves summary() empty.
  summary_.reset();
  // The root-file notes are replayed at the head of every cycle's messages.
  messages_.shown = rootNotes_;
  progress_.Reset();
  // The flag is cleared so that only this read can set it, and the three branches below are chosen
  // by it.
  shownDisplay_.shown = false;
  const std::string reader = card_.SelectedReaderName();
  panel_->ShowReading(reader);
  // The reading headline must paint before the blocking read begins.
  pump_.PumpNow();
  pcsc_.active = true;
  {
    // The blocker lives only for the read, so input returns before the panel shows the outcome.
    InputBlocker blocker;
    workflow_.ReadCommand();
  }
  pcsc_.active = false;
  if (shownDisplay_.shown && workflow_.signatures()) {
    const archive::Source source{archive::Source::Kind::Read, reader, workflow_.downloadTime()};
    summary_ =
        archive::SummariseRead(options_.archive, workflow_.cardDownload(), *workflow_.signatures(),
                               source, trustRoots_, options_.summary);
    panel_->ShowSummary(*summary_, messages_.shown);
  } else if (shownDisplay_.shown) {
    panel_->ShowFailure(
        "Выгрузка не сохранена в архив: в архиве хранятся выгрузки карт водителя и мастерской",
        messages_.shown);
  } else {
    // What the download window would show with its crosses.
    std::string failed;
    // The names are joined with ", ". For failed files A and B this gives "A, B", and with none
    // the message is skipped.
    for (const std::string& file : progress_.failed) failed += (failed.empty() ? "" : ", ") + file;
    if (!failed.empty()) {
      messages_.shown.push_back(
          Message{"Не прочитаны файлы: " + failed, "Ошибка", MessageIcon::Error});
    }
    panel_->ShowFailure("Карта не прочитана: извлеките её и вставьте снова", messages_.shown);
  }
  reading_ = false;
  // handled_ stays true, so the same card is not read again until it is taken out.
  timer_->start();
}

void TTerminalForm::closeEvent(QCloseEvent* event) {
  // A read in progress is not cut off by the close box.
  if (reading_) {
    event->ignore();
    return;
  }
  Stop();
  event->accept();
  // Closing the terminal ends the whole application, not just this window.
  QCoreApplication::quit();
}

}  // namespace velomir
