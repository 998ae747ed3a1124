#include "views/table.h"

#include <utility>

#include "model/encodings.h"

namespace velomir {

TableCell TableCell::Text(std::string text) { return {CellKind::Text, 0, 0, std::move(text), {}}; }

TableCell TableCell::Fixed(FixedWords words) { return {CellKind::Text, 0, 0, {}, words.Text()}; }

TableCell TableCell::Card(CardText text) { return {CellKind::CardText, 0, 0, std::move(text), {}}; }

TableCell TableCell::Time(uint32_t timeReal) { return {CellKind::Time, timeReal, 0, {}, {}}; }

TableCell TableCell::TimeSeconds(uint32_t timeReal) {
  return {CellKind::TimeSeconds, timeReal, 0, {}, {}};
}

TableCell TableCell::Date(uint32_t timeReal) { return {CellKind::Date, timeReal, 0, {}, {}}; }

TableCell TableCell::Datef(uint32_t bcd) { return {CellKind::Datef, bcd, 0, {}, {}}; }

TableCell TableCell::ChangeTime(uint32_t day, int minute) {
  return {CellKind::ChangeTime, minute, day, {}, {}};
}

TableCell TableCell::Distance(int64_t kilometres) {
  return {CellKind::Distance, kilometres, 0, {}, {}};
}

TableCell TableCell::Count(int64_t number) { return {CellKind::Count, number, 0, {}, {}}; }

TableCell TableCell::Duration(int minutes) { return {CellKind::Duration, minutes, 0, {}, {}}; }

TableCell TableCell::Crew(bool crew) { return {CellKind::Crew, crew ? 1 : 0, 0, {}, {}}; }

bool TableCell::operator==(const TableCell& other) const {
  return kind == other.kind && value == other.value && day == other.day && Chars() == other.Chars();
}

namespace {

uint32_t TimeOf(const TableCell& cell) { return static_cast<uint32_t>(cell.value); }

// "HH:MM" of a minute: a change of the activity holds at most 2047 minutes,
// so the hours have two digits. A full card's day list writes this text
// thousands of times.
std::string ChangeTimeText(int64_t minute) {
  const int hours = static_cast<int>(minute / 60);
  const int minutes = static_cast<int>(minute % 60);
  if (minute < 0 || hours > 99) return Format("%.2d:%.2d", hours, minutes);
  return {static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
          static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
}

}  // namespace

std::string CellText(const TableCell& cell) {
  switch (cell.kind) {
    case CellKind::Text:
    case CellKind::CardText: return std::string(cell.Chars());
    case CellKind::Time: return TimeTextMinutes(TimeOf(cell));
    case CellKind::TimeSeconds: return TimeTextSeconds(TimeOf(cell));
    case CellKind::Date: return DateText(TimeOf(cell));
    case CellKind::Datef: return DatefText(TimeOf(cell));
    case CellKind::ChangeTime: return ChangeTimeText(cell.value);
    case CellKind::Distance: return Format("%lld км", static_cast<long long>(cell.value));
    case CellKind::Count: return Format("%lld", static_cast<long long>(cell.value));
    case CellKind::Duration: {
      const int minutes = static_cast<int>(cell.value);
      return Format("%.2d:%.2d", minutes / 60, minutes % 60);
    }
    case CellKind::Crew: return cell.value != 0 ? "2" : "1";
  }
  return {};
}

namespace {

TableRow& RowAt(Table& table, int row) {
  if (static_cast<int>(table.rows.size()) <= row) table.rows.resize(row + 1);
  return table.rows[row];
}

}  // namespace

namespace {

void SetRow(Table& table, int row, FixedWords label, TableCell value, bool section) {
  TableRow& at = RowAt(table, row);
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
  SetRow(table, row, label, TableCell{}, true);
}

// The texts go into the grid as they stand, the times through a buffer:
// a grid of thousands of rows makes no string for a cell.
void WriteCell(Grid& grid, int col, int row, const TableCell& cell) {
  TimeTextBuffer buffer;
  switch (cell.kind) {
    case CellKind::Text: grid.SetCell(col, row, cell.Chars()); return;
    case CellKind::CardText: grid.SetCardCell(col, row, cell.Chars()); return;
    case CellKind::Time: grid.SetCell(col, row, TimeTextMinutes(TimeOf(cell), buffer)); return;
    case CellKind::TimeSeconds:
      grid.SetCell(col, row, TimeTextSeconds(TimeOf(cell), buffer));
      return;
    default: grid.SetCell(col, row, CellText(cell)); return;
  }
}

std::string GridTitle(std::string title) {
  for (char& c : title) {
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

void WriteTableRows(Grid& grid, const Table& table, int first) {
  grid.EmptyFrom(first);
  const int rows = static_cast<int>(table.rows.size());
  // The rows are made once, at their number, before they are written.
  grid.SetRowCount(first + rows + 1);
  for (int i = 0; i < rows; ++i) WriteRow(grid, first + i, table.rows[i]);
}

void WriteLabelTable(Grid& grid, const Table& table) {
  grid.EmptyFrom(0);
  const int rows = static_cast<int>(table.rows.size());
  grid.SetRowCount(rows);
  for (int i = 0; i < rows; ++i) WriteRow(grid, i, table.rows[i]);
}

}  // namespace velomir
