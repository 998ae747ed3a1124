// The value of a view: a header and rows of typed cells. The view fills its
// grid from it, and the workbook writes the same table, so that both show
// one value in one way. Each kind of cell has one grid text (CellText).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/card_text.h"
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

struct TableCell {
  CellKind kind = CellKind::Text;
  int64_t value = 0;  // the time, minutes, kilometres, number, Datef bytes; 1 for a crew
  uint32_t day = 0;   // the day of a ChangeTime
  std::string text;   // a Text or CardText

  static TableCell Text(std::string text);
  static TableCell Card(CardText text);
  static TableCell Time(uint32_t timeReal);
  static TableCell TimeSeconds(uint32_t timeReal);
  static TableCell Date(uint32_t timeReal);
  static TableCell Datef(uint32_t bcd);
  static TableCell ChangeTime(uint32_t day, int minute);
  static TableCell Distance(int64_t kilometres);
  static TableCell Count(int64_t number);
  static TableCell Duration(int minutes);
  static TableCell Crew(bool crew);

  bool operator==(const TableCell&) const = default;
};

// The text a grid shows for the cell.
std::string CellText(const TableCell& cell);

struct TableRow {
  std::vector<TableCell> cells;
  // A section title of a label-value table ("Карта:"), which names the
  // rows under it.
  bool section = false;
  bool operator==(const TableRow&) const = default;
};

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
void SetLabelRow(Table& table, int row, std::string label, TableCell value = {});
void SetSectionRow(Table& table, int row, std::string label);

// The cell's text into the grid; a card's text is remembered as such.
void WriteCell(Grid& grid, int col, int row, const TableCell& cell);
// The titles into row 0 of the grid, "_" for each blank, as the record
// grids show them.
void WriteHeaderRow(Grid& grid, const std::vector<std::string>& header);
// The rows of the table from grid row `first` on, one empty row after
// them; every cell below the first is emptied.
void WriteTableRows(Grid& grid, const Table& table, int first);
// A label-value table into a grid: every cell emptied, the rows written,
// the row count set to the table's.
void WriteLabelTable(Grid& grid, const Table& table);

}  // namespace velomir
