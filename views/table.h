// The value of a view: a header and rows of typed cells. The view fills its
// grid from it, and the workbook writes the same table, so that both show
// one value in one way. Each kind of cell has one grid text (CellText).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/card_text.h"
#include "model/encodings.h"
#include "views/screen.h"

namespace velomir {

enum class CellKind : uint8_t {
  Text,         // a text of the program
  CardText,     // a text read from the card
  Time,         // a TimeReal, "DD.MM.YYYY    HH:MM GMT"; the seconds are kept for the workbook
  TimeSeconds,  // a TimeReal, "DD.MM.YYYY    HH:MM:SS GMT"
  Date,         // a TimeReal, "DD.MM.YYYY"
  Datef,        // the four BCD bytes of a Datef, "dd.mm.ccyy" (each byte as two hex digits)
  ChangeTime,   // a minute of a day, "HH:MM" (the workbook: the day with that time)
  Distance,     // kilometres, "N км"
  Count,        // a whole number, "N"
  Duration,     // minutes, "hh:mm"
  Crew,  // a driver alone "1" or a crew "2" (the workbook: "Водитель", "Экипаж")
};

// The program's own fixed words: a string literal, or a constant made of
// one. A cell or a label keeps a view of them instead of a copy, so that a
// view of thousands of rows makes no string for them; only a constant
// converts to it, so the view cannot outlive its text.
class FixedWords {
 public:
  consteval FixedWords(const char* literal) : text_(literal) {}  // NOLINT: converts
  constexpr std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

struct TableCell {
  CellKind kind = CellKind::Text;
  int64_t value = 0;  // the time, minutes, kilometres, number, Datef bytes; 1 for a crew
  uint32_t day = 0;   // the day of a ChangeTime
  // The text of a Text or CardText (Chars()): a view of the program's fixed
  // words, or of a text made at run time that the cell owns, apart, so that
  // the many cells without one (a full card's day list makes tens of
  // thousands) are made, moved and dropped as plain values. A move keeps
  // the owned text where it is, and the view with it.
  std::string_view text;
  std::unique_ptr<std::string> owned;

  TableCell() = default;
  TableCell(CellKind kind, int64_t value, uint32_t day = 0) : kind(kind), value(value), day(day) {}
  TableCell(const TableCell& other);
  TableCell& operator=(const TableCell& other);
  // The cell moved from is left without a text.
  TableCell(TableCell&& other) noexcept
      : kind(other.kind),
        value(other.value),
        day(other.day),
        text(std::exchange(other.text, {})),
        owned(std::move(other.owned)) {}
  TableCell& operator=(TableCell&& other) noexcept {
    kind = other.kind;
    value = other.value;
    day = other.day;
    text = std::exchange(other.text, {});
    owned = std::move(other.owned);
    return *this;
  }
  ~TableCell() = default;

  static TableCell Text(std::string text);
  static TableCell Fixed(FixedWords words) {
    TableCell cell(CellKind::Text, 0);
    cell.text = words.Text();
    return cell;
  }
  static TableCell Card(CardText text);
  static TableCell Time(uint32_t timeReal) { return {CellKind::Time, timeReal}; }
  static TableCell TimeSeconds(uint32_t timeReal) { return {CellKind::TimeSeconds, timeReal}; }
  static TableCell Date(uint32_t timeReal) { return {CellKind::Date, timeReal}; }
  static TableCell Datef(uint32_t bcd) { return {CellKind::Datef, bcd}; }
  static TableCell ChangeTime(uint32_t day, int minute) {
    return {CellKind::ChangeTime, minute, day};
  }
  static TableCell Distance(int64_t kilometres) { return {CellKind::Distance, kilometres}; }
  static TableCell Count(int64_t number) { return {CellKind::Count, number}; }
  static TableCell Duration(int minutes) { return {CellKind::Duration, minutes}; }
  static TableCell Crew(bool crew) { return {CellKind::Crew, crew ? 1 : 0}; }

  // The text of a Text or CardText cell; empty for the other kinds.
  std::string_view Chars() const { return text; }
  // Equal in kind, value, day and text, however the text is kept.
  bool operator==(const TableCell& other) const;
};

// The text a grid shows for the cell: its own text, or one written into
// the buffer; and the same as a string.
std::string_view CellText(const TableCell& cell, TimeTextBuffer& buffer);
std::string CellText(const TableCell& cell);

struct TableRow {
  std::vector<TableCell> cells;
  // A section title of a label-value table ("Карта:"), which names the
  // rows under it.
  bool section = false;
  bool operator==(const TableRow&) const = default;
};

// The row's cells set to the given ones, moved in (a braced list would
// copy each); the row keeps its room, so a row filled again allocates
// nothing.
template <typename... Cells>
void SetCells(TableRow& row, Cells... cells) {
  if (row.cells.size() == sizeof...(cells)) {
    std::size_t i = 0;
    ((row.cells[i++] = std::move(cells)), ...);
    return;
  }
  row.cells.clear();
  row.cells.reserve(sizeof...(cells));
  (row.cells.push_back(std::move(cells)), ...);
}

template <typename... Cells>
TableRow MakeRow(Cells... cells) {
  TableRow row;
  SetCells(row, std::move(cells)...);
  return row;
}

// A record table: its column titles (with blanks between words) and one row
// per record. A label-value table (identification, a record detail) has no
// titles and keeps its rows at the grid rows they fill, empty rows included.
struct Table {
  std::vector<std::string> header;
  std::vector<TableRow> rows;
  bool operator==(const Table&) const = default;
};

// Label-value rows: the label and its value at `row` (rows up to it are
// added empty), and a section title alone.
void SetLabelRow(Table& table, int row, FixedWords label, TableCell value = {});
void SetSectionRow(Table& table, int row, FixedWords label);

// The cell's text into the grid; a card's text is remembered as such.
void WriteCell(Grid& grid, int col, int row, const TableCell& cell);
// A title as the record grids show it in row 0: "_" for each blank.
std::string GridTitle(std::string title);
// The titles into row 0 of the grid, as GridTitle gives them.
void WriteHeaderRow(Grid& grid, const std::vector<std::string>& header);
// The rows of the table from grid row `first` on, one empty row after
// them; every cell below the first is emptied.
void WriteTableRows(Grid& grid, const Table& table, int first);
// What WriteTableRows does before it writes `rows` rows: every cell from
// row `first` on emptied, the row count set for the rows and the empty one.
void StartTableRows(Grid& grid, int first, int rows);
// The cells of one row into grid row `row`.
void WriteRow(Grid& grid, int row, const TableRow& cells);
// The given cells into grid row `row`, as WriteRow writes a row of them,
// without making the row: a view of thousands of rows writes its rows so.
template <typename... Cells>
void WriteCells(Grid& grid, int row, const Cells&... cells) {
  int col = 0;
  (WriteCell(grid, col++, row, cells), ...);
}
// A label-value table into a grid: every cell emptied, the rows written,
// the row count set to the table's.
void WriteLabelTable(Grid& grid, const Table& table);

}  // namespace velomir
