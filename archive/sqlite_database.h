// The embedded engine: one SQLite file, in write-ahead-log mode with a busy
// timeout, so that two programs can read and write it at once (a writer
// waits for the other's transaction instead of failing).
#pragma once

#include <memory>
#include <string>
#include <variant>

#include "archive/sql_database.h"

namespace velomir::archive {

// Opens (or creates, mode 0600) the file. A file that is no SQLite
// database, or a damaged one, is refused with the engine's words and left
// exactly as it was: nothing is ever written over it.
std::variant<std::unique_ptr<SqlDatabase>, DatabaseError> OpenSqlite(const std::string& path);

}  // namespace velomir::archive
