#include "archive/sqlite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <map>

namespace velomir::archive {

namespace {

// A writer waits this long for another program's transaction.
constexpr int kBusyTimeoutMs = 30000;

// Deleters that let unique_ptr close the connection and finalize statements.
struct CloseDatabase {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabasePtr = std::unique_ptr<sqlite3, CloseDatabase>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The archive's statements name their parameters $1, $2, ...; SQLite binds
// ?1, ?2, ... by the same numbers. Only constant SQL text passes here.
std::string NumberedParameters(const std::string& sql) {
  std::string out = sql;
  // The loop stops one short of the end so out[i + 1] stays in range; only a '$' followed by a
  // digit changes, so "$12" becomes "?12" and a lone '$' is kept.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
  }
  return out;
}

// The engine's words, after what they mean in Russian where a user can do
// something about it (the failed statement's transaction is rolled back
// by the store: the archive stays as it was).
DatabaseError ErrorOf(sqlite3* db, const char* words = nullptr) {
  const std::string engine = words ? words : sqlite3_errmsg(db);
  // Extended codes are on (see OpenSqlite), so the mask recovers the primary code:
  // SQLITE_IOERR_WRITE, 778, becomes 10, SQLITE_IOERR.
  switch (sqlite3_errcode(db) & 0xFF) {  // the primary code of an extended one
    // These four cases put a Russian explanation before the engine's words and keep the default
    // kind, Archive.
    case SQLITE_FULL: return {"на диске нет места для архива (" + engine + ")"};
    case SQLITE_IOERR: return {"ошибка чтения или записи файла архива (" + engine + ")"};
    case SQLITE_READONLY: return {"файл архива открыт только для чтения (" + engine + ")"};
    case SQLITE_BUSY: return {"архив занят другой программой (" + engine + ")"};
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    // A refused value, an oversized one, a type mismatch or a bind index out of range: the caller
    // may roll back just this statement's savepoint and go on.
    case SQLITE_RANGE: return {engine, DatabaseError::Kind::Values};
    default: return {engine};
  }
}

class SqliteDatabase : public SqlDatabase {
 public:
  explicit SqliteDatabase(DatabasePtr db) : db_(std::move(db)) {}
  ~SqliteDatabase() override {
    statements_.clear();  // before the database closes
  }

  Engine engine() const override { return Engine::Sqlite; }

  std::variant<std::vector<Row>, DatabaseError> Run(const std::string& sql,
                                                    const std::vector<Value>& params) override {
    // A failed prepare caches nothing, so the same text is prepared again on the next call.
    sqlite3_stmt* statement = Prepared(sql);
    if (!statement) return Error();
    // A cached statement may keep bindings from its last use; clearing them makes every parameter
    // not bound below NULL.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    for (std::size_t i = 0; i < params.size(); ++i) {
      // Parameters are numbered from 1, so params[0] binds ?1.
      if (!Bind(statement, static_cast<int>(i + 1), params[i])) return Error();
    }
    std::vector<Row> rows;
    for (;;) {
      const int step = sqlite3_step(statement);
      if (step == SQLITE_DONE) break;
      if (step != SQLITE_ROW) {
        // The error is read before the reset so it describes the failing step; the reset then
        // frees the statement for reuse.
        DatabaseError error = Error();
        sqlite3_reset(statement);
        return error;
      }
      rows.push_back(ReadRow(statement));
    }
    sqlite3_reset(statement);
    return rows;
  }

  // sqlite3_exec runs the text's commands in turn and stops at the first failure, whose allocated
  // message ErrorOf prefers to sqlite3_errmsg; it is freed afterwards.
  std::optional<DatabaseError> RunScript(const std::string& sql) override {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) {
      return std::nullopt;
    }
    DatabaseError error = ErrorOf(db_.get(), message);
    sqlite3_free(message);
    return error;
  }

  // IMMEDIATE takes the write lock at BEGIN; while another connection holds it, the busy timeout
  // makes this wait up to 30 seconds.
  std::optional<DatabaseError> BeginWrite() override { return RunScript("BEGIN IMMEDIATE"); }

 private:
  DatabaseError Error() const { return ErrorOf(db_.get()); }

  // Statements are keyed by the caller's text, not the rewritten one, so a hit needs no rewrite;
  // the cache keeps every distinct text for the connection's life.
  sqlite3_stmt* Prepared(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second.get();
    const std::string text = NumberedParameters(sql);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_.get(), text.c_str(), static_cast<int>(text.size()), &statement,
                           nullptr) != SQLITE_OK) {
      // Finalizing a null statement does nothing, so this covers both outcomes of a failed
      // prepare.
      sqlite3_finalize(statement);
      return nullptr;
    }
    statements_.emplace(sql, StatementPtr(statement));
    return statement;
  }

  // Null is the alternative left over and reaches the last line; SQLITE_TRANSIENT makes SQLite
  // copy text and bytes, so the params need not outlive the call.
  static bool Bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (const int64_t* number = std::get_if<int64_t>(&value)) {
      return sqlite3_bind_int64(statement, index, *number) == SQLITE_OK;
    }
    if (const std::string* text = std::get_if<std::string>(&value)) {
      return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8) == SQLITE_OK;
    }
    if (const Blob* blob = std::get_if<Blob>(&value)) {
      // An empty blob is bytes, not NULL.
      return sqlite3_bind_blob64(statement, index, blob->empty() ? "" : (const void*)blob->data(),
                                 blob->size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    return sqlite3_bind_null(statement, index) == SQLITE_OK;
  }

  // Each column is read by the type of its stored value; a floating-point value lands in the
  // default case and becomes Null.
  static Row ReadRow(sqlite3_stmt* statement) {
    Row row;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c)));
          break;
        case SQLITE_TEXT: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
          row.emplace_back(
              std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
          break;
        }
        case SQLITE_BLOB: {
          const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, c));
          // A zero-length blob gives a null pointer and zero bytes, which makes an empty Blob.
          row.emplace_back(Blob(data, data + sqlite3_column_bytes(statement, c)));
          break;
        }
        default: row.emplace_back(Null{});
      }
    }
    return row;
  }

  DatabasePtr db_;
  std::map<std::string, StatementPtr> statements_;
};

// Personal data: a new archive file is readable by its owner only (SQLite
// gives its -wal and -shm files the same mode).
void CreatePrivately(const std::string& path) {
  // O_EXCL creates the file only when it is missing, so an existing file keeps its mode and
  // contents; a failure here is ignored and left to sqlite3_open_v2 to report.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

std::variant<std::unique_ptr<SqlDatabase>, DatabaseError> OpenSqlite(const std::string& path) {
  CreatePrivately(path);
  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned at once because SQLite may return a handle even when the open fails, and that handle
  // must still be closed; a null handle means none could be allocated.
  DatabasePtr db(raw);
  if (opened != SQLITE_OK) {
    return DatabaseError{db ? sqlite3_errmsg(db.get()) : "нет памяти"};
  }
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  auto database = std::make_unique<SqliteDatabase>(std::move(db));
  // The first statement reads the file's header: a file that is no
  // database fails here, before anything is written.
  for (const char* pragma :
       {"PRAGMA schema_version", "PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON"}) {
    // foreign_keys holds per connection, so it is set on every open; journal_mode returns a row,
    // which Run collects and drops.
    auto rows = database->Run(pragma, {});
    if (auto* error = std::get_if<DatabaseError>(&rows)) return *error;
  }
  return std::unique_ptr<SqlDatabase>(std::move(database));
}

}  // namespace velomir::archive
