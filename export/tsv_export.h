// The tab-separated export of a driver or workshop card.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/file_system.h"
#include "model/messages.h"
#include "records/card_snapshot.h"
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

// What the save dialog gave: the name and the filter it showed.
enum class ExportFilter { Workbook, Text };
struct ExportChoice {
  std::string name;
  ExportFilter filter = ExportFilter::Workbook;
};

// The file a choice names and its form: a name ending in ".xlsx" is a
// workbook whatever the filter; another name is a workbook with ".xlsx"
// appended under the workbook filter, else the text export under
// ExportFileName.
struct ExportTarget {
  std::string path;
  bool workbook = false;
};
ExportTarget ExportTargetOf(const ExportChoice& choice);

// The bytes of the export of the loaded card in the chosen form. Without
// them a message says why: the refusal when the text export is asked of a
// card other than a driver or workshop card (or no card is loaded at all),
// the write error naming `path` when the workbook could not be made.
std::optional<std::string> ExportFileBytes(Screen& screen, const CardData& data, bool workbook,
                                           MessageSink& messages, const std::string& path);

// The export command. No card loaded gets the refusal without a dialog.
// askFileName shows the save dialog (nothing on cancel), with the text
// filter only when the card is a driver or workshop card; the dialog itself
// asks before replacing the chosen name. When the final name differs from
// the chosen one and exists, confirmReplace is asked with it, and a "no"
// writes nothing. Returns true when a file was written.
bool ToolBut_Save2Excel_Click(
    Screen& screen, const CardData& data, MessageSink& messages, FileSystem& files,
    const std::function<std::optional<ExportChoice>(bool textOffered)>& askFileName,
    const std::function<bool(const std::string&)>& confirmReplace);

}  // namespace velomir
