// Writing a card download file (.ddd): one write for every place a file
// goes (a name the user gave, a folder by the common file name, the card
// folder of a read), never over an existing file unless the user agreed.
#pragma once

#include <optional>
#include <string>

#include "ddd/card_download.h"
#include "model/file_system.h"
#include "model/messages.h"

namespace velomir {

// Keep: an existing file of the name is refused with a message. Replace:
// the user has agreed to replace it (a save dialog asked).
enum class ExistingFile { Keep, Replace };

// Writes the file of the download to `path` atomically. Returns the
// message ("Ошибка") of a write that did not happen, nothing when it did.
std::optional<Message> WriteCardFile(FileSystem& files, const std::string& path,
                                     const CardDownload& download, ExistingFile existing);

// `name` when no file of it is in `folder`, else the name with "_2",
// "_3" ... before its extension: a second download within the same minute
// gets a name of its own. Nothing when the first hundred are all taken.
std::optional<std::string> FreeCardFileName(FileSystem& files, const std::string& folder,
                                            const std::string& name);

// `name` in `folder` (a folder text ending in "/" is its own separator).
std::string PathInFolder(const std::string& folder, const std::string& name);

// The message when FreeCardFileName finds no name.
Message NoFreeCardFileName(const std::string& folder, const std::string& name);

}  // namespace velomir
