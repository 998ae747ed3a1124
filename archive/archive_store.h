// The download archive: every card download file once, by the SHA-256 of
// its bytes, kept in the database with its index (holders, cards,
// downloads and their sources, the merged history), each file stored with
// its index in one transaction. The same store runs on either engine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/download_index.h"
#include "archive/sql_database.h"
#include "ddd/verification.h"
#include "records/card_snapshot.h"

namespace velomir::archive {

template <typename T>
using Result = std::variant<T, DatabaseError>;

// How a download came into the archive.
struct Source {
  enum class Kind { Read, Import };
  Kind kind = Kind::Import;
  std::string place;  // the reader's name, or the absolute path of the file imported
  uint32_t at = 0;    // when it was archived
  bool operator==(const Source&) const = default;
};
// "read", "import".
const char* SourceKindKey(Source::Kind kind);

struct AddOutcome {
  enum class Status { Added, Duplicate, Refused };
  Status status = Status::Refused;
  std::string sha256;   // of the file's bytes (also for a refused file)
  std::string card;     // the card number, "" when refused
  std::string message;  // in Russian, for people
  // The dates (00:00 UTC) whose record this file brought into the archive
  // first: of the dates the archive now keeps this file's record of, those
  // it held no record of, or another record of, before (the day an older
  // download cut short). Found inside the file's own transaction, so that
  // another writer cannot come between. Oldest first; empty for a
  // duplicate or a refused file.
  std::vector<uint32_t> newDays;
};
// "added", "duplicate", "refused".
const char* StatusKey(AddOutcome::Status status);

// A card download file to store, and how it came.
struct Incoming {
  Bytes file;
  Source source;
};

// The files `archive add` stores in one transaction: one commit, one flush
// to the disk, for this many files.
inline constexpr std::size_t kBatchFiles = 32;

struct HolderSummary {
  std::string key;
  uint8_t nation = 0;
  uint8_t cardType = 0;
  std::string card;  // the number of the holder's newest card
  std::string surname;
  std::string firstNames;
  int64_t downloads = 0;
  uint32_t lastDownload = 0;
  uint32_t oldestDay = 0;  // 0 when no day is archived
  uint32_t newestDay = 0;
};

struct DownloadSummary {
  std::string sha256;
  std::string card;
  uint8_t nation = 0;
  uint32_t downloadTime = 0;
  std::string verdict;  // VerdictKey
  bool complete = false;
  int64_t size = 0;
  std::vector<Source> sources;  // oldest first
};

struct ArchivedDay {
  bool operator==(const ArchivedDay&) const = default;
  uint32_t day = 0;
  std::string sha256;  // the download whose record of the date is kept
  std::vector<uint8_t> record;
};

// One record of the merged history, as the card stored it.
struct ArchivedRecord {
  uint32_t time = 0;  // its begin, first use or entry time
  int block = 0;      // an event's or fault's type block in its file; 0 for the others
  std::vector<uint8_t> record;
  bool operator==(const ArchivedRecord&) const = default;
};
// The events, faults, vehicles used, places and specific conditions of a
// period, each record once (of the newest download that holds it), each
// kind oldest first.
struct ArchivedHistory {
  std::vector<ArchivedRecord> events;
  std::vector<ArchivedRecord> faults;
  std::vector<ArchivedRecord> vehicles;
  std::vector<ArchivedRecord> places;
  std::vector<ArchivedRecord> conditions;
  bool operator==(const ArchivedHistory&) const = default;
};

// One record of the second application's history, as the card stored it,
// with the authentication record the card kept for it (empty: none).
struct ArchivedG2Record {
  uint32_t time = 0;
  int block = 0;  // an event's or fault's type block in its file; 0 for the others
  std::vector<uint8_t> record;
  std::vector<uint8_t> authentication;
  bool operator==(const ArchivedG2Record&) const = default;
};
// The history of a driver card's second application over a period: its
// days (oldest first) and its records of each kind, each identity once
// (of the newest download that holds it), each kind oldest first.
struct ArchivedG2History {
  std::vector<ArchivedDay> days;
  std::array<std::vector<ArchivedG2Record>, kG2KindCount> records;
  std::vector<ArchivedG2Record>& Of(G2Kind kind) { return records.at(static_cast<int>(kind) - 1); }
  const std::vector<ArchivedG2Record>& Of(G2Kind kind) const {
    return records.at(static_cast<int>(kind) - 1);
  }
  bool operator==(const ArchivedG2History&) const = default;
};

struct Problem {
  std::string sha256;  // "" for a problem of the database itself
  std::string what;    // in Russian
};
struct CheckReport {
  int64_t files = 0;
  std::vector<Problem> problems;
};

class ArchiveStore {
 public:
  // Applies the migrations the database lacks.
  static Result<std::unique_ptr<ArchiveStore>> Open(std::unique_ptr<SqlDatabase> db);

  // Stores a card download file with its index, or a new source of a file
  // already there. The download time of a read is the time of the read
  // (source.at); of an imported file the time the file itself gives
  // (DownloadTimeOf). A file that is no download of a driver or workshop
  // card is refused and nothing is stored.
  Result<AddOutcome> Add(Bytes file, const Source& source, const TrustRoots& roots);
  // The same for several files in one transaction, each file in a
  // savepoint of its own: a file refused, or one whose values the database
  // refuses, is left out alone and the others go in. The outcomes follow
  // the files' order; none of the files is in the archive before the
  // transaction committed, and on a failure of the archive itself none of
  // them is (the failure is returned). Parsing and verification come
  // before the transaction, so that another writer waits for the writing
  // only. A transaction that lost a conflict with another writer (a
  // deadlock on PostgreSQL) is run again.
  Result<std::vector<AddOutcome>> AddAll(const std::vector<Incoming>& files,
                                         const TrustRoots& roots);

  // Every holder, in the order of their keys.
  Result<std::vector<HolderSummary>> Holders();
  // The holders a card number names: its full number, or its first 14
  // characters (the holder's identification).
  Result<std::vector<std::string>> HoldersOfCard(const std::string& number);
  Result<std::vector<DownloadSummary>> Downloads(const std::string& holder);
  // The merged activity days of [from, to] (TimeReal days), oldest first.
  Result<std::vector<ArchivedDay>> Days(const std::string& holder, uint32_t from, uint32_t to);
  // The merged history of the days [from, to] (TimeReal of their 00:00):
  // the events and vehicle uses that overlap them, the places and
  // conditions entered in them.
  Result<ArchivedHistory> History(const std::string& holder, uint32_t from, uint32_t to);
  // The second application's days of [from, to] and its records of them,
  // cut as History cuts the first's (events and vehicle uses that overlap
  // the days, the other kinds entered in them).
  Result<ArchivedG2History> G2History(const std::string& holder, uint32_t from, uint32_t to);
  Result<std::optional<std::vector<uint8_t>>> File(const std::string& sha256);
  // Every stored file against its hash and its index, and the database's
  // own integrity.
  Result<CheckReport> Check();

  SqlDatabase& database() { return *db_; }

 private:
  explicit ArchiveStore(std::unique_ptr<SqlDatabase> db) : db_(std::move(db)) {}
  std::unique_ptr<SqlDatabase> db_;
};

// The SHA-256 of the bytes, 64 lower-case hex digits.
std::string Sha256Hex(Bytes bytes);

}  // namespace velomir::archive
