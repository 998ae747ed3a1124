// The seam between the archive and its database engine: statements with
// bound parameters, rows of typed values, and transactions. The SQL text
// is always a constant of the archive; values from outside reach the
// engine only as parameters ($1, $2, ... in the text, bound by number).
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velomir::archive {

struct Null {
  auto operator<=>(const Null&) const = default;
};
using Blob = std::vector<uint8_t>;
// A parameter or a column: NULL, an integer, a text (UTF-8), or bytes.
using Value = std::variant<Null, int64_t, std::string, Blob>;
using Row = std::vector<Value>;

int64_t AsInt(const Value& value);       // 0 for what is no integer
std::string AsText(const Value& value);  // "" for what is no text
const Blob* AsBlob(const Value& value);  // nullptr for what is no bytes

// What went wrong in the engine, in Russian, with the engine's own words.
struct DatabaseError {
  std::string what;
  // What the failure says of the rest of the transaction: the archive
  // itself failed (a disk, a server, a connection: nothing more can be
  // written); the statement's values were refused (a constraint, a value
  // out of range: the rest of the transaction is sound once this
  // statement's savepoint is rolled back); or the transaction lost a
  // conflict with another one (a deadlock, a serialization failure on
  // PostgreSQL: rolled back, it may be run again).
  enum class Kind { Archive, Values, Conflict };
  Kind kind = Kind::Archive;
};

enum class Engine { Sqlite, Postgres };

class SqlDatabase {
 public:
  virtual ~SqlDatabase() = default;
  virtual Engine engine() const = 0;
  // Runs a statement; the rows it returns, or the error.
  virtual std::variant<std::vector<Row>, DatabaseError> Run(const std::string& sql,
                                                            const std::vector<Value>& params) = 0;
  // A statement of several commands without parameters (the migrations).
  virtual std::optional<DatabaseError> RunScript(const std::string& sql) = 0;
  // BEGIN that takes the write lock at once, so that two writers queue
  // instead of failing half-way.
  virtual std::optional<DatabaseError> BeginWrite() = 0;
};

}  // namespace velomir::archive
