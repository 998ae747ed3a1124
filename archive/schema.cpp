#include "archive/schema.h"

namespace velomir::archive {

namespace {

// Version 1: the files, the index of holders, cards and downloads with
// their sources, and the merged history. A holder is a person: the card's
// issuing nation and the first 14 characters of its number (the driver's
// or workshop's identification, without the replacement and renewal
// indexes), so that a renewed card continues its holder's history. Every
// table of the history keeps, for each record, the newest download that
// holds it; a record's own identity is its primary key.
const char kVersion1[] = R"sql(
CREATE TABLE holders (
  holder TEXT PRIMARY KEY,
  nation BIGINT NOT NULL,
  identification TEXT NOT NULL,
  card_type BIGINT NOT NULL,
  surname TEXT NOT NULL,
  first_names TEXT NOT NULL,
  birth_date TEXT NOT NULL,
  licence TEXT NOT NULL,
  as_of BIGINT NOT NULL
);
CREATE INDEX holders_by_identification ON holders (identification);
CREATE TABLE cards (
  nation BIGINT NOT NULL,
  number TEXT NOT NULL,
  holder TEXT NOT NULL REFERENCES holders (holder),
  card_type BIGINT NOT NULL,
  generation BIGINT NOT NULL,
  issue_date BIGINT NOT NULL,
  validity_begin BIGINT NOT NULL,
  expiry BIGINT NOT NULL,
  authority TEXT NOT NULL,
  PRIMARY KEY (nation, number)
);
CREATE INDEX cards_by_holder ON cards (holder);
CREATE INDEX cards_by_number ON cards (number);
CREATE TABLE files (
  sha256 TEXT PRIMARY KEY,
  size BIGINT NOT NULL,
  bytes BLOB NOT NULL
);
CREATE TABLE downloads (
  sha256 TEXT PRIMARY KEY REFERENCES files (sha256),
  holder TEXT NOT NULL REFERENCES holders (holder),
  nation BIGINT NOT NULL,
  card_number TEXT NOT NULL,
  download_time BIGINT NOT NULL,
  verdict TEXT NOT NULL,
  complete BIGINT NOT NULL,
  archived_at BIGINT NOT NULL
);
CREATE INDEX downloads_by_holder ON downloads (holder, download_time);
CREATE TABLE sources (
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  kind TEXT NOT NULL,
  place TEXT NOT NULL,
  at BIGINT NOT NULL,
  PRIMARY KEY (sha256, kind, place)
);
CREATE TABLE activity_days (
  holder TEXT NOT NULL REFERENCES holders (holder),
  day BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  record BLOB NOT NULL,
  PRIMARY KEY (holder, day)
);
CREATE TABLE events (
  holder TEXT NOT NULL REFERENCES holders (holder),
  fault BIGINT NOT NULL,
  event_type BIGINT NOT NULL,
  begin_time BIGINT NOT NULL,
  vehicle_nation BIGINT NOT NULL,
  vehicle_number TEXT NOT NULL,
  end_time BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  PRIMARY KEY (holder, fault, event_type, begin_time, vehicle_nation, vehicle_number)
);
CREATE TABLE vehicles (
  holder TEXT NOT NULL REFERENCES holders (holder),
  first_use BIGINT NOT NULL,
  vehicle_nation BIGINT NOT NULL,
  vehicle_number TEXT NOT NULL,
  last_use BIGINT NOT NULL,
  odometer_begin BIGINT NOT NULL,
  odometer_end BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  PRIMARY KEY (holder, first_use, vehicle_nation, vehicle_number)
);
CREATE TABLE places (
  holder TEXT NOT NULL REFERENCES holders (holder),
  entry_time BIGINT NOT NULL,
  entry_type BIGINT NOT NULL,
  country BIGINT NOT NULL,
  region BIGINT NOT NULL,
  odometer BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  PRIMARY KEY (holder, entry_time, entry_type)
);
CREATE TABLE conditions (
  holder TEXT NOT NULL REFERENCES holders (holder),
  entry_time BIGINT NOT NULL,
  condition_type BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  PRIMARY KEY (holder, entry_time, condition_type)
);
)sql";

// Version 2: each holder's summary (downloads, last download, the oldest
// and newest archived day, the newest card) kept with the holder and
// recomputed by every import of the holder, so that listing every holder
// reads one row each; filled here for the holders already archived.
const char kVersion2[] = R"sql(
ALTER TABLE holders ADD COLUMN card TEXT NOT NULL DEFAULT '';
ALTER TABLE holders ADD COLUMN downloads BIGINT NOT NULL DEFAULT 0;
ALTER TABLE holders ADD COLUMN last_download BIGINT NOT NULL DEFAULT 0;
ALTER TABLE holders ADD COLUMN oldest_day BIGINT NOT NULL DEFAULT 0;
ALTER TABLE holders ADD COLUMN newest_day BIGINT NOT NULL DEFAULT 0;
UPDATE holders SET
  card = COALESCE((SELECT c.number FROM cards c WHERE c.holder = holders.holder
                   ORDER BY c.issue_date DESC, c.number DESC LIMIT 1), ''),
  downloads = (SELECT COUNT(*) FROM downloads d WHERE d.holder = holders.holder),
  last_download = COALESCE((SELECT MAX(d.download_time) FROM downloads d
                            WHERE d.holder = holders.holder), 0),
  oldest_day = COALESCE((SELECT MIN(a.day) FROM activity_days a WHERE a.holder = holders.holder), 0),
  newest_day = COALESCE((SELECT MAX(a.day) FROM activity_days a WHERE a.holder = holders.holder), 0);
)sql";

// Version 3: each record of the history keeps its own bytes as the card
// stored them (and an event or fault the type block of its file), so that
// the merged card of a period holds the events, faults, vehicles, places
// and conditions of every download as they were; filled from the stored
// files for what was archived before.
const char kVersion3[] = R"sql(
ALTER TABLE events ADD COLUMN type_block BIGINT NOT NULL DEFAULT 0;
ALTER TABLE events ADD COLUMN record BLOB NULL;
ALTER TABLE vehicles ADD COLUMN record BLOB NULL;
ALTER TABLE places ADD COLUMN record BLOB NULL;
ALTER TABLE conditions ADD COLUMN record BLOB NULL;
)sql";

// Version 4: the history of a driver card's second application (DF
// Tachograph_G2) beside the first's: its activity days, one per holder and
// date as in activity_days, and its records of every kind (G2Kind), each
// identity (its kind, time and identifying bytes) once with its own bytes,
// the newest download's winning; an event's or fault's type block, the end
// of an event or a vehicle's use, and a place's authentication record
// with them. Filled from the stored files for what was archived before.
const char kVersion4[] = R"sql(
CREATE TABLE g2_activity_days (
  holder TEXT NOT NULL REFERENCES holders (holder),
  day BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  record BLOB NOT NULL,
  PRIMARY KEY (holder, day)
);
CREATE TABLE g2_records (
  holder TEXT NOT NULL REFERENCES holders (holder),
  kind BIGINT NOT NULL,
  record_time BIGINT NOT NULL,
  record_key BLOB NOT NULL,
  end_time BIGINT NOT NULL,
  type_block BIGINT NOT NULL,
  sha256 TEXT NOT NULL REFERENCES downloads (sha256),
  download_time BIGINT NOT NULL,
  record BLOB NOT NULL,
  authentication BLOB NOT NULL,
  PRIMARY KEY (holder, kind, record_time, record_key)
);
)sql";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

const std::vector<Migration>& Migrations() {
  static const std::vector<Migration> migrations = {{1, kVersion1, nullptr},
                                                    {2, kVersion2, nullptr},
                                                    {3, kVersion3, FillHistoryRecords},
                                                    {4, kVersion4, FillG2History}};
  return migrations;
}

std::string DialectOf(const std::string& sql, Engine engine) {
  std::string out = sql;
  if (engine == Engine::Postgres) ReplaceAll(out, " BLOB ", " BYTEA ");
  return out;
}

std::optional<DatabaseError> Migrate(SqlDatabase& db, const std::vector<Migration>& migrations) {
  if (auto error = db.BeginWrite()) return error;
  auto fail = [&db](DatabaseError error) {
    db.RunScript("ROLLBACK");
    return std::optional<DatabaseError>(std::move(error));
  };
  // On PostgreSQL the first CREATE of two sessions could collide in the
  // catalogue: a transaction lock makes the second wait for the first.
  if (db.engine() == Engine::Postgres) {
    if (auto error = db.RunScript("SELECT pg_advisory_xact_lock(27271)")) return fail(*error);
  }
  if (auto error =
          db.RunScript("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)")) {
    return fail(*error);
  }
  auto current = db.Run("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
  if (auto* error = std::get_if<DatabaseError>(&current)) return fail(*error);
  const int64_t have = AsInt(std::get<std::vector<Row>>(current).at(0).at(0));
  const int64_t known = migrations.empty() ? 0 : migrations.back().version;
  if (have > known) {
    return fail(DatabaseError{"архив создан более новой версией Velomir (схема " +
                              std::to_string(have) + ", известна " + std::to_string(known) + ")"});
  }
  for (const Migration& migration : migrations) {
    if (migration.version <= have) continue;
    if (auto error = db.RunScript(DialectOf(migration.sql, db.engine()))) return fail(*error);
    if (migration.then) {
      if (auto error = migration.then(db)) return fail(*error);
    }
    auto recorded =
        db.Run("INSERT INTO schema_version (version) VALUES ($1)", {int64_t{migration.version}});
    if (auto* error = std::get_if<DatabaseError>(&recorded)) return fail(*error);
  }
  if (auto error = db.RunScript("COMMIT")) return fail(*error);
  return std::nullopt;
}

}  // namespace velomir::archive
