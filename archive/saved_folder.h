// A saved card folder (EF_<name>.bin files as the raw file store writes
// them, DF Tachograph_G2's in its subfolder G2) as a card download, so that
// the archive keeps it as it keeps a card download file. Its files carry
// no signature: the archive's verdict of it says so.
#pragma once

#include <optional>
#include <string>

#include "ddd/card_download.h"
#include "model/file_system.h"

namespace velomir::archive {

// Whether the folder holds a saved card's EF_Application_Identification.
bool IsSavedCardFolder(FileSystem& files, const std::string& folder);

// The download of a driver or workshop card's saved folder: every file of
// its card type's download that the folder holds; nothing when the folder
// is no saved card of those types.
std::optional<CardDownload> DownloadOfSavedFolder(FileSystem& files, const std::string& folder);

}  // namespace velomir::archive
