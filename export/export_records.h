// The record list and the line buffer of the export. Each grid row becomes
// one record of its cells, each followed by TAB; a section title replaces
// the line buffer, so it reaches the file only at the start of the next
// record written. Every record ends with CR LF in the file.
#pragma once

#include <string>
#include <string_view>

#include "views/screen.h"

namespace velomir {

class ExportRecords {
 public:
  // Replaces the content of the line buffer.
  void SetTitle(std::string_view title);
  // Appends to the line buffer.
  void Append(std::string_view text);
  // Writes rows `firstRow` to the last row of the grid, one record each.
  void WriteRows(const Grid& grid, int firstRow);
  // The records so far in the file's encoding (Windows-1251).
  std::string FileBytes() const;

 private:
  void WriteRow(const Grid& grid, int row);

  std::string line_;     // UTF-8
  std::string records_;  // UTF-8, every record followed by CR LF
};

}  // namespace velomir
