// The record list and the line buffer of the export. Each grid row becomes
// one record of its cells, each followed by TAB; a section title replaces
// the line buffer, so it reaches the file only at the start of the next
// record written. Every record ends with CR LF in the file.
#pragma once

#include <string>
#include <string_view>

#include "views/screen.h"
#include "views/table.h"

namespace velomir {

class ExportRecords {
 public:
  // Replaces the content of the line buffer.
  void SetTitle(std::string_view title);
  // Appends to the line buffer.
  void Append(std::string_view text);
  // Writes rows `firstRow` to the last row of the grid, one record each.
  void WriteRows(const Grid& grid, int firstRow);
  // The same rows as a grid of `columns` columns would hold them, filled
  // from a table: its header row as WriteHeaderRow writes it, its rows as
  // WriteTableRows writes them (and the empty row after them), a
  // label-value table as WriteLabelTable writes it.
  void WriteHeader(const std::vector<std::string>& header, int columns);
  void WriteTableRows(const Table& table, int columns);
  // One row of a table, as WriteTableRows writes each, and the empty row
  // it writes after them.
  void WriteTableRow(const TableRow& row, int columns) { WriteRow(row, columns); }
  void EndTableRows(int columns) { WriteRow(TableRow{}, columns); }
  void WriteLabelTable(const Table& table, int columns);
  // The records so far in the file's encoding (Windows-1251).
  std::string FileBytes() const;

 private:
  void WriteRow(const Grid& grid, int row);
  void WriteRow(const TableRow& row, int columns);
  void EndRecord();

  std::string line_;     // UTF-8
  std::string records_;  // UTF-8, every record followed by CR LF
};

}  // namespace velomir
