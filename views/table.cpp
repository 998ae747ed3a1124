/*
 * Implements typed table cells and writes tables into grids. A text cell either views fixed words
 * or owns a run-time string in a separate heap allocation that its view points into. CellText
 * renders each kind. WriteCell passes texts straight to the grid and formats the other kinds in a
 * stack buffer. WriteTableRows empties and sizes the grid before writing rows; WriteLabelTable
 * replaces the whole grid.
 */
#include "views/table.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "model/encodings.h"

namespace velomir {

namespace {

TableCell OwningText(CellKind kind, std::string text) {
  TableCell cell(kind, 0);
  // The string lives on the heap, so moving the cell leaves the view pointing at the same bytes.
  cell.owned = std::make_unique<std::string>(std::move(text));
  cell.text = *cell.owned;
  return cell;
}

}  // namespace

TableCell::TableCell(const TableCell& other)
    : kind(other.kind),
      value(other.value),
      day(other.day),
      text(other.text),
      owned(other.owned ? std::make_unique<std::string>(*other.owned) : nullptr) {
  // Repoints the view at this cell's own copy. Without this, it would still view the other cell's
  // string and dangle once that cell goes.
  if (owned) text = *owned;
}

TableCell& TableCell::operator=(const TableCell& other) {
  // Builds a complete copy first, then moves it in.
  if (this != &other) *this = TableCell(other);
  return *this;
}

TableCell TableCell::Text(std::string text) { return OwningText(CellKind::Text, std::move(text)); }

TableCell TableCell::Card(CardText text) { return OwningText(CellKind::CardText, std::move(text)); }

bool TableCell::operator==(const TableCell& other) const {
  // Chars compares contents, so a fixed-word cell and an owned-text cell with the same characters
  // are equal.
  return kind == other.kind && value == other.value && day == other.day && Chars() == other.Chars();
}

namespace {

uint32_t TimeOf(const TableCell& cell) { return static_cast<uint32_t>(cell.value); }

// A text of at most the buffer's size, written into it.
std::string_view Into(TimeTextBuffer& buffer, const std::string& text) {
  // A text longer than the buffer is cut to its size.
  const std::size_t size = std::min(text.size(), buffer.size());
  std::copy_n(text.begin(), size, buffer.begin());
  return {buffer.data(), size};
}

template <typename... Values>
std::string_view Printed(TimeTextBuffer& buffer, const char* format, Values... values) {
  const int written = std::snprintf(buffer.data(), buffer.size(), format, values...);
  if (written < 0) return {};
  // snprintf returns the length it would have written, so the length is capped below the buffer
  // size, whose last byte holds the terminator. A negative return, an encoding error, gives "".
  return {buffer.data(), std::min(static_cast<std::size_t>(written), buffer.size() - 1)};
}

// "HH:MM" of a minute: a change of the activity holds at most 2047 minutes,
// so the hours have two digits. A full card's day list writes this text
// thousands of times.
std::string_view ChangeTimeText(int64_t minute, TimeTextBuffer& buffer) {
  const int hours = static_cast<int>(minute / 60);
  const int minutes = static_cast<int>(minute % 60);
  // Negative minutes or more than 99 hours fall back to snprintf. Otherwise five characters are
  // written by hand: minute 125 gives "02:05".
  if (minute < 0 || hours > 99) return Printed(buffer, "%.2d:%.2d", hours, minutes);
  buffer[0] = static_cast<char>('0' + hours / 10);
  buffer[1] = static_cast<char>('0' + hours % 10);
  buffer[2] = ':';
  buffer[3] = static_cast<char>('0' + minutes / 10);
  buffer[4] = static_cast<char>('0' + minutes % 10);
  return {buffer.data(), 5};
}

}  // namespace

std::string_view CellText(const TableCell& cell, TimeTextBuffer& buffer) {
  switch (cell.kind) {
    case CellKind::Text:
    case CellKind::CardText: return cell.Chars();
    case CellKind::Time: return TimeTextMinutes(TimeOf(cell), buffer);
    case CellKind::TimeSeconds: return TimeTextSeconds(TimeOf(cell), buffer);
    case CellKind::Date: return Into(buffer, DateText(TimeOf(cell)));
    case CellKind::Datef: return Into(buffer, DatefText(TimeOf(cell)));
    case CellKind::ChangeTime: return ChangeTimeText(cell.value, buffer);
    case CellKind::Distance: return Printed(buffer, "%lld км", static_cast<long long>(cell.value));
    case CellKind::Count: return Printed(buffer, "%lld", static_cast<long long>(cell.value));
    case CellKind::Duration: {
      const int minutes = static_cast<int>(cell.value);
      return Printed(buffer, "%.2d:%.2d", minutes / 60, minutes % 60);
    }
    // Any nonzero value counts as a crew.
    case CellKind::Crew: return cell.value != 0 ? "2" : "1";
  }
  // Reached only for a value outside the enum.
  return {};
}

std::string CellText(const TableCell& cell) {
  TimeTextBuffer buffer;
  return std::string(CellText(cell, buffer));
}

namespace {

TableRow& RowAt(Table& table, int row) {
  // Pads the table with empty rows up to `row`: row 4 of a 2-row table adds 3 rows.
  if (static_cast<int>(table.rows.size()) <= row) table.rows.resize(row + 1);
  return table.rows[row];
}

}  // namespace

namespace {

void SetRow(Table& table, int row, FixedWords label, TableCell value, bool section) {
  TableRow& at = RowAt(table, row);
  // clear keeps the vector's room, so rewriting a row allocates nothing new for its cells.
  at.cells.clear();
  at.cells.reserve(2);
  at.cells.push_back(TableCell::Fixed(label));
  at.cells.push_back(std::move(value));
  at.section = section;
}

}  // namespace

void SetLabelRow(Table& table, int row, FixedWords label, TableCell value) {
  SetRow(table, row, label, std::move(value), false);
}

void SetSectionRow(Table& table, int row, FixedWords label) {
  // A section row's second cell is an empty Text cell.
  SetRow(table, row, label, TableCell{}, true);
}

namespace {

// Apart from WriteCell, so that a text cell's write sets up no buffer.
[[gnu::noinline]] void WriteFormatted(Grid& grid, int col, int row, const TableCell& cell) {
  TimeTextBuffer buffer;
  // The buffer lives until SetCell has copied its text into the grid's block.
  grid.SetCell(col, row, CellText(cell, buffer));
}

}  // namespace

// The texts go into the grid as they stand, the others through a buffer:
// a grid of thousands of rows makes no string for a cell.
void WriteCell(Grid& grid, int col, int row, const TableCell& cell) {
  switch (cell.kind) {
    case CellKind::CardText: return grid.SetCardCell(col, row, cell.Chars());
    case CellKind::Text: return grid.SetCell(col, row, cell.Chars());
    default: return WriteFormatted(grid, col, row, cell);
  }
}

std::string GridTitle(std::string title) {
  for (char& c : title) {
    // Only ASCII blanks change, so the bytes of UTF-8 letters are untouched: "Номер ТС" becomes
    // "Номер_ТС".
    if (c == ' ') c = '_';
  }
  return title;
}

void WriteHeaderRow(Grid& grid, const std::vector<std::string>& header) {
  for (int col = 0; col < static_cast<int>(header.size()); ++col) {
    grid.SetCell(col, 0, GridTitle(header[col]));
  }
}

void WriteRow(Grid& grid, int row, const TableRow& cells) {
  for (int col = 0; col < static_cast<int>(cells.cells.size()); ++col) {
    WriteCell(grid, col, row, cells.cells[col]);
  }
}

void StartTableRows(Grid& grid, int first, int rows) {
  // Emptying first lets SetRowCount's DropTextsAfter cut the block back to the kept cells' texts.
  grid.EmptyFrom(first);
  // The rows are made once, at their number, before they are written.
  grid.SetRowCount(first + rows + 1);
}

void WriteTableRows(Grid& grid, const Table& table, int first) {
  const int rows = static_cast<int>(table.rows.size());
  StartTableRows(grid, first, rows);
  for (int i = 0; i < rows; ++i) WriteRow(grid, first + i, table.rows[i]);
}

void WriteLabelTable(Grid& grid, const Table& table) {
  grid.EmptyFrom(0);
  const int rows = static_cast<int>(table.rows.size());
  // No trailing empty row here. SetRowCount keeps at least 1 row, so an empty table leaves one
  // empty row.
  grid.SetRowCount(rows);
  for (int i = 0; i < rows; ++i) WriteRow(grid, i, table.rows[i]);
}

}  // namespace velomir
