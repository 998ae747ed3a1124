/*
 * Wraps a libpq connection as the archive's SqlDatabase. OpenPostgres refuses a connection string
 * that does not parse or carries a password, then connects, drops server notices and sets the
 * client encoding to UTF8 before handing the connection to PostgresDatabase. Run sends integers
 * and strings as text and blobs in binary, asks for binary results, and turns each column back
 * into an integer, a string or a blob by its type identifier. Every failure passes through
 * Failure, which sorts the SQLSTATE into a lost connection, a lack of room, refused values or a
 * conflict. BeginWrite only opens a transaction, and the caller ends it through RunScript, as
 * Migrate does.
 */
#include "archive/postgres_database.h"

#include <libpq-fe.h>

#include <cstring>

namespace velomir::archive {

namespace {

// Deleters, so that each unique_ptr releases its libpq object with libpq's own function.
struct FinishConnection {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ClearResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
struct FreeOptions {
  void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using ConnectionPtr = std::unique_ptr<PGconn, FinishConnection>;
using ResultPtr = std::unique_ptr<PGresult, ClearResult>;
using OptionsPtr = std::unique_ptr<PQconninfoOption, FreeOptions>;

// The type identifiers of PostgreSQL's built-in types (pg_type.oid).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kVarcharOid = 1043;

// Installed by OpenPostgres in place of libpq's default processor, which prints every notice to
// stderr.
void IgnoreNotice(void*, const char*) {}

// libpq's messages end with a newline.
std::string Trimmed(const char* text) {
  // A null message, which PQconninfoParse may leave, becomes empty.
  std::string out = text ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Binary results give integers in network order, so the bytes are folded high to low; a length of
// zero gives 0.
int64_t BigEndian(const char* data, int length) {
  uint64_t value = 0;
  for (int i = 0; i < length; ++i) value = value << 8 | static_cast<uint8_t>(data[i]);
  // Sign-extend a shorter integer.
  if (length < 8 && length > 0 && (static_cast<uint8_t>(data[0]) & 0x80)) {
    // Two bytes 0xFF 0xFE fold to 0xFFFE; the top bit is set, so every higher bit is set too,
    // giving -2.
    value |= ~uint64_t{0} << (8 * length);
  }
  return static_cast<int64_t>(value);
}

class PostgresDatabase : public SqlDatabase {
 public:
  explicit PostgresDatabase(ConnectionPtr connection) : connection_(std::move(connection)) {}

  Engine engine() const override { return Engine::Postgres; }

  std::variant<std::vector<Row>, DatabaseError> Run(const std::string& sql,
                                                    const std::vector<Value>& params) override {
    // Parallel arrays of what PQexecParams takes for each parameter, in the order of $1, $2 and so
    // on.
    std::vector<Oid> types;
    // Sized up front and never grown, so the c_str pointers taken from it stay valid until the
    // call.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Value& value = params[i];
      if (const int64_t* number = std::get_if<int64_t>(&value)) {
        // 42 travels as the text "42", typed int8.
        texts[i] = std::to_string(*number);
        types.push_back(kInt8Oid);
        values.push_back(texts[i].c_str());
        lengths.push_back(0);
        formats.push_back(0);
      } else if (const std::string* text = std::get_if<std::string>(&value)) {
        types.push_back(kTextOid);
        values.push_back(text->c_str());
        lengths.push_back(0);
        formats.push_back(0);
      } else if (const Blob* blob = std::get_if<Blob>(&value)) {
        types.push_back(kByteaOid);
        // Binary format with an explicit length; an empty blob gets "" because a null value
        // pointer would mean SQL NULL.
        values.push_back(blob->empty() ? "" : reinterpret_cast<const char*>(blob->data()));
        lengths.push_back(static_cast<int>(blob->size()));
        formats.push_back(1);
      } else {
        // Any other value goes as NULL, with type 0 so that the server infers the type.
        types.push_back(0);
        values.push_back(nullptr);
        lengths.push_back(0);
        formats.push_back(0);
      }
    }
    // resultFormat 1 asks for binary results for every column, which is why integers are decoded
    // by BigEndian and text is taken with its length.
    ResultPtr result(PQexecParams(connection_.get(), sql.c_str(), static_cast<int>(params.size()),
                                  types.data(), values.data(), lengths.data(), formats.data(),
                                  /*resultFormat=*/1));
    // A null result is taken as fatal; Failure then reads the connection's own message.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return Failure(result.get());
    std::vector<Row> rows;
    const int columns = PQnfields(result.get());
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      Row row;
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(result.get(), r, c)) {
          row.emplace_back(Null{});
          continue;
        }
        const char* data = PQgetvalue(result.get(), r, c);
        const int length = PQgetlength(result.get(), r, c);
        switch (PQftype(result.get(), c)) {
          case kInt8Oid:
          case kInt4Oid:
          case kInt2Oid:
          // A binary bool is one byte, so it arrives as 0 or 1; each integer width widens to
          // int64.
          case kBoolOid: row.emplace_back(BigEndian(data, length)); break;
          case kTextOid:
          case kVarcharOid:
            row.emplace_back(std::string(data, static_cast<std::size_t>(length)));
            break;
          case kByteaOid: row.emplace_back(Blob(data, data + length)); break;
          // Any other column type fails the whole Run, and the rows decoded so far are dropped.
          default:
            return DatabaseError{"неожиданный тип столбца " +
                                 std::to_string(PQftype(result.get(), c))};
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::optional<DatabaseError> RunScript(const std::string& sql) override {
    // PQexec takes no parameters but may run several statements separated by semicolons; the
    // status is that of the last.
    ResultPtr result(PQexec(connection_.get(), sql.c_str()));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return std::nullopt;
    return Failure(result.get());
  }

  // The server's words, after what they mean in Russian where the user
  // can do something about it: a server gone (the transaction of the
  // statement is lost on the server: the archive stays as it was), or one
  // without room (SQLSTATE class 53, insufficient resources); a statement
  // whose values were refused, or a transaction that lost a conflict with
  // another (DatabaseError::Kind). libpq's own
  // errors carry no SQLSTATE: a connection that failed; a server shut
  // down is class 57P, a connection exception class 08.
  DatabaseError Failure(const PGresult* result) const {
    const std::string words =
        Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(connection_.get()));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // libpq's own errors have no SQLSTATE, so !state counts as gone; because it is tested first,
    // state is non-null in every comparison below.
    const bool gone = PQstatus(connection_.get()) == CONNECTION_BAD || !state ||
                      std::strncmp(state, "57P", 3) == 0 || std::strncmp(state, "08", 2) == 0;
    if (gone) return {"соединение с сервером PostgreSQL прервано (" + words + ")"};
    if (std::strncmp(state, "53", 2) == 0) {
      return {"серверу PostgreSQL не хватает места или памяти для архива (" + words + ")"};
    }
    // Class 22, data exception; 23, integrity constraint violation; 40001
    // serialization failure and 40P01 deadlock detected.
    if (std::strncmp(state, "22", 2) == 0 || std::strncmp(state, "23", 2) == 0) {
      return {words, DatabaseError::Kind::Values};
    }
    if (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0) {
      return {words, DatabaseError::Kind::Conflict};
    }
    // Any other state keeps the server's words, with the default kind.
    return {words};
  }

  // Rows that two writers both insert meet in the unique indexes, where
  // PostgreSQL makes the second wait for the first (ON CONFLICT).
  std::optional<DatabaseError> BeginWrite() override { return RunScript("BEGIN"); }

 private:
  // Finished with PQfinish when the database is destroyed.
  ConnectionPtr connection_;
};

}  // namespace

// PQconninfoParse only parses; its error text is allocated by libpq and must go back through
// PQfreemem.
std::optional<std::string> RefusedConnectionString(const std::string& conninfo) {
  char* error = nullptr;
  OptionsPtr options(PQconninfoParse(conninfo.c_str(), &error));
  if (!options) {
    std::string what = Trimmed(error);
    PQfreemem(error);
    return "строка подключения к PostgreSQL не разобрана: " + what;
  }
  // libpq ends the option array with a null keyword; only a non-empty password value is refused.
  for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
    if (std::strcmp(option->keyword, "password") == 0 && option->val && *option->val) {
      return "пароль в строке подключения к PostgreSQL не принимается: его видят все "
             "пользователи компьютера (ps) и хранит история команд. Укажите его в "
             "~/.pgpass, в файле PGPASSFILE или в файле служб (service)";
    }
  }
  return std::nullopt;
}

std::variant<std::unique_ptr<SqlDatabase>, DatabaseError> OpenPostgres(
    const std::string& conninfo) {
  if (std::optional<std::string> refusal = RefusedConnectionString(conninfo)) {
    return DatabaseError{*refusal};
  }
  // The connection is made only after the string passed RefusedConnectionString; a null connection
  // means libpq had no memory.
  ConnectionPtr connection(PQconnectdb(conninfo.c_str()));
  if (!connection || PQstatus(connection.get()) != CONNECTION_OK) {
    return DatabaseError{"нет подключения к PostgreSQL: " +
                         Trimmed(connection ? PQerrorMessage(connection.get()) : "нет памяти")};
  }
  PQsetNoticeProcessor(connection.get(), IgnoreNotice, nullptr);
  // PQsetClientEncoding returns 0 on success, so any other value refuses the connection.
  if (PQsetClientEncoding(connection.get(), "UTF8") != 0) {
    return DatabaseError{"PostgreSQL не принимает кодировку UTF8"};
  }
  return std::unique_ptr<SqlDatabase>(std::make_unique<PostgresDatabase>(std::move(connection)));
}

}  // namespace velomir::archive
