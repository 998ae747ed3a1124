#include "export/export_records.h"

#include "model/cp1251.h"

namespace velomir {

void ExportRecords::SetTitle(std::string_view title) { line_.assign(title); }

void ExportRecords::Append(std::string_view text) { line_.append(text); }

void ExportRecords::WriteRows(const Grid& grid, int firstRow) {
  for (int row = firstRow; row < grid.RowCount(); ++row) WriteRow(grid, row);
}

void ExportRecords::WriteRow(const Grid& grid, int row) {
  for (int col = 0; col < grid.ColCount(); ++col) {
    line_.append(grid.Cell(col, row));
    line_.push_back('\t');
  }
  records_.append(line_);
  records_.append("\r\n");
  line_.clear();
}

// The grid texts are the card's Windows-1251 bytes decoded one to one, so
// encoding them again gives the card's own bytes.
std::string ExportRecords::FileBytes() const { return Utf8ToCp1251(records_); }

}  // namespace velomir
