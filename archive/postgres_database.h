// The engine of a fleet's shared server: PostgreSQL through libpq. The
// connection is a libpq connection string or a postgresql:// URL; libpq
// itself finds the password (~/.pgpass, PGPASSFILE, a service file) and
// honours sslmode and every other option of the string.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "archive/sql_database.h"

namespace velomir::archive {

// Why a connection string is refused before any connection is tried: it
// does not parse, or it carries a password. A password given on the
// command line is seen by every user of the machine (ps, /proc/PID/cmdline)
// and kept in shell histories and settings files, so only libpq's own
// means may give it. Nothing of the string is repeated in the message.
std::optional<std::string> RefusedConnectionString(const std::string& conninfo);

std::variant<std::unique_ptr<SqlDatabase>, DatabaseError> OpenPostgres(const std::string& conninfo);

}  // namespace velomir::archive
