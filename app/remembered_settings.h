// What the window remembers between runs, kept with QSettings under the
// application's organisation and name: the download settings, the last
// folder a card was opened from or exported to, the chosen reader, the
// main window's geometry, how the analysis reads time without the card,
// and the archive's settings.
#pragma once

#include <QByteArray>
#include <string>

#include "app/archive_filling.h"
#include "download/download_settings.h"

namespace velomir {

struct RememberedSettings {
  DownloadSettings download;
  std::string lastFolder;        // empty: none yet
  std::string reader;            // empty: none chosen
  QByteArray geometry;           // QWidget::saveGeometry, empty: none yet
  bool noCardAsUnknown = false;  // time without the card: unknown, else rest
  ArchiveSettings archive{};     // "Сохранять в архив", "Архив"
};

// The stored values; what was never stored keeps the value of `defaults`.
RememberedSettings LoadRememberedSettings(const RememberedSettings& defaults);
void StoreRememberedSettings(const RememberedSettings& settings);

// The folder of a file path ("/" for a file at the root, "" for a bare name).
std::string FolderOfPath(const std::string& path);

}  // namespace velomir
