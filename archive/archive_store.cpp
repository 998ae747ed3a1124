#include "archive/archive_store.h"

#include <openssl/evp.h>

#include <algorithm>
#include <map>
#include <set>

#include "archive/download_index.h"
#include "archive/schema.h"
#include "ddd/ddd_file.h"
#include "ddd/openssl_handles.h"
#include "download/authenticity.h"
#include "model/encodings.h"

namespace velomir::archive {

namespace {

using Rows = std::vector<Row>;

// Runs the statement; on an error leaves it in `error`.
class Statements {
 public:
  explicit Statements(SqlDatabase& db) : db_(db) {}
  std::optional<Rows> Run(const std::string& sql, const std::vector<Value>& params) {
    auto result = db_.Run(sql, params);
    if (auto* failure = std::get_if<DatabaseError>(&result)) {
      error = *failure;
      return std::nullopt;
    }
    return std::move(std::get<Rows>(result));
  }
  std::optional<DatabaseError> error;

 private:
  SqlDatabase& db_;
};

int64_t I(uint32_t value) { return static_cast<int64_t>(value); }

// The holder's data comes from the newest download that gives it.
const char kUpsertHolder[] =
    "INSERT INTO holders (holder, nation, identification, card_type, surname, first_names, "
    "birth_date, licence, as_of) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
    "ON CONFLICT (holder) DO UPDATE SET surname = excluded.surname, "
    "first_names = excluded.first_names, birth_date = excluded.birth_date, "
    "licence = excluded.licence, as_of = excluded.as_of WHERE excluded.as_of >= holders.as_of";
const char kInsertCard[] =
    "INSERT INTO cards (nation, number, holder, card_type, generation, issue_date, "
    "validity_begin, expiry, authority) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
    "ON CONFLICT (nation, number) DO UPDATE SET generation = excluded.generation "
    "WHERE excluded.generation > cards.generation";
const char kInsertDownload[] =
    "INSERT INTO downloads (sha256, holder, nation, card_number, download_time, verdict, "
    "complete, archived_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";
const char kInsertSource[] =
    "INSERT INTO sources (sha256, kind, place, at) VALUES ($1, $2, $3, $4) "
    "ON CONFLICT (sha256, kind, place) DO NOTHING";
// Of two downloads that hold a record, the newer one's is kept (of two
// equally new ones, the one of the greater hash, so that the order of the
// imports does not matter).
#define NEWER(table)                                                                            \
  " WHERE excluded.download_time > " table ".download_time OR (excluded.download_time = " table \
  ".download_time AND excluded.sha256 > " table ".sha256)"
// The multi-row statements of the history: the head up to VALUES, the
// tail after the rows. The days written (inserted or replaced) come back.
const char kDaysHead[] = "INSERT INTO activity_days (holder, day, sha256, download_time, record)";
const char kDaysTail[] =
    " ON CONFLICT (holder, day) DO UPDATE SET "
    "sha256 = excluded.sha256, download_time = excluded.download_time, record = "
    "excluded.record" NEWER("activity_days") " RETURNING day";
const char kEventsHead[] =
    "INSERT INTO events (holder, fault, event_type, begin_time, vehicle_nation, vehicle_number, "
    "end_time, sha256, download_time, type_block, record)";
const char kEventsTail[] =
    " ON CONFLICT (holder, fault, event_type, begin_time, vehicle_nation, vehicle_number) "
    "DO UPDATE SET end_time = excluded.end_time, sha256 = excluded.sha256, "
    "download_time = excluded.download_time, type_block = excluded.type_block, "
    "record = excluded.record" NEWER("events");
const char kVehiclesHead[] =
    "INSERT INTO vehicles (holder, first_use, vehicle_nation, vehicle_number, last_use, "
    "odometer_begin, odometer_end, sha256, download_time, record)";
const char kVehiclesTail[] =
    " ON CONFLICT (holder, first_use, vehicle_nation, vehicle_number) DO UPDATE SET "
    "last_use = excluded.last_use, odometer_begin = excluded.odometer_begin, "
    "odometer_end = excluded.odometer_end, sha256 = excluded.sha256, "
    "download_time = excluded.download_time, record = excluded.record" NEWER("vehicles");
const char kPlacesHead[] =
    "INSERT INTO places (holder, entry_time, entry_type, country, region, odometer, sha256, "
    "download_time, record)";
const char kPlacesTail[] =
    " ON CONFLICT (holder, entry_time, entry_type) DO UPDATE SET country = excluded.country, "
    "region = excluded.region, odometer = excluded.odometer, sha256 = excluded.sha256, "
    "download_time = excluded.download_time, record = excluded.record" NEWER("places");
const char kConditionsHead[] =
    "INSERT INTO conditions (holder, entry_time, condition_type, sha256, download_time, record)";
const char kConditionsTail[] =
    " ON CONFLICT (holder, entry_time, condition_type) DO UPDATE "
    "SET sha256 = excluded.sha256, download_time = excluded.download_time, "
    "record = excluded.record" NEWER("conditions");
// The second application's.
const char kInsertG2Days[] =
    "INSERT INTO g2_activity_days (holder, day, sha256, download_time, record)";
const char kUpsertG2DaysTail[] =
    " ON CONFLICT (holder, day) DO UPDATE SET sha256 = excluded.sha256, "
    "download_time = excluded.download_time, record = excluded.record" NEWER("g2_activity_days");
const char kInsertG2Records[] =
    "INSERT INTO g2_records (holder, kind, record_time, record_key, end_time, type_block, sha256, "
    "download_time, record, authentication)";
const char kUpsertG2RecordsTail[] =
    " ON CONFLICT (holder, kind, record_time, record_key) DO UPDATE SET "
    "end_time = excluded.end_time, type_block = excluded.type_block, sha256 = excluded.sha256, "
    "download_time = excluded.download_time, record = excluded.record, "
    "authentication = excluded.authentication" NEWER("g2_records");
#undef NEWER

// The holder's summary, recomputed from the index (migration 2).
const char kSummariseHolder[] =
    "UPDATE holders SET "
    "card = COALESCE((SELECT c.number FROM cards c WHERE c.holder = $1 "
    "ORDER BY c.issue_date DESC, c.number DESC LIMIT 1), ''), "
    "downloads = (SELECT COUNT(*) FROM downloads d WHERE d.holder = $1), "
    "last_download = COALESCE((SELECT MAX(d.download_time) FROM downloads d WHERE d.holder = $1), "
    "0), "
    "oldest_day = COALESCE((SELECT MIN(a.day) FROM activity_days a WHERE a.holder = $1), 0), "
    "newest_day = COALESCE((SELECT MAX(a.day) FROM activity_days a WHERE a.holder = $1), 0) "
    "WHERE holder = $1";

const char kNotACardFile[] = "Файл не является файлом карты тахографа или повреждён";

// The rows a statement of `columns` values a row takes of `left` rows.
// PostgreSQL binds at most 65,535 parameters, SQLite 32,766. On
// PostgreSQL every row left up to that (one round trip for the lot); on
// SQLite a power of two, so that the few statement texts that come up stay
// prepared (its own statement's steps, not round trips, are what it saves).
std::size_t RowsPerStatement(Engine engine, std::size_t columns, std::size_t left) {
  if (engine == Engine::Postgres) return std::min(left, std::size_t{65535} / columns);
  const std::size_t most = std::min(left, std::size_t{32766} / columns);
  std::size_t rows = 1;
  while (rows * 2 <= most) rows *= 2;
  return rows;
}

// Runs head VALUES (...), (...), ... tail for the rows, each row's values
// bound, as many rows a statement as RowsPerStatement gives. Of rows whose
// first `identity` values (the table's key) are equal the first is kept,
// as one statement a row would keep it (the later one is no newer):
// PostgreSQL refuses a statement that would update a row twice. The rows
// the statements return, or nothing on an error.
std::optional<Rows> InsertRows(Statements& s, Engine engine, const char* head, const char* tail,
                               std::size_t identity, const std::vector<Row>& rows) {
  std::set<Row> seen;
  std::vector<const Row*> kept;
  for (const Row& row : rows) {
    if (seen.insert(Row(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(identity))).second) {
      kept.push_back(&row);
    }
  }
  Rows returned;
  if (kept.empty()) return returned;
  const std::size_t columns = kept.front()->size();
  for (std::size_t first = 0, count = 0; first < kept.size(); first += count) {
    count = RowsPerStatement(engine, columns, kept.size() - first);
    std::string sql = std::string(head) + " VALUES ";
    std::vector<Value> params;
    params.reserve(count * columns);
    for (std::size_t r = 0; r < count; ++r) {
      sql += r == 0 ? "(" : ", (";
      for (std::size_t c = 0; c < columns; ++c) {
        params.push_back((*kept[first + r])[c]);
        sql += (c == 0 ? "$" : ", $") + std::to_string(params.size());
      }
      sql += ")";
    }
    sql += tail;
    std::optional<Rows> out = s.Run(sql, params);
    if (!out) return std::nullopt;
    returned.insert(returned.end(), std::make_move_iterator(out->begin()),
                    std::make_move_iterator(out->end()));
  }
  return returned;
}

// The second application's days and records of the download.
bool WriteG2Index(Statements& s, Engine engine, const DownloadIndex& index, const std::string& sha,
                  int64_t downloadTime) {
  const std::string& holder = index.holder.key;
  std::vector<Row> days;
  days.reserve(index.g2Days.size());
  for (const DayEntry& d : index.g2Days) {
    days.push_back({holder, I(d.day), sha, downloadTime, Blob(d.record)});
  }
  std::vector<Row> records;
  records.reserve(index.g2Records.size());
  for (const G2RecordEntry& r : index.g2Records) {
    records.push_back({holder, int64_t{static_cast<int>(r.kind)}, I(r.time), Blob(r.identity),
                       I(r.end), int64_t{r.block}, sha, downloadTime, Blob(r.record),
                       Blob(r.authentication)});
  }
  return InsertRows(s, engine, kInsertG2Days, kUpsertG2DaysTail, 2, days) &&
         InsertRows(s, engine, kInsertG2Records, kUpsertG2RecordsTail, 4, records);
}

// Writes the index of a download; its new days into `newDays`.
bool WriteIndex(Statements& s, Engine engine, const DownloadIndex& index, const std::string& sha,
                int64_t downloadTime, const SignatureReport& report, const Source& source,
                std::vector<uint32_t>& newDays) {
  const HolderEntry& h = index.holder;
  const CardEntry& c = index.card;
  // The holder's row first: on PostgreSQL its upsert locks it (also when
  // nothing changes) until the commit, so that another writer of the same
  // holder waits here, and the days read below are all it will find.
  // SQLite's writer holds the whole file.
  if (!s.Run(kUpsertHolder, {h.key, int64_t{h.nation}, h.identification, int64_t{h.cardType},
                             h.surname, h.firstNames, h.birthDate, h.licence, downloadTime})) {
    return false;
  }
  if (!s.Run(kInsertCard,
             {int64_t{c.nation}, c.number, h.key, int64_t{c.cardType}, int64_t{c.generation},
              I(c.issueDate), I(c.validityBegin), I(c.expiry), c.authority})) {
    return false;
  }
  const bool complete =
      report.completenessChecked && report.missing.empty() && report.g2Missing.empty();
  if (!s.Run(kInsertDownload, {sha, h.key, int64_t{c.nation}, c.number, downloadTime,
                               std::string(VerdictKey(SummaryOf(report).verdict)),
                               int64_t{complete ? 1 : 0}, I(source.at)})) {
    return false;
  }
  if (!s.Run(kInsertSource,
             {sha, std::string(SourceKindKey(source.kind)), source.place, I(source.at)})) {
    return false;
  }
  std::map<uint32_t, Blob> before;  // the records the archive held of the download's dates
  if (!index.days.empty()) {
    const std::optional<Rows> held =
        s.Run("SELECT day, record FROM activity_days WHERE holder = $1 AND day >= $2 AND day <= $3",
              {h.key, I(index.days.front().day), I(index.days.back().day)});
    if (!held) return false;
    for (const Row& r : *held) {
      const Blob* record = AsBlob(r[1]);
      before.emplace(static_cast<uint32_t>(AsInt(r[0])), record ? *record : Blob());
    }
  }
  std::vector<Row> rows;
  for (const DayEntry& d : index.days) {
    rows.push_back({h.key, I(d.day), sha, downloadTime, Blob(d.record)});
  }
  const std::optional<Rows> written = InsertRows(s, engine, kDaysHead, kDaysTail, 2, rows);
  if (!written) return false;
  std::set<uint32_t> kept;
  for (const Row& r : *written) kept.insert(static_cast<uint32_t>(AsInt(r[0])));
  for (const DayEntry& d : index.days) {
    if (!kept.count(d.day)) continue;
    const auto held = before.find(d.day);
    if (held == before.end() || held->second != d.record) newDays.push_back(d.day);
  }
  rows.clear();
  for (const EventEntry& e : index.events) {
    rows.push_back({h.key, int64_t{e.fault ? 1 : 0}, int64_t{e.type}, I(e.begin),
                    int64_t{e.vehicleNation}, e.vehicleNumber, I(e.end), sha, downloadTime,
                    int64_t{e.block}, Blob(e.record)});
  }
  if (!InsertRows(s, engine, kEventsHead, kEventsTail, 6, rows)) return false;
  rows.clear();
  for (const VehicleEntry& v : index.vehicles) {
    rows.push_back({h.key, I(v.firstUse), int64_t{v.nation}, v.number, I(v.lastUse),
                    I(v.odometerBegin), I(v.odometerEnd), sha, downloadTime, Blob(v.record)});
  }
  if (!InsertRows(s, engine, kVehiclesHead, kVehiclesTail, 4, rows)) return false;
  rows.clear();
  for (const PlaceEntry& p : index.places) {
    rows.push_back({h.key, I(p.time), int64_t{p.entryType}, int64_t{p.country}, int64_t{p.region},
                    I(p.odometer), sha, downloadTime, Blob(p.record)});
  }
  if (!InsertRows(s, engine, kPlacesHead, kPlacesTail, 3, rows)) return false;
  rows.clear();
  for (const ConditionEntry& c2 : index.conditions) {
    rows.push_back({h.key, I(c2.time), int64_t{c2.type}, sha, downloadTime, Blob(c2.record)});
  }
  if (!InsertRows(s, engine, kConditionsHead, kConditionsTail, 3, rows)) return false;
  if (!WriteG2Index(s, engine, index, sha, downloadTime)) return false;
  return s.Run(kSummariseHolder, {h.key}).has_value();
}

// What a stored file is, parsed again.
struct Parsed {
  std::optional<CardDownload> download;
  std::optional<DownloadIndex> index;
  std::string refusal;  // why it is no card download
};

Parsed ParseFile(Bytes file) {
  Parsed parsed;
  auto contents = ParseDddFile(file);
  if (const auto* error = std::get_if<DddError>(&contents)) {
    parsed.refusal =
        error->otherCardType ? error->what : std::string(kNotACardFile) + ": " + error->what;
    return parsed;
  }
  parsed.download = std::move(std::get<DddContents>(contents).download);
  parsed.index = IndexOf(*parsed.download);
  if (!parsed.index) parsed.refusal = std::string(kNotACardFile) + ": нет номера карты";
  return parsed;
}

// The index of every archived download, made again from its stored file
// (for a migration that fills what older versions did not keep), handed
// to `fill(sha256, downloadTime, index)`; a `fill` that fails ends the walk
// with the statements' error. A download without its file is passed over:
// archive check names it.
template <typename Fill>
std::optional<DatabaseError> ForEachStoredIndex(Statements& s, Fill fill) {
  const std::optional<Rows> downloads =
      s.Run("SELECT sha256, download_time FROM downloads ORDER BY sha256", {});
  if (!downloads) return s.error;
  for (const Row& d : *downloads) {
    const std::string sha = AsText(d[0]);
    const std::optional<Rows> file = s.Run("SELECT bytes FROM files WHERE sha256 = $1", {sha});
    if (!file) return s.error;
    const Blob* bytes = file->empty() ? nullptr : AsBlob((*file)[0][0]);
    if (!bytes) continue;
    const Parsed parsed = ParseFile(Bytes(bytes->data(), bytes->size()));
    if (!parsed.index) continue;
    if (!fill(sha, AsInt(d[1]), *parsed.index)) return s.error;
  }
  return std::nullopt;
}

// The bytes of each record of the download that holds it (sha256).
bool FillRecordsOf(Statements& s, const std::string& sha, const DownloadIndex& index) {
  const std::string& holder = index.holder.key;
  for (const EventEntry& e : index.events) {
    if (!s.Run(
            "UPDATE events SET type_block = $1, record = $2 WHERE holder = $3 AND fault = $4 AND "
            "event_type = $5 AND begin_time = $6 AND vehicle_nation = $7 AND "
            "vehicle_number = $8 AND sha256 = $9",
            {int64_t{e.block}, Blob(e.record), holder, int64_t{e.fault ? 1 : 0}, int64_t{e.type},
             I(e.begin), int64_t{e.vehicleNation}, e.vehicleNumber, sha})) {
      return false;
    }
  }
  for (const VehicleEntry& v : index.vehicles) {
    if (!s.Run("UPDATE vehicles SET record = $1 WHERE holder = $2 AND first_use = $3 AND "
               "vehicle_nation = $4 AND vehicle_number = $5 AND sha256 = $6",
               {Blob(v.record), holder, I(v.firstUse), int64_t{v.nation}, v.number, sha})) {
      return false;
    }
  }
  for (const PlaceEntry& p : index.places) {
    if (!s.Run("UPDATE places SET record = $1 WHERE holder = $2 AND entry_time = $3 AND "
               "entry_type = $4 AND sha256 = $5",
               {Blob(p.record), holder, I(p.time), int64_t{p.entryType}, sha})) {
      return false;
    }
  }
  for (const ConditionEntry& c : index.conditions) {
    if (!s.Run("UPDATE conditions SET record = $1 WHERE holder = $2 AND entry_time = $3 AND "
               "condition_type = $4 AND sha256 = $5",
               {Blob(c.record), holder, I(c.time), int64_t{c.type}, sha})) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<DatabaseError> FillHistoryRecords(SqlDatabase& db) {
  Statements s(db);
  return ForEachStoredIndex(s, [&s](const std::string& sha, int64_t, const DownloadIndex& index) {
    return FillRecordsOf(s, sha, index);
  });
}

std::optional<DatabaseError> FillG2History(SqlDatabase& db) {
  Statements s(db);
  const Engine engine = db.engine();
  return ForEachStoredIndex(
      s, [&s, engine](const std::string& sha, int64_t downloadTime, const DownloadIndex& index) {
        return WriteG2Index(s, engine, index, sha, downloadTime);
      });
}

const char* SourceKindKey(Source::Kind kind) {
  return kind == Source::Kind::Read ? "read" : "import";
}

const char* StatusKey(AddOutcome::Status status) {
  switch (status) {
    case AddOutcome::Status::Added: return "added";
    case AddOutcome::Status::Duplicate: return "duplicate";
    case AddOutcome::Status::Refused: break;
  }
  return "refused";
}

std::string Sha256Hex(Bytes bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  openssl::DigestContextPtr context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
    return {};
  }
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += Format("%02x", digest[i]);
  return hex;
}

Result<std::unique_ptr<ArchiveStore>> ArchiveStore::Open(std::unique_ptr<SqlDatabase> db) {
  // An archive of the newest schema needs no migration: one query, where
  // Migrate takes a transaction of five statements (round trips to a
  // server) to find out. Anything else (no archive yet, an older or newer
  // schema, an error) goes through Migrate.
  auto version = db->Run("SELECT MAX(version) FROM schema_version", {});
  const auto* rows = std::get_if<Rows>(&version);
  const bool current = rows && !rows->empty() && !rows->front().empty() && !Migrations().empty() &&
                       AsInt(rows->front().front()) == Migrations().back().version;
  if (!current) {
    if (auto error = Migrate(*db, Migrations())) return *error;
  }
  return std::unique_ptr<ArchiveStore>(new ArchiveStore(std::move(db)));
}

namespace {

// A file of a batch, parsed and verified before the transaction.
struct Pending {
  const Incoming* incoming = nullptr;
  AddOutcome outcome;  // Refused when nothing was parsed; else what it becomes
  Parsed parsed;
  SignatureReport report;
  int64_t downloadTime = 0;
};

Pending Prepare(const Incoming& incoming, const TrustRoots& roots) {
  Pending p;
  p.incoming = &incoming;
  p.outcome.sha256 = Sha256Hex(incoming.file);
  p.parsed = ParseFile(incoming.file);
  if (!p.parsed.index) {
    p.outcome.status = AddOutcome::Status::Refused;
    p.outcome.message = p.parsed.refusal;
    return p;
  }
  p.outcome.card = p.parsed.index->card.number;
  p.report = VerifyCardFile(*p.parsed.download, roots);
  p.downloadTime = incoming.source.kind == Source::Kind::Read
                       ? I(incoming.source.at)
                       : I(DownloadTimeOf(*p.parsed.download));
  return p;
}

// Writes one file (its bytes and index, or one more source of it); its
// outcome, or nothing on an error (in s.error).
std::optional<AddOutcome> WriteFile(Statements& s, Engine engine, const Pending& p) {
  AddOutcome outcome = p.outcome;
  const Incoming& in = *p.incoming;
  const std::optional<Rows> inserted = s.Run(
      "INSERT INTO files (sha256, size, bytes) VALUES ($1, $2, $3) "
      "ON CONFLICT (sha256) DO NOTHING RETURNING sha256",
      {outcome.sha256, static_cast<int64_t>(in.file.size()), Blob(in.file.begin(), in.file.end())});
  if (!inserted) return std::nullopt;
  if (inserted->empty()) {
    // The file is there: one more way it came, nothing else changes.
    if (!s.Run(kInsertSource, {outcome.sha256, std::string(SourceKindKey(in.source.kind)),
                               in.source.place, I(in.source.at)})) {
      return std::nullopt;
    }
    outcome.status = AddOutcome::Status::Duplicate;
    outcome.message = "уже в архиве";
    return outcome;
  }
  if (!WriteIndex(s, engine, *p.parsed.index, outcome.sha256, p.downloadTime, p.report, in.source,
                  outcome.newDays)) {
    return std::nullopt;
  }
  outcome.status = AddOutcome::Status::Added;
  outcome.message = "добавлен в архив";
  return outcome;
}

// How often a batch that lost a conflict with another writer is run.
constexpr int kConflictAttempts = 5;

// The batch in one transaction, each file in a savepoint: the outcomes in
// `outcomes` once it committed, else the failure (the transaction rolled
// back).
std::optional<DatabaseError> WriteAll(SqlDatabase& db, const std::vector<Pending>& pending,
                                      std::vector<AddOutcome>& outcomes) {
  Statements s(db);
  if (auto error = db.BeginWrite()) return error;
  auto rollback = [&db](DatabaseError error) {
    db.RunScript("ROLLBACK");
    return std::optional<DatabaseError>(std::move(error));
  };
  for (const Pending& p : pending) {
    if (!p.parsed.index) {  // refused before
      outcomes.push_back(p.outcome);
      continue;
    }
    if (auto error = db.RunScript("SAVEPOINT archive_file")) return rollback(*error);
    std::optional<AddOutcome> outcome = WriteFile(s, db.engine(), p);
    if (!outcome) {
      // A file whose values the database refused is left out alone.
      if (s.error->kind != DatabaseError::Kind::Values) return rollback(*s.error);
      if (auto error = db.RunScript("ROLLBACK TO SAVEPOINT archive_file")) {
        return rollback(*error);
      }
      outcome = p.outcome;
      outcome->status = AddOutcome::Status::Refused;
      outcome->message = "архив не принял файл: " + s.error->what;
      s.error.reset();
    }
    if (auto error = db.RunScript("RELEASE SAVEPOINT archive_file")) return rollback(*error);
    outcomes.push_back(std::move(*outcome));
  }
  if (auto error = db.RunScript("COMMIT")) return rollback(*error);
  return std::nullopt;
}

}  // namespace

Result<AddOutcome> ArchiveStore::Add(Bytes file, const Source& source, const TrustRoots& roots) {
  auto outcomes = AddAll({Incoming{file, source}}, roots);
  if (auto* error = std::get_if<DatabaseError>(&outcomes)) return *error;
  return std::move(std::get<std::vector<AddOutcome>>(outcomes).front());
}

Result<std::vector<AddOutcome>> ArchiveStore::AddAll(const std::vector<Incoming>& files,
                                                     const TrustRoots& roots) {
  std::vector<Pending> pending;
  pending.reserve(files.size());
  for (const Incoming& incoming : files) pending.push_back(Prepare(incoming, roots));
  const bool anyToWrite = std::any_of(pending.begin(), pending.end(),
                                      [](const Pending& p) { return p.parsed.index.has_value(); });
  for (int attempt = 1;; ++attempt) {
    std::vector<AddOutcome> outcomes;
    if (!anyToWrite) {
      for (const Pending& p : pending) outcomes.push_back(p.outcome);
      return outcomes;
    }
    const std::optional<DatabaseError> written = WriteAll(*db_, pending, outcomes);
    if (!written) return outcomes;
    if (written->kind != DatabaseError::Kind::Conflict || attempt == kConflictAttempts) {
      return *written;
    }
  }
}

Result<std::vector<HolderSummary>> ArchiveStore::Holders() {
  auto rows = db_->Run(
      "SELECT h.holder, h.nation, h.card_type, h.surname, h.first_names, h.card, h.downloads, "
      "h.last_download, h.oldest_day, h.newest_day "
      "FROM holders h ORDER BY h.holder",
      {});
  if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  std::vector<HolderSummary> holders;
  for (const Row& r : std::get<Rows>(rows)) {
    HolderSummary h;
    h.key = AsText(r[0]);
    h.nation = static_cast<uint8_t>(AsInt(r[1]));
    h.cardType = static_cast<uint8_t>(AsInt(r[2]));
    h.surname = AsText(r[3]);
    h.firstNames = AsText(r[4]);
    h.card = AsText(r[5]);
    h.downloads = AsInt(r[6]);
    h.lastDownload = static_cast<uint32_t>(AsInt(r[7]));
    h.oldestDay = static_cast<uint32_t>(AsInt(r[8]));
    h.newestDay = static_cast<uint32_t>(AsInt(r[9]));
    holders.push_back(std::move(h));
  }
  return holders;
}

Result<std::vector<std::string>> ArchiveStore::HoldersOfCard(const std::string& number) {
  auto rows = db_->Run(
      "SELECT holder FROM cards WHERE number = $1 UNION "
      "SELECT holder FROM holders WHERE identification = $1 ORDER BY 1",
      {number});
  if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  std::vector<std::string> holders;
  for (const Row& r : std::get<Rows>(rows)) holders.push_back(AsText(r[0]));
  return holders;
}

Result<std::vector<DownloadSummary>> ArchiveStore::Downloads(const std::string& holder) {
  auto rows = db_->Run(
      "SELECT d.sha256, d.card_number, d.nation, d.download_time, d.verdict, d.complete, f.size "
      "FROM downloads d JOIN files f ON f.sha256 = d.sha256 WHERE d.holder = $1 "
      "ORDER BY d.download_time, d.sha256",
      {holder});
  if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  // The sources of all of them in one query (a query each would be a
  // round trip each to a server).
  auto sources = db_->Run(
      "SELECT s.sha256, s.kind, s.place, s.at FROM sources s JOIN downloads d "
      "ON d.sha256 = s.sha256 WHERE d.holder = $1 ORDER BY s.sha256, s.at, s.kind, s.place",
      {holder});
  if (auto* error = std::get_if<DatabaseError>(&sources)) return *error;
  std::map<std::string, std::vector<Source>> sourcesOf;
  for (const Row& s : std::get<Rows>(sources)) {
    sourcesOf[AsText(s[0])].push_back(
        {AsText(s[1]) == "read" ? Source::Kind::Read : Source::Kind::Import, AsText(s[2]),
         static_cast<uint32_t>(AsInt(s[3]))});
  }
  std::vector<DownloadSummary> downloads;
  for (const Row& r : std::get<Rows>(rows)) {
    DownloadSummary d;
    d.sha256 = AsText(r[0]);
    d.card = AsText(r[1]);
    d.nation = static_cast<uint8_t>(AsInt(r[2]));
    d.downloadTime = static_cast<uint32_t>(AsInt(r[3]));
    d.verdict = AsText(r[4]);
    d.complete = AsInt(r[5]) != 0;
    d.size = AsInt(r[6]);
    d.sources = std::move(sourcesOf[d.sha256]);
    downloads.push_back(std::move(d));
  }
  return downloads;
}

namespace {

// The days of [from, to] of activity_days or g2_activity_days.
Result<std::vector<ArchivedDay>> DaysOf(SqlDatabase& db, const std::string& table,
                                        const std::string& holder, uint32_t from, uint32_t to) {
  auto rows = db.Run("SELECT day, sha256, record FROM " + table +
                         " WHERE holder = $1 AND day >= $2 AND day <= $3 ORDER BY day",
                     {holder, I(from), I(to)});
  if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  std::vector<ArchivedDay> days;
  for (const Row& r : std::get<Rows>(rows)) {
    const Blob* record = AsBlob(r[2]);
    days.push_back({static_cast<uint32_t>(AsInt(r[0])), AsText(r[1]),
                    record ? *record : std::vector<uint8_t>()});
  }
  return days;
}

}  // namespace

Result<std::vector<ArchivedDay>> ArchiveStore::Days(const std::string& holder, uint32_t from,
                                                    uint32_t to) {
  return DaysOf(*db_, "activity_days", holder, from, to);
}

Result<ArchivedHistory> ArchiveStore::History(const std::string& holder, uint32_t from,
                                              uint32_t to) {
  // Seconds from the first day's 00:00 to the end of the last day.
  const int64_t begin = I(from);
  const int64_t end = I(to) + 86400;
  ArchivedHistory history;
  Statements s(*db_);
  auto take = [&s](const std::string& sql, const std::vector<Value>& params, auto&& put) -> bool {
    const std::optional<Rows> rows = s.Run(sql, params);
    if (!rows) return false;
    for (const Row& r : *rows) {
      const Blob* record = AsBlob(r[2]);
      if (!record) continue;  // not filled: its file is gone (archive check names it)
      put(r, ArchivedRecord{static_cast<uint32_t>(AsInt(r[0])), static_cast<int>(AsInt(r[1])),
                            *record});
    }
    return true;
  };
  // An event or a vehicle's use that overlaps the period; a place or a
  // condition entered in it. A use still running (every bit of its end set)
  // or without an end reaches to now.
  const bool ok =
      take(
          "SELECT begin_time, type_block, record, fault FROM events WHERE holder = $1 AND "
          "begin_time < $3 AND (end_time >= $2 OR begin_time >= $2) "
          "ORDER BY begin_time, fault, event_type, vehicle_nation, vehicle_number",
          {holder, begin, end},
          [&](const Row& r, ArchivedRecord record) {
            (AsInt(r[3]) ? history.faults : history.events).push_back(std::move(record));
          }) &&
      take(
          "SELECT first_use, 0, record FROM vehicles WHERE holder = $1 AND first_use < $3 AND "
          "(last_use >= $2 OR last_use = 0 OR first_use >= $2) "
          "ORDER BY first_use, vehicle_nation, vehicle_number",
          {holder, begin, end},
          [&](const Row&, ArchivedRecord record) {
            history.vehicles.push_back(std::move(record));
          }) &&
      take(
          "SELECT entry_time, 0, record FROM places WHERE holder = $1 AND entry_time >= $2 AND "
          "entry_time < $3 ORDER BY entry_time, entry_type",
          {holder, begin, end},
          [&](const Row&, ArchivedRecord record) {
            history.places.push_back(std::move(record));
          }) &&
      take(
          "SELECT entry_time, 0, record FROM conditions WHERE holder = $1 AND entry_time >= $2 "
          "AND entry_time < $3 ORDER BY entry_time, condition_type",
          {holder, begin, end}, [&](const Row&, ArchivedRecord record) {
            history.conditions.push_back(std::move(record));
          });
  if (!ok) return *s.error;
  return history;
}

Result<ArchivedG2History> ArchiveStore::G2History(const std::string& holder, uint32_t from,
                                                  uint32_t to) {
  ArchivedG2History history;
  auto days = DaysOf(*db_, "g2_activity_days", holder, from, to);
  if (auto* error = std::get_if<DatabaseError>(&days)) return *error;
  history.days = std::move(std::get<std::vector<ArchivedDay>>(days));
  // As History: a record that overlaps the period (one without an end
  // kind is entered in it), a vehicle's use still running included.
  auto rows = db_->Run(
      "SELECT kind, record_time, type_block, record, authentication FROM g2_records "
      "WHERE holder = $1 AND record_time < $3 AND "
      "(end_time >= $2 OR record_time >= $2 OR (kind = $4 AND end_time = 0)) "
      "ORDER BY kind, record_time, record_key",
      {holder, I(from), I(to) + 86400, int64_t{static_cast<int>(G2Kind::Vehicle)}});
  if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  for (const Row& r : std::get<Rows>(rows)) {
    const int64_t kind = AsInt(r[0]);
    const Blob* record = AsBlob(r[3]);
    const Blob* authentication = AsBlob(r[4]);
    if (kind < 1 || kind > kG2KindCount || !record) continue;
    history.records[static_cast<std::size_t>(kind - 1)].push_back(
        {static_cast<uint32_t>(AsInt(r[1])), static_cast<int>(AsInt(r[2])), *record,
         authentication ? *authentication : Blob()});
  }
  return history;
}

Result<std::optional<std::vector<uint8_t>>> ArchiveStore::File(const std::string& sha256) {
  auto rows = db_->Run("SELECT bytes FROM files WHERE sha256 = $1", {sha256});
  if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  const Rows& found = std::get<Rows>(rows);
  if (found.empty() || !AsBlob(found[0][0])) return std::optional<std::vector<uint8_t>>();
  return std::optional<std::vector<uint8_t>>(*AsBlob(found[0][0]));
}

namespace {

// The problems of one stored file: its bytes against its hash, and what it
// holds against the index.
void CheckFile(Statements& s, const std::string& sha, const Row& file, CheckReport& report) {
  auto problem = [&](std::string what) { report.problems.push_back({sha, std::move(what)}); };
  const Blob* bytes = AsBlob(file[1]);
  if (!bytes) return problem("нет байтов файла");
  const Bytes view(bytes->data(), bytes->size());
  if (Sha256Hex(view) != sha) return problem("байты файла не совпадают с его SHA-256");
  if (AsInt(file[0]) != static_cast<int64_t>(bytes->size())) problem("размер файла не совпадает");
  const Parsed parsed = ParseFile(view);
  if (!parsed.index) return problem("файл не разбирается: " + parsed.refusal);
  const std::optional<Rows> download =
      s.Run("SELECT holder, card_number FROM downloads WHERE sha256 = $1", {sha});
  if (!download) return;
  if (download->empty()) return problem("файл без записи о выгрузке");
  if (AsText((*download)[0][0]) != parsed.index->holder.key ||
      AsText((*download)[0][1]) != parsed.index->card.number) {
    problem("запись о выгрузке называет другую карту");
  }
  // The days of each application that the history keeps of this file.
  for (const bool second : {false, true}) {
    const std::optional<Rows> days =
        s.Run(second ? "SELECT day, record FROM g2_activity_days WHERE sha256 = $1 ORDER BY day"
                     : "SELECT day, record FROM activity_days WHERE sha256 = $1 ORDER BY day",
              {sha});
    if (!days) return;
    const std::vector<DayEntry>& own = second ? parsed.index->g2Days : parsed.index->days;
    for (const Row& day : *days) {
      const uint32_t date = static_cast<uint32_t>(AsInt(day[0]));
      const Blob* record = AsBlob(day[1]);
      bool found = false;
      for (const DayEntry& entry : own) {
        if (entry.day == date) found = record && entry.record == *record;
      }
      if (!found) {
        problem("день " + DateText(date) + (second ? " 2-го поколения" : "") +
                " в истории не совпадает с файлом");
      }
    }
  }
}

}  // namespace

Result<CheckReport> ArchiveStore::Check() {
  CheckReport report;
  Statements s(*db_);
  if (db_->engine() == Engine::Sqlite) {
    const std::optional<Rows> integrity = s.Run("PRAGMA integrity_check", {});
    if (!integrity) return *s.error;
    for (const Row& r : *integrity) {
      if (AsText(r[0]) != "ok") report.problems.push_back({"", "база данных: " + AsText(r[0])});
    }
  }
  // A page at a time, so that a large archive is never read whole.
  std::string after;
  for (;;) {
    const std::optional<Rows> page =
        s.Run("SELECT sha256 FROM files WHERE sha256 > $1 ORDER BY sha256 LIMIT 100", {after});
    if (!page) return *s.error;
    if (page->empty()) break;
    for (const Row& r : *page) {
      const std::string sha = AsText(r[0]);
      const std::optional<Rows> file =
          s.Run("SELECT size, bytes FROM files WHERE sha256 = $1", {sha});
      if (!file) return *s.error;
      ++report.files;
      if (!file->empty()) CheckFile(s, sha, (*file)[0], report);
      if (s.error) return *s.error;
      after = sha;
    }
  }
  const std::optional<Rows> orphans = s.Run(
      "SELECT d.sha256 FROM downloads d WHERE NOT EXISTS "
      "(SELECT 1 FROM files f WHERE f.sha256 = d.sha256) ORDER BY d.sha256",
      {});
  if (!orphans) return *s.error;
  for (const Row& r : *orphans) report.problems.push_back({AsText(r[0]), "выгрузка без файла"});
  const std::optional<Rows> summaries = s.Run(
      "SELECT h.holder FROM holders h WHERE "
      "h.downloads <> (SELECT COUNT(*) FROM downloads d WHERE d.holder = h.holder) OR "
      "h.last_download <> COALESCE((SELECT MAX(d.download_time) FROM downloads d "
      "WHERE d.holder = h.holder), 0) OR "
      "h.oldest_day <> COALESCE((SELECT MIN(a.day) FROM activity_days a WHERE a.holder = "
      "h.holder), 0) OR "
      "h.newest_day <> COALESCE((SELECT MAX(a.day) FROM activity_days a WHERE a.holder = "
      "h.holder), 0) "
      "ORDER BY h.holder",
      {});
  if (!summaries) return *s.error;
  for (const Row& r : *summaries) {
    report.problems.push_back(
        {"", "сводка владельца " + AsText(r[0]) + " не совпадает с его выгрузками"});
  }
  return report;
}

}  // namespace velomir::archive
