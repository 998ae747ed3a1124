// The window fills the download archive: with "Сохранять в архив" (on by
// default) every card download of a driver or workshop card that is read
// or opened (a card file, a saved card folder) is stored in the archive
// the setting "Архив" names — an SQLite file or a PostgreSQL server (a
// postgresql:// URL or a libpq connection string) — by default
// $XDG_DATA_HOME/velomir/archive.sqlite. The outcome goes to the status
// line; a failure is said in a message and never costs the read, which
// stays shown as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "archive/archive_location.h"
#include "archive/archive_store.h"
#include "ddd/verification.h"
#include "model/messages.h"

namespace velomir {

struct ArchiveSettings {
  bool save = true;      // "Сохранять в архив"
  std::string location;  // "Архив"; empty: the default SQLite file
  bool operator==(const ArchiveSettings&) const = default;
};

// The archive the settings name; nothing when the setting is empty and
// neither XDG_DATA_HOME nor HOME gives a folder for the default file.
std::optional<archive::Location> ArchiveLocationOf(const ArchiveSettings& settings);

// The default file, as the settings window shows it ("" when there is none).
std::string DefaultArchiveFile();

// Why a text may not be the setting "Архив" (a connection string with a
// password: Velomir never stores one), or nothing.
std::optional<std::string> RefusedArchiveSetting(const std::string& location);

struct FillOutcome {
  std::string status;  // the status line
  bool failed = false;
  bool overdue = false;  // the holder's next download is overdue already
  std::optional<Message> failure;
};

// Stores one card download file under the settings, at `now`.
FillOutcome FillArchive(const ArchiveSettings& settings, Bytes file, const archive::Source& source,
                        const TrustRoots& roots, uint32_t now);

}  // namespace velomir
