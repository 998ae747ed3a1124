// Opening a saved card: a folder of EF_<name>.bin files as the raw file
// store writes them, shown as if the card had just been read.
#pragma once

#include <optional>
#include <string>

#include "download/read_workflow.h"
#include "model/file_system.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir {

// Loads the folder into a fresh card snapshot (the card type from
// EF_Application_Identification, each file into its slot as the download
// plan of that type copies it) and, when it is a saved card, replaces the
// card data, resets the screen as a read does and runs the display
// operation of the type. Returns the message for a folder that is not a
// saved card, or that holds a card file it cannot read (named, with the
// cause: a missing file is one the read did not save, an unreadable one is
// never skipped), in which case nothing is changed.
std::optional<Message> OpenSavedCard(FileSystem& files, const std::string& folder, CardData& data,
                                     Screen& screen, CardDisplay& display);

}  // namespace velomir
