#include "export/export_records.h"

#include "export/card_text_guard.h"
#include "model/cp1251.h"

namespace velomir {

void ExportRecords::SetTitle(std::string_view title) { line_.assign(title); }

void ExportRecords::Append(std::string_view text) { line_.append(text); }

void ExportRecords::WriteRows(const Grid& grid, int firstRow) {
  for (int row = firstRow; row < grid.RowCount(); ++row) WriteRow(grid, row);
}

// Only the card's texts are guarded: the program's own texts (section
// titles, labels, numbers such as a negative distance) go out as they are.
void ExportRecords::WriteRow(const Grid& grid, int row) {
  for (int col = 0; col < grid.ColCount(); ++col) {
    const std::string_view cell = grid.Cell(col, row);
    line_.append(grid.IsCardText(col, row) ? GuardCardText(cell) : cell);
    line_.push_back('\t');
  }
  EndRecord();
}

// A grid keeps the first `columns` cells of a row; the others stay empty.
void ExportRecords::WriteRow(const TableRow& row, int columns) {
  for (int col = 0; col < columns; ++col) {
    if (col < static_cast<int>(row.cells.size())) {
      const TableCell& cell = row.cells[col];
      if (cell.kind == CellKind::Text) {
        line_.append(cell.Chars());
      } else if (cell.kind == CellKind::CardText) {
        line_.append(GuardCardText(cell.Chars()));
      } else {
        TimeTextBuffer buffer;
        line_.append(CellText(cell, buffer));
      }
    }
    line_.push_back('\t');
  }
  EndRecord();
}

void ExportRecords::EndRecord() {
  records_.append(line_);
  records_.append("\r\n");
  line_.clear();
}

void ExportRecords::WriteHeader(const std::vector<std::string>& header, int columns) {
  TableRow titles;
  for (const std::string& title : header) titles.cells.push_back(TableCell::Text(GridTitle(title)));
  WriteRow(titles, columns);
}

void ExportRecords::WriteTableRows(const Table& table, int columns) {
  for (const TableRow& row : table.rows) WriteRow(row, columns);
  EndTableRows(columns);
}

// A grid has one row at least.
void ExportRecords::WriteLabelTable(const Table& table, int columns) {
  for (const TableRow& row : table.rows) WriteRow(row, columns);
  if (table.rows.empty()) WriteRow(TableRow{}, columns);
}

// The grid texts are the card's Windows-1251 bytes decoded one to one, so
// encoding them again gives the card's own bytes.
std::string ExportRecords::FileBytes() const { return Utf8ToCp1251(records_); }

}  // namespace velomir
