// The two download settings at start: saving off, the user's home folder.
#include <cstdlib>

#include "download/download_settings.h"

namespace velomir {

DownloadSettings DefaultDownloadSettings() {
  DownloadSettings settings;
  const char* home = std::getenv("HOME");
  settings.uploadFolder = (home != nullptr && *home != '\0') ? home : "/";
  return settings;
}

}  // namespace velomir
