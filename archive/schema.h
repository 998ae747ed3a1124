// The archive's schema: numbered migrations, each applied once, in order,
// in one transaction with its number in schema_version, when the archive is
// opened. Two programs opening a new archive at once migrate it once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/sql_database.h"

namespace velomir::archive {

struct Migration {
  int version = 0;
  // In the common dialect: BIGINT and BLOB (BYTEA on PostgreSQL).
  std::string sql;
  // What SQL alone cannot do, run after `sql` in the same transaction.
  std::function<std::optional<DatabaseError>(SqlDatabase&)> then;
};

// Migration 3's step: each record of the merged history (events, faults,
// vehicles, places, conditions) given its own bytes and block from the
// file of the download that holds it (archive_store.cpp).
std::optional<DatabaseError> FillHistoryRecords(SqlDatabase& db);

// Migration 4's step: the second application's days and records of every
// download archived, from its stored file (archive_store.cpp).
std::optional<DatabaseError> FillG2History(SqlDatabase& db);

// The archive's migrations, versions 1, 2, ... without gaps.
const std::vector<Migration>& Migrations();

// The migration's text in the engine's dialect.
std::string DialectOf(const std::string& sql, Engine engine);

// Applies what the archive lacks of `migrations`. An archive of a newer
// schema than the program knows is refused, untouched.
std::optional<DatabaseError> Migrate(SqlDatabase& db, const std::vector<Migration>& migrations);

}  // namespace velomir::archive
