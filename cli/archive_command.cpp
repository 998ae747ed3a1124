/*
 * Runs the command-line "archive" command. ParseArchive checks the subcommand, the options that
 * subcommand takes and the rules between them. RunArchive prints the usage on a parse error and
 * otherwise hands the options to Run. Run opens the store first (from --archive or the default
 * file) and then runs one subcommand: add stores files in batched transactions, holders and
 * downloads list what is kept, show merges one holder's downloads into a single card and writes
 * screen JSON, export, report or protocol, get writes a stored file back, and check verifies the
 * archive. ArchiveReadDownload stores a download that was just read from a card.
 */
#include "cli/archive_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "archive/archive_location.h"
#include "archive/archive_queries.h"
#include "archive/download_index.h"
#include "archive/due_dates.h"
#include "archive/merged_download.h"
#include "archive/saved_folder.h"
#include "cli/recording_sinks.h"
#include "cli/report_command.h"
#include "cli/screen_json.h"
#include "ddd/cv_certificate.h"
#include "ddd/ddd_file.h"
#include "ddd/signature_notices.h"
#include "download/authenticity.h"
#include "download/card_file_open.h"
#include "download/read_workflow.h"
#include "export/tsv_export.h"
#include "export/workbook.h"
#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"

namespace velomir {

// Printed by RunArchive after the parse error text.
const char kArchiveUsage[] =
    "       velomir-cli archive add PATH... [--trust-root FILE]\n"
    "       velomir-cli archive holders [--due-days N]\n"
    "       velomir-cli archive downloads --card N\n"
    "       velomir-cli archive show --card N [--from YYYY-MM-DD] [--to YYYY-MM-DD]\n"
    "                        [--no-card rest|unknown] [--screen FILE] [--export FILE]\n"
    "                        [--report FILE] [--protocol FILE] [--trust-root FILE]\n"
    "       velomir-cli archive get --sha256 H FILE\n"
    "       velomir-cli archive check\n";

const char kArchiveHelp[] =
    "  archive add PATH...\n"
    "                    keep card download files (.ddd, .esm, .c1b, .tgd) and saved\n"
    "                    card folders in the archive, folders walked recursively\n"
    "  archive holders   every card holder with the last download and the next due\n"
    "                    date (28 days after it, --due-days N), overdue first\n"
    "  archive downloads --card N\n"
    "                    the holder's downloads: hash, time, source and verdict\n"
    "  archive show --card N\n"
    "                    the holder's merged history of --from to --to as one card:\n"
    "                    --screen and --export as open writes them, --report the\n"
    "                    period report, --protocol a protocol page per download\n"
    "  archive get --sha256 H FILE\n"
    "                    write an archived file back, byte for byte\n"
    "  archive check     verify every archived file against its hash and index\n"
    "  --archive URL_OR_FILE\n"
    "                    the archive: an SQLite file (default\n"
    "                    $XDG_DATA_HOME/velomir/archive.sqlite), or a PostgreSQL server\n"
    "                    (postgresql://host/db?sslmode=... or host=... dbname=...; the\n"
    "                    password only from ~/.pgpass, PGPASSFILE or a service file);\n"
    "                    with read, archive the download read\n"
    "  --json            the archive subcommands' answer as JSON\n";

namespace {

using json = nlohmann::ordered_json;
using archive::ArchiveStore;

// Seconds in a day. It turns day counts into TimeReal seconds and makes the --to day inclusive.
constexpr uint32_t kDay = 86400;
// Every block of the largest card file fits well below this (as `open`).
constexpr std::size_t kLargestCardFile = 256 * 1024;
// An output file named "-" means the command's output stream. WriteOutput checks for it, and Get
// lets it past the existing-file check.
const std::string kStandardOutput = "-";

// Filled by ParseArchive. An optional field is set only when its option appears. A repeated option
// overwrites the earlier value, except --trust-root, which appends.
struct ArchiveOptions {
  std::string subcommand;
  // The words that are not options, in order. Add takes paths here, get takes exactly one target,
  // and the other subcommands take none.
  std::vector<std::string> arguments;
  std::optional<std::string> archive;
  bool json = false;
  std::optional<std::string> card;
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::optional<std::string> screenFile;
  std::optional<std::string> exportFile;
  std::optional<std::string> reportFile;
  std::optional<std::string> protocolFile;
  std::optional<std::string> sha256;
  std::vector<std::string> trustRoots;
  bool noCardAsUnknown = false;
  // Used by holders as the interval that HoldersByDue counts the next due date from, unless
  // --due-days overrides it.
  int dueDays = archive::kDriverCardDownloadDays;
};

// Options on success; otherwise an empty optional and the error text.
struct ParsedArchive {
  std::optional<ArchiveOptions> options;
  std::string error;
};

ParsedArchive Usage(std::string error) { return {std::nullopt, std::move(error)}; }

// A lone "-" has size 1, so it counts as a positional word. For example, "archive get --sha256 H
// -" makes "-" the target, meaning the output stream.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// The options each subcommand takes beside --archive and --json.
const std::map<std::string, std::set<std::string>>& OptionsOfSubcommands() {
  // The keys are the only accepted subcommands. "check" has an empty set, so it accepts only
  // --archive and --json.
  static const std::map<std::string, std::set<std::string>> options = {
      {"add", {"--trust-root"}},
      {"holders", {"--due-days"}},
      {"downloads", {"--card"}},
      {"show",
       {"--card", "--from", "--to", "--screen", "--export", "--no-card", "--report", "--protocol",
        "--trust-root"}},
      {"get", {"--sha256"}},
      {"check", {}},
  };
  return options;
}

// Each option except --json takes the next word as its value, whatever that word looks like. For
// example, "--card -5" sets the card to "-5". The positional and combination checks run after the
// whole list has been read.
ParsedArchive ParseArchive(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("команде archive нужна подкоманда");
  ArchiveOptions o;
  o.subcommand = args[0];
  const auto known = OptionsOfSubcommands().find(o.subcommand);
  if (known == OptionsOfSubcommands().end()) {
    return Usage("неизвестная подкоманда archive: " + o.subcommand);
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --json takes no value and is accepted after any subcommand.
    if (arg == "--json") {
      o.json = true;
      continue;
    }
    if (!IsOption(arg)) {
      o.arguments.push_back(arg);
      continue;
    }
    // --archive is accepted by every subcommand, beside the options listed for it.
    if (arg != "--archive" && !known->second.count(arg)) {
      return Usage("неизвестный параметр команды archive " + o.subcommand + ": " + arg);
    }
    if (i + 1 >= args.size()) return Usage("параметру " + arg + " нужно значение");
    // The pre-increment consumes the value, so the loop does not look at it again as an option.
    const std::string& value = args[++i];
    if (arg == "--archive") o.archive = value;
    if (arg == "--card") o.card = value;
    if (arg == "--from") o.from = value;
    if (arg == "--to") o.to = value;
    if (arg == "--screen") o.screenFile = value;
    if (arg == "--export") o.exportFile = value;
    if (arg == "--report") o.reportFile = value;
    if (arg == "--protocol") o.protocolFile = value;
    if (arg == "--sha256") o.sha256 = value;
    if (arg == "--trust-root") o.trustRoots.push_back(value);
    if (arg == "--no-card") {
      if (value != "rest" && value != "unknown") {
        return Usage("--no-card принимает rest или unknown: " + value);
      }
      o.noCardAsUnknown = value == "unknown";
    }
    if (arg == "--due-days") {
      char* end = nullptr;
      const long days = std::strtol(value.c_str(), &end, 10);
      // end must point at the terminator, so "28x" is refused because end points at 'x'. An
      // out-of-range strtol result is refused by the 1–366 bounds.
      if (value.empty() || *end != '\0' || days < 1 || days > 366) {
        return Usage("--due-days принимает число дней от 1 до 366: " + value);
      }
      o.dueDays = static_cast<int>(days);
    }
  }
  // Checked only once all options are read, so the order of options and paths on the command line
  // does not matter.
  const std::size_t positional = o.arguments.size();
  if (o.subcommand == "add" && positional == 0)
    return Usage("команде archive add нужен файл или папка");
  if (o.subcommand == "get" && (positional != 1 || !o.sha256)) {
    return Usage("команде archive get нужны --sha256 H и один файл");
  }
  if (o.subcommand != "add" && o.subcommand != "get" && positional > 0) {
    return Usage("лишний аргумент: " + o.arguments[0]);
  }
  if ((o.subcommand == "downloads" || o.subcommand == "show") && !o.card) {
    return Usage("команде archive " + o.subcommand + " нужен --card N");
  }
  if (o.subcommand == "show" && !o.screenFile && !o.exportFile && !o.reportFile &&
      !o.protocolFile) {
    return Usage(
        "команде archive show нужен --screen FILE, --export FILE, --report FILE или --protocol "
        "FILE");
  }
  // Each pair of outputs is compared once. For example, "--screen a.json --report a.json" is
  // refused, and so is "-" given for two outputs, since both would write to the output stream.
  const std::vector<std::pair<const char*, const std::optional<std::string>*>> outputs = {
      {"--screen", &o.screenFile},
      {"--export", &o.exportFile},
      {"--report", &o.reportFile},
      {"--protocol", &o.protocolFile}};
  for (std::size_t a = 0; a < outputs.size(); ++a) {
    for (std::size_t b = a + 1; b < outputs.size(); ++b) {
      const auto& one = *outputs[a].second;
      const auto& other = *outputs[b].second;
      if (one && other && *one == *other) {
        return Usage(std::string(outputs[a].first) + " и " + outputs[b].first +
                     " называют один файл");
      }
    }
  }
  return {o, {}};
}

// YYYY-MM-DD as the TimeReal of its 00:00 UTC.
std::optional<uint32_t> DayOf(const std::string& text) {
  // The shape check runs first, so stoi sees only digit runs.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  using namespace std::chrono;
  // year_month_day validates the calendar. "2023-02-30" fails date.ok() and gives nullopt.
  const year_month_day date{year(std::stoi(text.substr(0, 4))),
                            month(static_cast<unsigned>(std::stoi(text.substr(5, 2)))),
                            day(static_cast<unsigned>(std::stoi(text.substr(8, 2))))};
  // Years after 2105 are refused so the seconds fit uint32_t. The last allowed day is about 4.29e9
  // seconds, just under UINT32_MAX. For example, "1970-01-02" gives 1 × 86400 = 86400.
  if (!date.ok() || date.year() < year(1970) || date.year() > year(2105)) return std::nullopt;
  return static_cast<uint32_t>(sys_days(date).time_since_epoch().count()) * kDay;
}

// The UTC calendar date of a TimeReal second count, as YYYY-MM-DD.
std::string IsoDay(uint32_t time) {
  const UtcTime t = UtcFromTimeReal(time);
  return Format("%04d-%02d-%02d", t.year, t.month, t.day);
}

// The full UTC time with a trailing Z, for JSON fields.
std::string IsoTime(uint32_t time) {
  const UtcTime t = UtcFromTimeReal(time);
  return Format("%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
}

// A day of 0 is treated as no day and becomes JSON null.
json DayOrNull(uint32_t day) { return day ? json(IsoDay(day)) : json(nullptr); }

// Holds references to the parsed options and the services, so it must not outlive them. store_ is
// set by OpenStore, which Go runs before any subcommand.
class Run {
 public:
  Run(const ArchiveOptions& o, ArchiveServices& services) : o_(o), s_(services) {}

  // Check is reached by elimination, because ParseArchive lets only the six known subcommands
  // through.
  int Go() {
    if (!OpenStore()) return kExitFailure;
    if (o_.subcommand == "add") return Add();
    if (o_.subcommand == "holders") return Holders();
    if (o_.subcommand == "downloads") return Downloads();
    if (o_.subcommand == "show") return Show();
    if (o_.subcommand == "get") return Get();
    return Check();
  }

 private:
  std::ostream& out() { return s_.cli.out; }
  std::ostream& err() { return s_.cli.err; }

  void Error(const std::string& text) { err() << "Ошибка: " << text << '\n'; }

  // --archive wins. Otherwise the default file comes from XDG_DATA_HOME or HOME, passed as null
  // when unset. location_ is kept for later error messages.
  bool OpenStore() {
    std::string target;
    if (o_.archive) {
      target = *o_.archive;
    } else if (std::optional<std::string> file =
                   archive::DefaultArchiveFile(s_.xdgDataHome ? s_.xdgDataHome->c_str() : nullptr,
                                               s_.home ? s_.home->c_str() : nullptr)) {
      target = *file;
    } else {
      Error("архив не указан (--archive), а XDG_DATA_HOME и HOME не заданы");
      return false;
    }
    location_ = archive::LocationOf(target);
    auto opened = archive::OpenArchive(location_);
    if (auto* failure = std::get_if<std::string>(&opened)) {
      Error(*failure);
      return false;
    }
    store_ = std::move(std::get<std::unique_ptr<ArchiveStore>>(opened));
    return true;
  }

  // A failure of the database in the middle of a subcommand.
  int DatabaseFailure(const archive::DatabaseError& error) {
    // Returns kExitFailure so a caller can return the result directly.
    Error("архив " + archive::ArchiveName(location_) + ": " + error.what);
    return kExitFailure;
  }

  // Every --trust-root file is read with a 1024-byte limit and added to one TrustRoots. A file
  // that cannot be read is passed on as empty bytes rather than skipped. The first refused file
  // stops the command with its path. With no --trust-root, the roots stay empty.
  std::optional<TrustRoots> Roots() {
    constexpr std::size_t kLargestRootFile = 1024;
    TrustRoots roots;
    for (const std::string& path : o_.trustRoots) {
      const auto bytes = s_.cli.files.ReadWhole(path, kLargestRootFile);
      const Bytes file = bytes ? Bytes(bytes->data(), bytes->size()) : Bytes();
      if (!AddTrustFile(roots, file)) {
        Error("файл ключа доверия " + path +
              " не является открытым ключом из 144 байт, "
              "корневым сертификатом или сертификатом связи второго поколения");
        return std::nullopt;
      }
    }
    return roots;
  }

  // ---- add ------------------------------------------------------------

  struct Item {
    // The path as given or as found while walking, used in messages and as the import place after
    // Absolute.
    std::string path;
    // True when the item is taken as one download rather than as a file.
    bool folder = false;  // a saved card folder
  };

  // The extension is lowercased first, so "CARD.DDD" matches as well as "card.ddd".
  static bool IsCardFileName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ddd" || extension == ".esm" || extension == ".c1b" || extension == ".tgd";
  }

  // The files and saved card folders of a folder, in name order.
  void Walk(const std::string& folder, std::vector<Item>& items) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    // increment(error) stops at the first error. The entries are gathered first and sorted, so the
    // order does not depend on how the directory lists them.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      entries.push_back(*it);
    }
    // A folder that cannot be listed is pushed as a plain item. BytesOf then refuses it with a
    // message naming its kind.
    if (error) items.push_back({folder, false});  // reported when it is read
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
      std::error_code kind;
      const std::string path = entry.path().string();
      // is_directory follows links, so the is_symlink test keeps linked folders from being walked
      // or added.
      if (entry.is_directory(kind) && !entry.is_symlink(kind)) {
        // A saved card folder is stored whole, as one item, and its contents are not walked.
        if (archive::IsSavedCardFolder(s_.cli.files, path)) {
          items.push_back({path, true});
        } else {
          Walk(path, items);
        }
      } else if (entry.is_regular_file(kind) && IsCardFileName(entry.path())) {
        items.push_back({path, false});
      }
    }
  }

  std::vector<Item> ItemsOf(const std::vector<std::string>& paths) {
    std::vector<Item> items;
    for (const std::string& path : paths) {
      // A named path that is not a folder is tried whatever its name or kind, so a missing or odd
      // path is reported by BytesOf instead of being dropped.
      if (s_.cli.files.Describe(path) == PathKind::Folder) {
        if (archive::IsSavedCardFolder(s_.cli.files, path)) {
          items.push_back({path, true});
        } else {
          Walk(path, items);
        }
      } else {
        items.push_back({path, false});  // named: tried whatever its name
      }
    }
    return items;
  }

  // Falls back to the path as given when absolute() fails. lexically_normal removes "." and ".."
  // parts.
  static std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
  }

  // The bytes of an item, or why there are none.
  std::variant<std::vector<uint8_t>, std::string> BytesOf(const Item& item) {
    // A saved folder is turned into a download and written as a DDD file image, so the archive
    // receives the same kind of bytes as from a file.
    if (item.folder) {
      std::optional<CardDownload> download =
          archive::DownloadOfSavedFolder(s_.cli.files, item.path);
      if (!download) {
        return std::string(
            "в архиве хранятся выгрузки карт водителя и мастерской, а папка "
            "не является сохранённой картой водителя или мастерской");
      }
      const std::string bytes = WriteDddFile(*download);
      return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    const PathKind kind = s_.cli.files.Describe(item.path);
    // Anything but a regular file is refused, with PathKindText as the reason.
    if (kind != PathKind::RegularFile) return PathKindText(kind);
    // One byte past the limit is read so that an oversize file can be told apart. With the limit
    // at 256 KiB, a file of exactly 262144 bytes is accepted and one of 262145 is refused.
    std::optional<std::vector<uint8_t>> bytes =
        s_.cli.files.ReadWhole(item.path, kLargestCardFile + 1);
    if (!bytes) return std::string("не удаётся прочитать файл");
    if (bytes->size() > kLargestCardFile) return std::string("файл слишком велик для файла карты");
    return std::move(*bytes);
  }

  // Shown only on a terminal and for two or more items. For example, done=5 and total=12 give
  // 5×30/12 = 12 '#' and 18 '.'. At the end the line is cleared with \r and ESC[K.
  void Progress(std::size_t done, std::size_t total) {
    if (!s_.terminal || total < 2) return;
    constexpr std::size_t kWidth = 30;
    const std::size_t filled = done * kWidth / total;
    err() << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.') << "] " << done
          << '/' << total << std::flush;
    if (done == total) err() << "\r\033[K" << std::flush;
  }

  // The items are stored in batches of archive::kBatchFiles, each batch in
  // one transaction (one flush to the disk); a file is reported once its
  // batch committed. A refused file is left out alone. On a failure of the
  // archive the batch's files are not in it, and the command stops.
  int Add() {
    // Trust roots are read before any item, so a bad --trust-root stops the command before
    // anything is stored.
    const std::optional<TrustRoots> roots = Roots();
    if (!roots) return kExitFailure;
    const std::vector<Item> items = ItemsOf(o_.arguments);
    json answer = json::array();
    int added = 0, duplicates = 0, refused = 0;
    // items are handled in windows of at most kBatchFiles. The last window takes whatever remains.
    for (std::size_t first = 0; first < items.size(); first += archive::kBatchFiles) {
      const std::size_t count = std::min(archive::kBatchFiles, items.size() - first);
      // An item that gives no bytes is refused before the batch.
      std::vector<archive::AddOutcome> outcomes(count);
      std::vector<std::vector<uint8_t>> files(count);
      std::vector<archive::Incoming> batch;
      // placeInBatch[k] is the window index of the k-th Incoming, which maps the k-th stored
      // outcome back to its item.
      std::vector<std::size_t> placeInBatch;
      for (std::size_t i = 0; i < count; ++i) {
        const Item& item = items[first + i];
        auto bytes = BytesOf(item);
        if (auto* why = std::get_if<std::string>(&bytes)) {
          outcomes[i].message = *why;
          continue;
        }
        files[i] = std::move(std::get<std::vector<uint8_t>>(bytes));
        batch.push_back({Bytes(files[i].data(), files[i].size()),
                         {archive::Source::Kind::Import, Absolute(item.path), s_.clock()}});
        placeInBatch.push_back(i);
      }
      if (!batch.empty()) {
        auto result = store_->AddAll(batch, *roots);
        if (auto* error = std::get_if<archive::DatabaseError>(&result)) {
          // The progress line is cleared before error text is written over it.
          if (s_.terminal) err() << "\r\033[K";
          const int status = DatabaseFailure(*error);
          // The range names the first and last paths of the window, including items already
          // refused in it, since the whole batch failed.
          Error("не сохранены в архив файлы с " + items[first].path + " по " +
                items[first + count - 1].path);
          return status;
        }
        auto& stored = std::get<std::vector<archive::AddOutcome>>(result);
        for (std::size_t k = 0; k < stored.size(); ++k) {
          outcomes[placeInBatch[k]] = std::move(stored[k]);
        }
      }
      for (std::size_t i = 0; i < count; ++i) {
        const Item& item = items[first + i];
        const archive::AddOutcome& outcome = outcomes[i];
        switch (outcome.status) {
          case archive::AddOutcome::Status::Added: ++added; break;
          case archive::AddOutcome::Status::Duplicate: ++duplicates; break;
          case archive::AddOutcome::Status::Refused: ++refused; break;
        }
        // A refused item goes to the error stream marked as skipped. Other items are printed only
        // when not in JSON mode. Every item, refused or not, enters the JSON answer.
        if (outcome.status == archive::AddOutcome::Status::Refused) {
          if (s_.terminal) err() << "\r\033[K";
          Error(item.path + ": " + outcome.message + "; пропущен");
        } else if (!o_.json) {
          if (s_.terminal) err() << "\r\033[K" << std::flush;
          out() << item.path << ": " << outcome.message << " (карта " << outcome.card << ")\n";
        }
        answer.push_back({{"path", item.path},
                          {"status", archive::StatusKey(outcome.status)},
                          {"sha256", outcome.sha256},
                          {"card", outcome.card},
                          {"message", outcome.message}});
        // Progress counts across all windows, so the bar runs once over the whole item list.
        Progress(first + i + 1, items.size());
      }
    }
    if (o_.json) {
      out() << answer.dump(2) << '\n';
    } else {
      out() << "Добавлено: " << added << ", уже в архиве: " << duplicates
            << ", отклонено: " << refused << '\n';
    }
    // Any refused item makes the exit status a failure, even when others were added.
    return refused == 0 ? kExitOk : kExitFailure;
  }

  // ---- holders, downloads ------------------------------------------------

  int Holders() {
    auto result = store_->Holders();
    if (auto* error = std::get_if<archive::DatabaseError>(&result)) return DatabaseFailure(*error);
    // HoldersByDue orders the holders from the clock and the due interval. A holder with no due
    // date gets null for "nextDue" and false for "overdue".
    const std::vector<archive::HolderDue> lines = archive::HoldersByDue(
        std::move(std::get<std::vector<archive::HolderSummary>>(result)), s_.clock(), o_.dueDays);
    json answer = json::array();
    for (const archive::HolderDue& line : lines) {
      const archive::HolderSummary& h = line.holder;
      answer.push_back({{"card", h.card},
                        {"nation", NationAbbreviation(h.nation)},
                        {"surname", h.surname},
                        {"firstNames", h.firstNames},
                        {"downloads", h.downloads},
                        {"lastDownload", IsoTime(h.lastDownload)},
                        {"nextDue", line.due ? json(IsoDay(line.due->day)) : json(nullptr)},
                        {"overdue", line.due && line.due->overdue},
                        {"oldestDay", DayOrNull(h.oldestDay)},
                        {"newestDay", DayOrNull(h.newestDay)}});
      if (!o_.json) {
        out() << h.card << "  " << h.surname << ' ' << h.firstNames << "  выгрузок: " << h.downloads
              << "  последняя: " << DateText(h.lastDownload);
        if (line.due) {
          out() << "  следующая — не позднее " << DateText(line.due->day)
                << (line.due->overdue ? "  ПРОСРОЧЕНА" : "");
        }
        out() << '\n';
      }
    }
    if (o_.json) out() << answer.dump(2) << '\n';
    return kExitOk;
  }

  // The holder a --card names, or the failure said.
  std::optional<std::string> HolderOf(const std::string& card, int& status) {
    // status becomes a failure before the holder checks, so each early return carries it. A bare
    // card number that matches holders of several nations is refused as ambiguous. The returned
    // holder key is what Downloads and MergedPeriodOf look up.
    auto result = store_->HoldersOfCard(card);
    if (auto* error = std::get_if<archive::DatabaseError>(&result)) {
      status = DatabaseFailure(*error);
      return std::nullopt;
    }
    const auto& holders = std::get<std::vector<std::string>>(result);
    status = kExitFailure;
    if (holders.empty()) {
      Error("карта " + card + " не найдена в архиве");
      return std::nullopt;
    }
    if (holders.size() > 1) {
      Error("номер " + card + " есть у карт нескольких стран; укажите полный номер карты");
      return std::nullopt;
    }
    return holders[0];
  }

  int Downloads() {
    int status = kExitOk;
    const std::optional<std::string> holder = HolderOf(*o_.card, status);
    if (!holder) return status;
    auto result = store_->Downloads(*holder);
    // A database error here comes after the holder was found, and it is reported like any other
    // database failure.
    if (auto* error = std::get_if<archive::DatabaseError>(&result)) return DatabaseFailure(*error);
    json answer = json::array();
    for (const archive::DownloadSummary& d :
         std::get<std::vector<archive::DownloadSummary>>(result)) {
      json sources = json::array();
      for (const archive::Source& source : d.sources) {
        sources.push_back({{"kind", archive::SourceKindKey(source.kind)},
                           {"place", source.place},
                           {"at", IsoTime(source.at)}});
      }
      answer.push_back({{"sha256", d.sha256},
                        {"card", d.card},
                        {"nation", NationAbbreviation(d.nation)},
                        {"downloadTime", IsoTime(d.downloadTime)},
                        {"verdict", d.verdict},
                        {"complete", d.complete},
                        {"size", d.size},
                        {"sources", sources}});
      if (!o_.json) {
        out() << TimeTextMinutes(d.downloadTime) << "  " << d.card << "  " << d.verdict
              << (d.complete ? "" : " (неполная)") << "  " << d.sha256 << '\n';
        for (const archive::Source& source : d.sources) {
          // Sources of kind Read are labelled as read and every other kind as imported.
          out() << "    "
                << (source.kind == archive::Source::Kind::Read ? "прочитана: " : "импортирована: ")
                << source.place << '\n';
        }
      }
    }
    if (o_.json) out() << answer.dump(2) << '\n';
    return kExitOk;
  }

  // ---- show -------------------------------------------------------------

  bool WriteOutput(MessageSink& messages, const std::string& file, const std::string& bytes) {
    // For "-" the bytes go to the output stream, and success is the stream's state after a flush.
    // Any other name goes through WriteExportFile, which reports through messages.
    if (file == kStandardOutput) {
      out().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out().flush();
      return static_cast<bool>(out());
    }
    return WriteExportFile(s_.cli.files, messages, file, bytes);
  }

  int Show() {
    // Without --from or --to, the period is 0 through UINT32_MAX, which is the holder's whole
    // history. The error names --to when --from parsed and --from otherwise.
    std::optional<uint32_t> from = o_.from ? DayOf(*o_.from) : std::optional<uint32_t>(0);
    std::optional<uint32_t> to = o_.to ? DayOf(*o_.to) : std::optional<uint32_t>(UINT32_MAX);
    if (!from || !to) {
      Error("дата периода задаётся как ГГГГ-ММ-ДД: " + (from ? *o_.to : *o_.from));
      return kExitUsage;
    }
    // The same day for both ends is allowed, because the end day counts whole.
    if (*from > *to) {
      Error("начало периода позже его конца");
      return kExitUsage;
    }
    int status = kExitOk;
    const std::optional<std::string> holder = HolderOf(*o_.card, status);
    if (!holder) return status;
    auto period = archive::MergedPeriodOf(*store_, *holder, *o_.card, *from, *to);
    if (auto* failure = std::get_if<archive::PeriodFailure>(&period)) {
      if (failure->database) return DatabaseFailure(*failure->database);
      Error(failure->what);
      return kExitFailure;
    }
    const archive::MergedPeriod& merged = std::get<archive::MergedPeriod>(period);

    RecordingMessages messages(&err());
    // screen.noCardAsUnknown is set before ViewsDisplay is built over screen and *data.
    // ShowMergedPeriod fills both through it.
    auto data = std::make_unique<CardData>();
    Screen screen = NewScreen();
    screen.noCardAsUnknown = o_.noCardAsUnknown;
    ViewsDisplay views(screen, *data);
    const std::vector<Message> shown =
        archive::ShowMergedPeriod(merged, "архив, карта " + *o_.card, *data, screen, views);
    // When the first message is an error, nothing is written and only that message is shown.
    // Otherwise every message is shown as a warning.
    if (!shown.empty() && shown.front().icon == MessageIcon::Error) {
      messages.Show(shown.front());
      return kExitFailure;
    }
    for (const Message& warning : shown) messages.Show(warning);
    bool ok = true;
    // The export runs before the screen JSON, so any message the export records is included in
    // messages.messages() when the screen is built.
    if (o_.exportFile) {
      const std::optional<std::string> exported =
          ExportFileBytes(screen, *data, IsWorkbookName(*o_.exportFile), messages, *o_.exportFile);
      ok = exported && WriteOutput(messages, *o_.exportFile, *exported);
    }
    if (o_.screenFile) {
      const std::string text =
          ScreenJsonText(ScreenJson(screen, *data, messages.messages(), {}, nullptr));
      // ok is on the right of &&, so the screen file is still written when the export failed.
      ok = WriteOutput(messages, *o_.screenFile, text) && ok;
    }
    // Reports are written only when the earlier outputs succeeded. The download list is fetched
    // again here because MergedPeriod is not used for it.
    if (ok && (o_.reportFile || o_.protocolFile)) {
      auto downloads = store_->Downloads(*holder);
      if (auto* error = std::get_if<archive::DatabaseError>(&downloads))
        return DatabaseFailure(*error);
      ok = WriteShowReports(*data, std::get<std::vector<archive::DownloadSummary>>(downloads),
                            *from, *to, messages);
    }
    return ok ? kExitOk : kExitFailure;
  }

  // The report's and protocol's sources: each archived download whose data
  // or download time falls in the period, with its file's own verdict.
  bool WriteShowReports(const CardData& data, const std::vector<archive::DownloadSummary>& list,
                        uint32_t from, uint32_t to, MessageSink& messages) {
    // Roots are read only here, so --trust-root is needed for show only with --report or
    // --protocol.
    const std::optional<TrustRoots> roots = Roots();
    if (!roots) return false;
    std::vector<report::Source> sources;
    // end is exclusive, one day after the --to midnight, and 64 bits wide. With no --to,
    // UINT32_MAX + 86400 = 4295053695, which would wrap to 86399 in 32 bits.
    const uint64_t end = uint64_t{to} + kDay;
    for (const archive::DownloadSummary& d : list) {
      auto file = store_->File(d.sha256);
      if (auto* error = std::get_if<archive::DatabaseError>(&file)) {
        DatabaseFailure(*error);
        return false;
      }
      const auto& bytes = std::get<std::optional<std::vector<uint8_t>>>(file);
      // A hash with no stored bytes, or bytes that do not parse as a DDD file, is left out without
      // a message.
      if (!bytes) continue;
      auto contents = ParseDddFile(Bytes(bytes->data(), bytes->size()));
      if (!std::holds_alternative<DddContents>(contents)) continue;
      const CardDownload& download = std::get<DddContents>(contents).download;
      report::Source source;
      for (const archive::Source& way : d.sources) {
        // The first place of each kind wins: reads fill reader, and every other kind fills path.
        std::string& place = way.kind == archive::Source::Kind::Read ? source.reader : source.path;
        if (place.empty()) place = way.place;
      }
      const std::string& named = source.path.empty() ? source.reader : source.path;
      // fileName is set only when there is an import path, so a download that was only read has an
      // empty fileName.
      source.fileName = source.path.empty() ? "" : std::filesystem::path(named).filename().string();
      source.sha256 = d.sha256;
      source.downloadTime = d.downloadTime;
      source.signatures = VerifyCardFile(download, *roots);
      if (const std::optional<archive::DownloadIndex> index = archive::IndexOf(download);
          index && !index->days.empty()) {
        source.firstDay = index->days.front().day;
        source.lastDay = index->days.back().day;
      }
      // A firstDay of 0 means the download has no indexed days. Otherwise the day ranges overlap.
      // For example, with --from 2024-01-10 and --to 2024-01-20, days Jan 1–12 are included and
      // days Jan 21–24 are not, unless the download time falls in Jan 10–20.
      const bool heldInPeriod =
          source.firstDay != 0 && source.firstDay < end && source.lastDay >= from;
      const bool madeInPeriod = d.downloadTime >= from && d.downloadTime < end;
      if (heldInPeriod || madeInPeriod) sources.push_back(std::move(source));
    }
    ReportRequest request;
    request.report = o_.reportFile;
    request.protocol = o_.protocolFile;
    // The period goes to the report as the user typed it, and stays empty when not given.
    request.from = o_.from;
    request.to = o_.to;
    return WriteReports(
        request, data, o_.noCardAsUnknown, sources, messages,
        [&](const std::string& file, const std::string& bytes) {
          return WriteOutput(messages, file, bytes);
        },
        s_.clock());
  }

  // ---- get, check -------------------------------------------------------

  int Get() {
    // The hash is lowercased before the check, so uppercase hex is accepted, and the lowercased
    // form is used for the lookup and the messages.
    std::string sha = *o_.sha256;
    std::transform(sha.begin(), sha.end(), sha.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (sha.size() != 64 || sha.find_first_not_of("0123456789abcdef") != std::string::npos) {
      Error("--sha256 принимает 64 шестнадцатеричные цифры: " + *o_.sha256);
      return kExitUsage;
    }
    const std::string& target = o_.arguments[0];
    // Any existing path, including a folder, stops the command, so nothing is overwritten. "-"
    // skips this check.
    if (target != kStandardOutput && s_.cli.files.Describe(target) != PathKind::Missing) {
      Error(target + ": файл уже существует, он не будет перезаписан");
      return kExitFailure;
    }
    auto file = store_->File(sha);
    if (auto* error = std::get_if<archive::DatabaseError>(&file)) return DatabaseFailure(*error);
    const auto& bytes = std::get<std::optional<std::vector<uint8_t>>>(file);
    if (!bytes) {
      Error("файла с SHA-256 " + sha + " нет в архиве");
      return kExitFailure;
    }
    RecordingMessages messages(&err());
    // The stored bytes are copied unchanged into the string, so the file is written back byte for
    // byte.
    const std::string text(bytes->begin(), bytes->end());
    if (!WriteOutput(messages, target, text)) return kExitFailure;
    if (o_.json)
      out() << json({{"sha256", sha}, {"file", target}, {"size", bytes->size()}}).dump(2) << '\n';
    return kExitOk;
  }

  int Check() {
    auto result = store_->Check();
    if (auto* error = std::get_if<archive::DatabaseError>(&result)) return DatabaseFailure(*error);
    const archive::CheckReport& report = std::get<archive::CheckReport>(result);
    json problems = json::array();
    for (const archive::Problem& p : report.problems) {
      problems.push_back({{"sha256", p.sha256}, {"problem", p.what}});
      // Every problem is printed to the error stream in both modes. An empty hash marks a problem
      // of the archive itself rather than of one file.
      Error((p.sha256.empty() ? std::string("архив") : p.sha256) + ": " + p.what);
    }
    if (o_.json) {
      out() << json({{"files", report.files}, {"problems", problems}}).dump(2) << '\n';
    } else {
      out() << "Проверено файлов: " << report.files << ", ошибок: " << report.problems.size()
            << '\n';
    }
    // Any problem makes the exit status a failure.
    return report.problems.empty() ? kExitOk : kExitFailure;
  }

  const ArchiveOptions& o_;
  ArchiveServices& s_;
  archive::Location location_;
  // Null until OpenStore succeeds.
  std::unique_ptr<ArchiveStore> store_;
};

// nullopt only when the variable is unset. A set but empty variable gives an empty string.
std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

// The services come in as a parameter, so the clock, terminal flag and environment can be supplied
// by the caller.
int RunArchive(const std::vector<std::string>& args, ArchiveServices& services) {
  const ParsedArchive parsed = ParseArchive(args);
  if (!parsed.options) {
    services.cli.err << "velomir-cli: " << parsed.error << '\n' << kArchiveUsage;
    return kExitUsage;
  }
  return Run(*parsed.options, services).Go();
}

int RunArchiveCommand(const std::vector<std::string>& args, CliServices& services) {
  // The clock is SystemTimeNow. Whether stderr is a terminal decides the progress bar and its line
  // clearing. XDG_DATA_HOME and HOME are read once here.
  ArchiveServices archive{services, SystemTimeNow, ::isatty(STDERR_FILENO) == 1,
                          Environment("XDG_DATA_HOME"), Environment("HOME")};
  return RunArchive(args, archive);
}

// The download is written as a DDD file image and stored as a Read source that names the reader,
// with now as both the source's time and the store's time. A failure is printed and returns false.
// On success the stored summary goes to the error stream.
bool ArchiveReadDownload(const std::string& target, const CardDownload& download,
                         const std::string& reader, const TrustRoots& roots, uint32_t now,
                         CliServices& services) {
  const std::string file = WriteDddFile(download);
  auto stored =
      archive::StoreDownload(archive::LocationOf(target),
                             Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                             archive::Source{archive::Source::Kind::Read, reader, now}, roots, now);
  if (auto* failure = std::get_if<std::string>(&stored)) {
    services.err << "Ошибка: " << *failure << '\n';
    return false;
  }
  services.err << "Архив: " << archive::StoredText(std::get<archive::StoredDownload>(stored));
  services.err << '\n';
  return true;
}

}  // namespace velomir
