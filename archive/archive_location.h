// Where the archive is: a PostgreSQL server (a postgresql:// URL or a
// libpq connection string) or an SQLite file, by default
// $XDG_DATA_HOME/velomir/archive.sqlite (~/.local/share when XDG_DATA_HOME
// is unset or not absolute), its folder made readable by its owner only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "archive/archive_store.h"

namespace velomir::archive {

struct Location {
  Engine engine = Engine::Sqlite;
  std::string target;  // the file, or the connection string
};

// A URL of postgresql:// or postgres://, or a connection string of libpq's
// key=value words (host=, dbname=, service=, ...), is a server; anything
// else is the path of an SQLite file.
Location LocationOf(const std::string& argument);

// The default file from the environment's XDG_DATA_HOME and HOME; nothing
// when neither gives an absolute folder.
std::optional<std::string> DefaultArchiveFile(const char* xdgDataHome, const char* home);

// Opens the archive (the default file's folders made, the last one mode
// 0700) and applies its migrations. The message of a failure is in
// Russian, names the archive (never a connection string's secrets: a
// string with a password is refused) and says that nothing was changed.
std::variant<std::unique_ptr<ArchiveStore>, std::string> OpenArchive(const Location& location);

// How the archive is named in messages: the file, or the server.
std::string ArchiveName(const Location& location);

}  // namespace velomir::archive
