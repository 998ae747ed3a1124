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
// types other than 1 and 2. Afterwards the filtered grids show the first
// entry of their lists; the filter boxes keep their selection.
std::optional<std::string> BuildExport(Screen& screen, const CardData& data);

// ".xls" appended unless the name already ends in ".xls" (any case).
std::string ExportFileName(const std::string& chosenName);

// Writes the export's bytes to path, replacing any previous file only once
// the new one is complete. A failure shows an error box naming the file.
// Returns true when the file was written.
bool WriteExportFile(FileSystem& files, MessageSink& messages, const std::string& path,
                     const std::string& bytes);

// The export command. askFileName shows the save dialog (nothing on
// cancel); the dialog itself asks before replacing the chosen name. When
// the name with ".xls" appended differs from the chosen one and exists,
// confirmReplace is asked with it, and a "no" writes nothing. Returns true
// when a file was written.
bool ToolBut_Save2Excel_Click(Screen& screen, const CardData& data, MessageSink& messages,
                              FileSystem& files,
                              const std::function<std::optional<std::string>()>& askFileName,
                              const std::function<bool(const std::string&)>& confirmReplace);

}  // namespace velomir
