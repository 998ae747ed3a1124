/*
 * Decides from one argument whether the archive is a PostgreSQL server or an SQLite file, finds
 * the default file from the environment, and opens either kind through ArchiveStore::Open.
 * LocationOf only matches prefixes; OpenArchive first makes the SQLite file's folder, then turns
 * each failure into a Russian message that names the archive by ArchiveName.
 */
#include "archive/archive_location.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "archive/postgres_database.h"
#include "archive/sqlite_database.h"

namespace velomir::archive {

namespace {

// rfind from position 0 can only match at the start, so "xhost=1" does not start with "host=".
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The first word of a libpq connection string names one of its keywords.
bool IsConnectionString(const std::string& text) {
  for (const char* keyword :
       {"host=", "hostaddr=", "port=", "dbname=", "user=", "service=", "sslmode=", "passfile="}) {
    // Only the start is tested: "dbname=x host=y" is a server by dbname=, while
    // "data/host=1.sqlite" stays a file.
    if (StartsWith(text, keyword)) return true;
  }
  return false;
}

// Makes the folders of the file; the archive's own folder (the last) is
// made readable by its owner only.
std::optional<std::string> MakeFolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A bare name such as "archive.sqlite" has no folder to make.
  if (folder.empty()) return std::nullopt;
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return std::nullopt;
  // Errors here are ignored; if the parents are missing, the mkdir below fails and is reported.
  std::filesystem::create_directories(folder.parent_path(), error);
  // An existing entry (EEXIST) is accepted; mode 0700 applies only when mkdir creates the folder,
  // and the umask still applies.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "папка " + folder.string() + " не создана: " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace

Location LocationOf(const std::string& argument) {
  if (StartsWith(argument, "postgresql://") || StartsWith(argument, "postgres://") ||
      IsConnectionString(argument)) {
    return {Engine::Postgres, argument};
  }
  return {Engine::Sqlite, argument};
}

std::optional<std::string> DefaultArchiveFile(const char* xdgDataHome, const char* home) {
  std::string base;
  // A relative XDG_DATA_HOME is ignored, so HOME=/home/u gives
  // /home/u/.local/share/velomir/archive.sqlite.
  if (xdgDataHome && xdgDataHome[0] == '/') {
    base = xdgDataHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return std::nullopt;
  }
  return base + "/velomir/archive.sqlite";
}

std::string ArchiveName(const Location& location) {
  if (location.engine == Engine::Sqlite) return location.target;
  // The connection string is never put into messages.
  return "на сервере PostgreSQL";
}

std::variant<std::unique_ptr<ArchiveStore>, std::string> OpenArchive(const Location& location) {
  const std::string name = "Архив " + ArchiveName(location);
  std::variant<std::unique_ptr<SqlDatabase>, DatabaseError> db;
  if (location.engine == Engine::Sqlite) {
    // SQLite takes an empty name for a private temporary database: what
    // went in would be gone when it closed.
    if (location.target.empty()) return std::string("Архив не открыт: не задан файл архива");
    if (std::optional<std::string> failure = MakeFolderOf(location.target)) {
      return name + " не открыт: " + *failure;
    }
    db = OpenSqlite(location.target);
  } else {
    db = OpenPostgres(location.target);
  }
  if (auto* error = std::get_if<DatabaseError>(&db)) {
    return name + " не открыт: " + error->what + ". Архив не изменён";
  }
  auto store = ArchiveStore::Open(std::move(std::get<std::unique_ptr<SqlDatabase>>(db)));
  if (auto* error = std::get_if<DatabaseError>(&store)) {
    return name + " не открыт: " + error->what + ". Архив не изменён";
  }
  return std::move(std::get<std::unique_ptr<ArchiveStore>>(store));
}

}  // namespace velomir::archive
