// The tab-separated export of a driver or workshop card.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/card_snapshot.h"
#include "model/file_system.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir {

// Runs the filtered views for every entry of their lists and returns the
// file's bytes (Windows-1251, CR LF after every record). Nothing for card
// types other than 1 and 2.
std::optional<std::string> BuildExport(Screen& screen, const CardData& data);

// ".xls" appended unless the name already ends in ".xls" (any case).
std::string ExportFileName(const std::string& chosenName);

// The export command. askFileName shows the save dialog (nothing on
// cancel). Returns true when a file was written.
bool ToolBut_Save2Excel_Click(Screen& screen, const CardData& data, MessageSink& messages,
                              FileSystem& files,
                              const std::function<std::optional<std::string>()>& askFileName);

}  // namespace velomir
