/*
 * Finds where the download archive lives and stores one card download file in it, turning the
 * archive's answer into a status line, an overdue flag and, on failure, an error message. The
 * location comes from the "Архив" setting when it is not empty; otherwise it is an SQLite file
 * whose path is derived from XDG_DATA_HOME and HOME. FillArchive first resolves the location
 * through ArchiveLocationOf and then hands the file, its source and the trust roots to
 * archive::StoreDownload.
 */
#include "app/archive_filling.h"

#include <cstdlib>

#include "archive/archive_queries.h"
#include "archive/postgres_database.h"

namespace velomir {

std::string DefaultArchiveFile() {
  // A missing path from the environment becomes the empty text, which ArchiveLocationOf reads as
  // "no archive".
  return archive::DefaultArchiveFile(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
      .value_or(std::string());
}

std::optional<archive::Location> ArchiveLocationOf(const ArchiveSettings& settings) {
  // A non-empty setting always wins and is parsed as given, so the default file is used only when
  // the setting is empty.
  if (!settings.location.empty()) return archive::LocationOf(settings.location);
  const std::string file = DefaultArchiveFile();
  if (file.empty()) return std::nullopt;
  return archive::Location{archive::Engine::Sqlite, file};
}

std::optional<std::string> RefusedArchiveSetting(const std::string& location) {
  if (location.empty()) return std::nullopt;
  const archive::Location where = archive::LocationOf(location);
  // Only PostgreSQL targets are checked, so empty text and SQLite paths are never refused.
  if (where.engine != archive::Engine::Postgres) return std::nullopt;
  return archive::RefusedConnectionString(where.target);
}

FillOutcome FillArchive(const ArchiveSettings& settings, Bytes file, const archive::Source& source,
                        const TrustRoots& roots, uint32_t now) {
  FillOutcome outcome;
  // Every failure returns the same shape: failed set, a fixed status line and an error message.
  auto fail = [&outcome](const std::string& why) {
    outcome.failed = true;
    outcome.status = "Выгрузка не сохранена в архив";
    outcome.failure = Message{why + ". Прочитанные данные не потеряны: они показаны, как прочитаны",
                              "Архив", MessageIcon::Error};
    return outcome;
  };
  const std::optional<archive::Location> location = ArchiveLocationOf(settings);
  if (!location) {
    return fail(
        "Выгрузка не сохранена в архив: архив не задан в настройках, а XDG_DATA_HOME и HOME не "
        "заданы");
  }
  auto stored = archive::StoreDownload(*location, file, source, roots, now);
  if (auto* failure = std::get_if<std::string>(&stored)) return fail(*failure);
  const archive::StoredDownload& done = std::get<archive::StoredDownload>(stored);
  outcome.status = archive::StoredText(done);
  // When the stored download carries no due date, overdue stays false.
  outcome.overdue = done.due && done.due->overdue;
  return outcome;
}

}  // namespace velomir
