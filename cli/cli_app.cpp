#include "cli/cli_app.h"

#include <signal.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "cli/archive_command.h"
#include "cli/recording_sinks.h"
#include "cli/report_command.h"
#include "cli/screen_json.h"
#include "ddd/ddd_file.h"
#include "ddd/signature_notices.h"
#include "download/card_file_open.h"
#include "download/card_file_store.h"
#include "download/read_workflow.h"
#include "download/saved_card.h"
#include "export/tsv_export.h"
#include "export/workbook.h"
#include "model/encodings.h"
#include "views/card_views.h"
#include "views/verdict_words.h"

namespace velomir {

namespace {

// The version of the build (the project's version in CMake).
constexpr char kVelomirVersion[] = VELOMIR_VERSION;

const char kUsage[] =
    "usage: velomir-cli readers\n"
    "       velomir-cli read [--reader NAME] [--save-raw DIR] [--ddd FILE | --ddd-dir DIR]\n"
    "                        [--trust-root FILE] [--no-card rest|unknown]\n"
    "                        [--no-card-update] [--archive URL_OR_FILE]\n"
    "                        [--export FILE] [--screen FILE]\n"
    "                        [--report FILE [--from DATE] [--to DATE]] [--protocol FILE]\n"
    "       velomir-cli open DIR|FILE [--trust-root FILE] [--no-card rest|unknown]\n"
    "                        [--export FILE] [--screen FILE]\n"
    "                        [--report FILE [--from DATE] [--to DATE]] [--protocol FILE]\n"
    "       velomir-cli archive SUBCOMMAND [--archive URL_OR_FILE] [--json] ...\n"
    "%s"
    "       velomir-cli --help | --version\n";

const char kHelp[] =
    "\n"
    "  readers           list the PC/SC readers\n"
    "  read              read the card in the reader (default: the first reader)\n"
    "  open DIR|FILE     show a folder of saved EF_<name>.bin files or a card file (.ddd)\n"
    "  --reader NAME     the reader to read from\n"
    "  --save-raw DIR    save every file of a driver or workshop card under DIR/<card number>/\n"
    "  --ddd FILE        write the card download file (.ddd) of a driver or workshop card\n"
    "  --ddd-dir DIR     the same into DIR, named "
    "C_YYYYMMDD_HHMM_<initial>_<surname>_<number>.DDD\n"
    "  --trust-root FILE verify signatures with this root key (144 bytes) for the built-in one,\n"
    "                    or gen2 signatures also with this gen2 root or link certificate\n"
    "                    (the ERCA Gen2 (1) root is built in); once for each\n"
    "  --no-card rest|unknown\n"
    "                    the driving- and rest-time check counts time without the card\n"
    "                    (not entered by hand) as rest (the default) or as unknown\n"
    "  --no-card-update  leave the card as it is: without it, a whole read of a driver or\n"
    "                    workshop card verified valid marks the card as downloaded\n"
    "  --export FILE     write the export: a workbook when FILE ends in .xlsx,\n"
    "                    else the tab-separated text\n"
    "  --screen FILE     write the screen model as JSON\n"
    "  --report FILE     write the period report (PDF/A-1b) of a driver or workshop card\n"
    "  --from DATE       the report's first day, YYYY-MM-DD (UTC; default: the card's first)\n"
    "  --to DATE         the report's last day (default: the card's last)\n"
    "  --protocol FILE   write the download protocol (PDF/A-1b)\n"
    "                    (an output FILE of - is the standard output, for one of them)\n"
    "%s"
    "  -h, --help        show this help\n"
    "  --version         show the version\n"
    "\n"
    "Messages go to the error stream as \"Title: text\". Exit status: 0 success,\n"
    "1 failure, 2 usage error (also an output that is an input or another output).\n";

// An output file named "-" is the standard output.
const std::string kStandardOutput = "-";

bool WriteToStandardOutput(std::ostream& out, const std::string& bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

struct Options {
  std::string command;
  std::string folder;  // open DIR
  std::optional<std::string> reader;
  std::optional<std::string> saveRaw;
  std::optional<std::string> exportFile;
  std::optional<std::string> screenFile;
  std::optional<std::string> dddFile;
  std::optional<std::string> dddDir;
  std::optional<std::string> archive;   // read --archive
  std::vector<std::string> trustRoots;  // --trust-root, once for each generation
  bool noCardAsUnknown = false;         // --no-card unknown
  bool noCardUpdate = false;            // read --no-card-update
  ReportRequest reports;                // --report, --protocol, --from, --to
};

// The options, or the usage error that names what was wrong.
struct Parsed {
  std::optional<Options> options;
  std::string error;
};

Parsed UsageError(std::string error) { return Parsed{std::nullopt, std::move(error)}; }

bool IsOption(const std::string& arg) { return arg.rfind("-", 0) == 0 && arg.size() > 1; }

// Where a path leads, to tell two names of one file apart: the device and
// inode of what exists, else the absolute path with ".", ".." and the
// links of its existing part resolved.
struct PathIdentity {
  bool exists = false;
  std::uintmax_t device = 0;
  std::uintmax_t inode = 0;
  std::string path;
  bool operator==(const PathIdentity& other) const {
    if (exists != other.exists) return false;
    return exists ? device == other.device && inode == other.inode : path == other.path;
  }
};

PathIdentity IdentityOf(const std::string& path) {
  PathIdentity identity;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
  }
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  std::filesystem::path normal = std::filesystem::weakly_canonical(absolute, error);
  identity.path = (error ? absolute.lexically_normal() : normal).string();
  return identity;
}

// The card files of a saved folder that `open` reads: every EF_ file in
// it and in its subfolder G2.
std::vector<std::string> SavedCardFilesOf(const std::string& folder) {
  std::vector<std::string> files;
  for (const std::string& sub : {std::string(), std::string("/G2")}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder + sub, error)) {
      if (entry.path().filename().string().rfind("EF_", 0) == 0) {
        files.push_back(entry.path().string());
      }
    }
  }
  return files;
}

// An output that is one of the command's inputs (the card file or folder
// opened, its card files, a trust root) or another of its outputs would
// destroy what the command reads or what it writes: refused before
// anything is read. "-" is the standard output, which one output at most
// may take; a folder option cannot be it.
std::optional<std::string> RefusedOutput(const Options& o) {
  struct Named {
    std::string option;
    std::string path;
  };
  std::vector<Named> outputs;
  for (const auto& [option, value] :
       {std::pair{"--export", &o.exportFile}, std::pair{"--screen", &o.screenFile},
        std::pair{"--ddd", &o.dddFile}, std::pair{"--save-raw", &o.saveRaw},
        std::pair{"--ddd-dir", &o.dddDir}, std::pair{"--report", &o.reports.report},
        std::pair{"--protocol", &o.reports.protocol}}) {
    if (*value) outputs.push_back({option, **value});
  }
  std::vector<Named> inputs;
  if (!o.folder.empty()) {
    inputs.push_back({"открываемый файл или папка", o.folder});
    for (const std::string& file : SavedCardFilesOf(o.folder)) {
      inputs.push_back({"файл открываемой карты", file});
    }
  }
  for (const std::string& root : o.trustRoots) inputs.push_back({"--trust-root", root});

  const Named* standardOutput = nullptr;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const Named& output = outputs[i];
    if (output.path == kStandardOutput) {
      if (output.option == "--save-raw" || output.option == "--ddd-dir") {
        return output.option + " -: стандартный вывод не может быть папкой";
      }
      if (standardOutput) {
        return standardOutput->option + " - и " + output.option +
               " -: в стандартный вывод пишется только один вывод";
      }
      standardOutput = &output;
      continue;
    }
    const PathIdentity identity = IdentityOf(output.path);
    for (const Named& input : inputs) {
      if (input.path != kStandardOutput && IdentityOf(input.path) == identity) {
        return output.option + " " + output.path + ": это входной файл (" + input.option +
               "), он не будет перезаписан";
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (outputs[j].path != kStandardOutput && IdentityOf(outputs[j].path) == identity) {
        return output.option + " " + output.path + ": тот же файл, что и " + outputs[j].option;
      }
    }
  }
  return std::nullopt;
}

Parsed ParseOptions(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("не указана команда");
  Options o;
  o.command = args[0];
  std::size_t i = 1;
  if (o.command == "archive") return Parsed{o, {}};  // parsed by the archive command
  if (o.command == "readers") {
    if (args.size() == 1) return Parsed{o, {}};
    return UsageError("команда readers не принимает аргументов: " + args[1]);
  }
  if (o.command == "open") {
    if (args.size() < 2 || IsOption(args[1]))
      return UsageError("команде open нужна папка или файл карты");
    o.folder = args[1];
    i = 2;
  } else if (o.command != "read") {
    return UsageError((IsOption(o.command) ? "неизвестный параметр: " : "неизвестная команда: ") +
                      o.command);
  }
  for (; i < args.size(); i += 2) {
    const std::string& flag = args[i];
    std::optional<std::string>* target = nullptr;
    if (flag == "--export") {
      target = &o.exportFile;
    } else if (flag == "--screen") {
      target = &o.screenFile;
    } else if (flag == "--reader" && o.command == "read") {
      target = &o.reader;
    } else if (flag == "--save-raw" && o.command == "read") {
      target = &o.saveRaw;
    } else if (flag == "--ddd" && o.command == "read") {
      target = &o.dddFile;
    } else if (flag == "--ddd-dir" && o.command == "read") {
      target = &o.dddDir;
    } else if (flag == "--archive" && o.command == "read") {
      target = &o.archive;
    } else if (flag == "--trust-root") {
      if (i + 1 >= args.size()) return UsageError("параметру " + flag + " нужно значение");
      o.trustRoots.push_back(args[i + 1]);
      continue;
    } else if (flag == "--no-card-update" && o.command == "read") {
      o.noCardUpdate = true;
      --i;  // a flag without a value
      continue;
    } else if (flag == "--no-card") {
      if (i + 1 >= args.size()) return UsageError("параметру " + flag + " нужно значение");
      if (args[i + 1] != "rest" && args[i + 1] != "unknown") {
        return UsageError("--no-card принимает rest или unknown: " + args[i + 1]);
      }
      o.noCardAsUnknown = args[i + 1] == "unknown";
      continue;
    } else if (std::optional<std::string>* report = ReportOptionTarget(o.reports, flag)) {
      target = report;
    } else if (IsOption(flag)) {
      return UsageError("неизвестный параметр команды " + o.command + ": " + flag);
    } else {
      return UsageError("лишний аргумент: " + flag);
    }
    if (i + 1 >= args.size()) return UsageError("параметру " + flag + " нужно значение");
    *target = args[i + 1];
  }
  if (o.dddFile && o.dddDir) return UsageError("--ddd и --ddd-dir нельзя указать вместе");
  if (std::optional<std::string> error = ReportUsageError(o.reports)) return UsageError(*error);
  if (std::optional<std::string> refusal = RefusedOutput(o)) return UsageError(*refusal);
  return Parsed{o, {}};
}

// Forwards the hand-over to the views and remembers that a card was shown.
class TrackingDisplay : public CardDisplay {
 public:
  explicit TrackingDisplay(CardDisplay& inner) : inner_(inner) {}
  void ShowDriverCard() override { shown = true, inner_.ShowDriverCard(); }
  void ShowWorkshopCard() override { shown = true, inner_.ShowWorkshopCard(); }
  void ShowControlCard() override { shown = true, inner_.ShowControlCard(); }
  void ShowCompanyCard() override { shown = true, inner_.ShowCompanyCard(); }
  bool shown = false;

 private:
  CardDisplay& inner_;
};

// One run's state: the screen model, the card data and the sinks.
struct Session {
  explicit Session(std::ostream& err)
      : data(std::make_unique<CardData>()), screen(NewScreen()), messages(&err) {}
  std::unique_ptr<CardData> data;
  Screen screen;
  RecordingMessages messages;
  RecordingProgress progress;
  std::optional<SignatureReport> signatures;
  report::Source source;  // what the reports name as their download
};

Message ErrorMessage(std::string text) {
  return Message{std::move(text), "Ошибка", MessageIcon::Error};
}

// The export file written exactly as named: a workbook when the name ends
// in ".xlsx", else the text export, which card types other than driver and
// workshop get the refusal of.
// One output of the command: the standard output for "-", else the file
// as the export writes it; a folder, or what cannot be a file, is named.
bool WriteOutput(Session& s, CliServices& services, const std::string& file,
                 const std::string& bytes) {
  if (file == kStandardOutput) {
    if (WriteToStandardOutput(services.out, bytes)) return true;
    s.messages.Show(ErrorMessage("Ошибка записи в стандартный вывод"));
    return false;
  }
  const PathKind kind = services.files.Describe(file);
  if (kind == PathKind::Folder || kind == PathKind::Other) {
    s.messages.Show(ErrorMessage("Невозможно записать " + file + " — " + PathKindText(kind)));
    return false;
  }
  return WriteExportFile(services.files, s.messages, file, bytes);
}

bool WriteExport(Session& s, CliServices& services, const std::string& file) {
  const std::optional<std::string> bytes =
      ExportFileBytes(s.screen, *s.data, IsWorkbookName(file), s.messages, file);
  return bytes && WriteOutput(s, services, file, *bytes);
}

bool WriteScreen(Session& s, CliServices& services, const std::string& file) {
  std::string text =
      ScreenJsonText(ScreenJson(s.screen, *s.data, s.messages.messages(), s.progress.nodes(),
                                s.signatures ? &*s.signatures : nullptr));
  return WriteOutput(s, services, file, text);
}

// Each file the download tree shows with a cross, one line each.
void ReportUnreadFiles(const Session& s, std::ostream& err) {
  for (const ProgressNode& node : s.progress.nodes()) {
    if (node.image == kImageFailed) err << "Не прочитано: " << node.text << '\n';
  }
}

// The outputs every command writes at its end. A failed command writes no
// export, so an earlier export of that name stays as it was; the screen
// shows what the failure left.
int Finish(Session& s, CliServices& services, const Options& o, bool ok) {
  if (!ok) ReportUnreadFiles(s, services.err);
  if (ok && o.exportFile && !WriteExport(s, services, *o.exportFile)) ok = false;
  const OutputWriter write = [&](const std::string& file, const std::string& bytes) {
    return WriteOutput(s, services, file, bytes);
  };
  if (ok && !WriteReports(o.reports, *s.data, o.noCardAsUnknown, s.source, s.messages, write,
                          SystemTimeNow())) {
    ok = false;
  }
  if (o.screenFile && !WriteScreen(s, services, *o.screenFile)) ok = false;
  return ok ? kExitOk : kExitFailure;
}

const Message kContextFailure{
    "Не удалось получить контекст менеджера ресурсов \nприложение будет закрыто",
    "Критическая ошибка", MessageIcon::Error};

// The trust roots of the verification: the built-in European roots (the
// gen1 key, the gen2 ERCA Gen2 (1) root certificate), or what --trust-root
// gives: a gen1 key file (the 144-byte layout) in place of the built-in
// key, a gen2 root certificate (self-signed) or link certificate (a later
// root, signed by an earlier one) beside the built-in gen2 root.
std::optional<TrustRoots> TrustRoot(const Options& o, Session& s, CliServices& services) {
  constexpr std::size_t kLargestRootFile = 1024;
  TrustRoots roots;
  for (const std::string& path : o.trustRoots) {
    const auto bytes = services.files.ReadWhole(path, kLargestRootFile);
    const Bytes file = bytes ? Bytes(bytes->data(), bytes->size()) : Bytes();
    if (!AddTrustFile(roots, file)) {
      s.messages.Show(ErrorMessage("Файл ключа доверия " + path +
                                   " не является открытым ключом из 144 байт "
                                   "(идентификатор, модуль, экспонента), корневым "
                                   "сертификатом или сертификатом связи второго поколения"));
      return std::nullopt;
    }
  }
  return roots;
}

// The verification notices go to the error stream only: the messages of
// the read stay those of the window.
void ReportSignatures(const SignatureReport& report, CliServices& services) {
  for (const Message& notice : SignatureNotices(report)) {
    services.err << notice.title << ": " << notice.text << '\n';
  }
  if (report.cardExpired) {
    services.err << "Внимание: " << CardExpiredReason(report.cardExpiryDate, report.downloadTime)
                 << '\n';
  }
}

// --ddd FILE exactly as named, never over an existing file; --ddd-dir DIR
// by the common file name.
bool WriteRequestedCardFile(const Options& o, ReadWorkflow& workflow, Session& s,
                            CliServices& services) {
  if (o.dddDir) return !workflow.StoreCardFile(*o.dddDir).empty();
  if (*o.dddFile == kStandardOutput) {
    return WriteOutput(s, services, *o.dddFile, WriteDddFile(workflow.cardDownload()));
  }
  const std::optional<Message> failure =
      WriteCardFile(services.files, *o.dddFile, workflow.cardDownload(), ExistingFile::Keep);
  if (failure) s.messages.Show(*failure);
  return !failure;
}

int RunReaders(CliServices& services) {
  auto data = std::make_unique<CardData>();
  CardAccess card(services.pcsc, *data);
  RecordingMessages messages(&services.err);
  if (card.OpenContext() != kScardSuccess) {
    messages.Show(kContextFailure);
    return kExitFailure;
  }
  card.ListReaders();
  for (const auto& name : card.connection().readerList) services.out << name << '\n';
  card.CloseContext();
  return kExitOk;
}

// The signal that asked the running read to stop, 0 for none.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void NoteStopSignal(int signal) { gStopSignal = signal; }

// While a read runs, SIGINT and SIGTERM ask it to stop before its next
// exchange with the card, as the download window's "Отмена" does; a
// second one ends the program as it would without the read (SA_RESETHAND).
class StopSignals {
 public:
  StopSignals() {
    gStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    gStopSignal = 0;
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  static int received() { return gStopSignal; }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// A read stopped by a signal: the message says by which; the status is
// the shell's for a program a signal ended (128 + its number).
int StoppedBySignal(int signal, Session& s, CliServices& services, const Options& o) {
  s.messages.Show(ErrorMessage(std::string("Чтение прервано сигналом ") +
                               (signal == SIGINT ? "SIGINT" : "SIGTERM")));
  Finish(s, services, o, false);
  return 128 + signal;
}

int RunRead(const Options& o, CliServices& services) {
  Session s(services.err);
  s.screen.noCardAsUnknown = o.noCardAsUnknown;
  CardAccess card(services.pcsc, *s.data);
  DownloadSettings settings = DefaultDownloadSettings();
  // The folders are made here when they do not exist yet (one level, as
  // the window's chooser gives); one that is no folder fails the command
  // before the card is read.
  for (const std::optional<std::string>* folder : {&o.saveRaw, &o.dddDir}) {
    if (!*folder) continue;
    services.files.CreateDirectory(**folder);
    const PathKind kind = services.files.Describe(**folder);
    if (kind != PathKind::Folder) {
      s.messages.Show(
          ErrorMessage("Файлы карты не сохранены: " + **folder + " — " +
                       (kind == PathKind::Missing ? "не существует и не может быть создана"
                                                  : PathKindText(kind))));
      return Finish(s, services, o, false);
    }
  }
  if (o.saveRaw) {
    settings.saveToDisk = true;
    settings.uploadFolder = *o.saveRaw;
  }
  settings.markCardDownload = !o.noCardUpdate;
  const std::optional<TrustRoots> root = TrustRoot(o, s, services);
  if (!root) return Finish(s, services, o, false);
  ViewsDisplay views(s.screen, *s.data);
  TrackingDisplay display(views);
  ReadWorkflow workflow(card, s.screen, s.messages, s.progress, services.files, settings, display);
  workflow.SetTrustRoot(*root);
  if (card.OpenContext() != kScardSuccess) {
    s.messages.Show(kContextFailure);
    return Finish(s, services, o, false);
  }
  workflow.FillReaderList();
  if (o.reader && !card.SelectReader(*o.reader)) {
    s.messages.Show(ErrorMessage("Устройство чтения не найдено: " + *o.reader));
    card.CloseContext();
    return Finish(s, services, o, false);
  }
  // The window's presence poll runs before any command; so does this one.
  workflow.PollCardPresence();
  int stopSignal = 0;
  {
    StopSignals stop;
    s.progress.cancel = [] { return StopSignals::received() != 0; };
    workflow.ReadCommand();
    stopSignal = StopSignals::received();
    s.progress.cancel = nullptr;
  }
  card.CloseContext();
  // Nothing more is written once a signal came: a read it stopped
  // committed none of its files (one it came after is whole), and no card
  // file or export follows.
  if (stopSignal != 0) return StoppedBySignal(stopSignal, s, services, o);
  // A card folder that could not be saved fails the command, after the
  // message that named its files and the cause.
  bool ok = display.shown && !workflow.cardFolderNotSaved();
  s.signatures = workflow.signatures();
  if (s.signatures) {
    ReportSignatures(*s.signatures, services);
    if ((o.dddFile || o.dddDir) && !WriteRequestedCardFile(o, workflow, s, services)) ok = false;
    if (o.archive && display.shown &&
        !ArchiveReadDownload(*o.archive, workflow.cardDownload(), card.SelectedReaderName(), *root,
                             SystemTimeNow(), services)) {
      ok = false;
    }
    const std::string written = o.dddFile ? *o.dddFile : workflow.storedCardFile();
    s.source = report::ReadSource(*s.data, card.SelectedReaderName(), written,
                                  WriteDddFile(workflow.cardDownload()), workflow.downloadTime(),
                                  *s.signatures);
  } else if (ok && (o.dddFile || o.dddDir)) {
    s.messages.Show(
        ErrorMessage("Файл карты (.ddd) пишется только для карт водителя и мастерской"));
    ok = false;
  }
  if (ok && o.archive && !s.signatures) {
    s.messages.Show(ErrorMessage("В архив сохраняются только выгрузки карт водителя и мастерской"));
    ok = false;
  }
  return Finish(s, services, o, ok);
}

// A card download file (.ddd), a regular file.
int RunOpenCardFile(const Options& o, CliServices& services, Session& s) {
  const std::optional<TrustRoots> root = TrustRoot(o, s, services);
  if (!root) return Finish(s, services, o, false);
  ViewsDisplay views(s.screen, *s.data);
  auto opened = OpenCardDownloadFile(services.files, o.folder, *root, *s.data, s.screen, views);
  if (const Message* failure = std::get_if<Message>(&opened)) {
    s.messages.Show(*failure);
    return Finish(s, services, o, false);
  }
  const OpenedCardFile& file = std::get<OpenedCardFile>(opened);
  for (const Message& note : file.notes) s.messages.Show(note);
  s.signatures = file.signatures;
  s.source = report::FileSource(*s.data, o.folder, file.fileBytes, file.signatures);
  ReportSignatures(file.signatures, services);
  return Finish(s, services, o, true);
}

// A folder of saved files or a card download file; anything else is
// refused by what it is.
int RunOpen(const Options& o, CliServices& services) {
  Session s(services.err);
  s.screen.noCardAsUnknown = o.noCardAsUnknown;
  const PathKind kind = services.files.Describe(o.folder);
  if (kind == PathKind::RegularFile) return RunOpenCardFile(o, services, s);
  if (kind != PathKind::Folder) {
    s.messages.Show(ErrorMessage("Невозможно открыть " + o.folder + " — " + PathKindText(kind)));
    return Finish(s, services, o, false);
  }
  if (!o.trustRoots.empty() && !TrustRoot(o, s, services)) return Finish(s, services, o, false);
  ViewsDisplay views(s.screen, *s.data);
  std::optional<Message> failure =
      OpenSavedCard(services.files, o.folder, *s.data, s.screen, views);
  if (failure) s.messages.Show(*failure);
  s.source = report::FolderSource(*s.data, o.folder);
  return Finish(s, services, o, !failure);
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliServices& services) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    services.out << Format(kUsage, kArchiveUsage) << Format(kHelp, kArchiveHelp);
    return kExitOk;
  }
  if (args.size() == 1 && args[0] == "--version") {
    services.out << "velomir-cli " << kVelomirVersion << '\n';
    return kExitOk;
  }
  const Parsed parsed = ParseOptions(args);
  if (!parsed.options) {
    services.err << "velomir-cli: " << parsed.error << '\n' << Format(kUsage, kArchiveUsage);
    return kExitUsage;
  }
  const Options& options = *parsed.options;
  if (options.command == "archive")
    return RunArchiveCommand({args.begin() + 1, args.end()}, services);
  if (options.command == "readers") return RunReaders(services);
  if (options.command == "read") return RunRead(options, services);
  return RunOpen(options, services);
}

}  // namespace velomir
