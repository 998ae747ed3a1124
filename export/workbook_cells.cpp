/*
 * Turns one table cell into what a workbook writes: a calendar date or date-time, a number with
 * its kind, or trimmed text. WrittenCellOf chooses by the cell's kind. Real times go through
 * UtcFromTimeReal, BCD dates are decoded and checked here, and change times are split into hours
 * and minutes. A value that is no real day, or a negative number, falls back to the cell's own
 * text.
 */
#include "export/workbook_cells.h"

#include <string_view>

#include "model/encodings.h"

namespace velomir {

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // Only spaces are trimmed, not tabs: "  ab " gives "ab", and an all-space text gives an empty
  // string.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The two decimal digits of a BCD byte; -1 when a nibble is no digit.
int Bcd(uint32_t byte) {
  const uint32_t high = byte >> 4 & 0xF;
  const uint32_t low = byte & 0xF;
  // 0x25 gives 25; 0x3A gives -1 because the low nibble is no digit.
  return high > 9 || low > 9 ? -1 : static_cast<int>(high * 10 + low);
}

WrittenCell AsText(const TableCell& cell) {
  WrittenCell written;
  written.text = Trimmed(CellText(cell));
  return written;
}

WrittenCell AsNumber(const TableCell& cell, WrittenKind kind) {
  // A negative value keeps the Text kind and is written as its text only.
  if (cell.value < 0) return AsText(cell);
  WrittenCell written = AsText(cell);
  written.kind = kind;
  written.number = static_cast<double>(cell.value);
  return written;
}

WrittenCell AsTime(const UtcTime& t, WrittenKind kind) {
  WrittenCell written;
  written.kind = kind;
  written.year = t.year;
  written.month = t.month;
  written.day = t.day;
  // A Date leaves hour and minute at zero, and only DateTimeSeconds carries the seconds.
  if (kind != WrittenKind::Date) {
    written.hour = t.hour;
    written.minute = t.minute;
  }
  if (kind == WrittenKind::DateTimeSeconds) written.second = t.second;
  return written;
}

// "dd.mm.ccyy" of BCD digits, a day from 1900 on.
WrittenCell DatefCell(const TableCell& cell) {
  // Bytes from low to high are day, month, year within the century and century. For example,
  // 0x20230415 decodes to 15.04.2023.
  const auto bcd = static_cast<uint32_t>(cell.value);
  UtcTime t;
  t.day = Bcd(bcd & 0xFF);
  t.month = Bcd(bcd >> 8 & 0xFF);
  const int century = Bcd(bcd >> 24 & 0xFF);
  const int year = Bcd(bcd >> 16 & 0xFF);
  t.year = century < 0 || year < 0 ? -1 : century * 100 + year;
  // A bad nibble gives -1 and fails these checks, so a day such as 31.02 or any year before 1900
  // stays text.
  if (t.day < 1 || t.month < 1 || t.month > 12 || t.year < 1900 ||
      t.day > DaysInMonth(t.year, t.month)) {
    return AsText(cell);
  }
  return AsTime(t, WrittenKind::Date);
}

// The change's day with the time of the change, within the day only.
WrittenCell ChangeTimeCell(const TableCell& cell) {
  // The value counts minutes after midnight. A negative value, or 1440 (24:00) and above, becomes
  // the day's date, the cell's text and " GMT".
  if (cell.value < 0 || cell.value >= int64_t{24} * 60) {
    WrittenCell written;
    written.text = DateText(cell.day) + "    " + CellText(cell) + " GMT";
    return written;
  }
  UtcTime t = UtcFromTimeReal(cell.day);
  // For example, 615 minutes gives 10:15 on the change's day.
  t.hour = static_cast<int>(cell.value / 60);
  t.minute = static_cast<int>(cell.value % 60);
  return AsTime(t, WrittenKind::DateTimeMinutes);
}

}  // namespace

WrittenCell WrittenCellOf(const TableCell& cell) {
  // The value's low 32 bits, read as an unsigned time; only the three real-time kinds use it.
  const auto time = static_cast<uint32_t>(cell.value);
  switch (cell.kind) {
    case CellKind::Text:
    case CellKind::CardText: return AsText(cell);
    case CellKind::Time: {
      const UtcTime t = UtcFromTimeReal(time);
      return AsTime(t, t.second != 0 ? WrittenKind::DateTimeSeconds : WrittenKind::DateTimeMinutes);
    }
    case CellKind::TimeSeconds: return AsTime(UtcFromTimeReal(time), WrittenKind::DateTimeSeconds);
    case CellKind::Date: return AsTime(UtcFromTimeReal(time), WrittenKind::Date);
    case CellKind::Datef: return DatefCell(cell);
    case CellKind::ChangeTime: return ChangeTimeCell(cell);
    case CellKind::Distance: return AsNumber(cell, WrittenKind::Kilometres);
    case CellKind::Count: return AsNumber(cell, WrittenKind::Number);
    case CellKind::Duration: return AsNumber(cell, WrittenKind::Duration);
    case CellKind::Crew: {
      WrittenCell written;
      written.text = cell.value != 0 ? "Экипаж" : "Водитель";
      return written;
    }
  }
  // Reached only for a kind value the switch does not list.
  return AsText(cell);
}

}  // namespace velomir
