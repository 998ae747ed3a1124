#include "export/workbook_cells.h"

#include <string_view>

namespace velomir {

namespace {

// Reads `count` decimal digits at `at`; -1 when one is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "dd.mm.yyyy" at the start of the text into the cell; false when it is
// none or names no day a spreadsheet can hold.
bool ParseDay(std::string_view text, TypedCell& cell) {
  if (text.size() < 10 || text[2] != '.' || text[5] != '.') return false;
  cell.day = Digits(text, 0, 2);
  cell.month = Digits(text, 3, 2);
  cell.year = Digits(text, 6, 4);
  return cell.day >= 1 && cell.month >= 1 && cell.month <= 12 && cell.year >= 1900 &&
         cell.day <= DaysInMonth(cell.year, cell.month);
}

// "    hh:mm GMT" or "    hh:mm:ss GMT" after the day.
bool ParseTime(std::string_view rest, TypedCell& cell) {
  if (rest.substr(0, 4) != "    " || rest.size() < 9 || rest[6] != ':') return false;
  cell.hour = Digits(rest, 4, 2);
  cell.minute = Digits(rest, 7, 2);
  std::string_view tail = rest.substr(9);
  cell.kind = CellKind::DateTimeMinutes;
  if (tail.size() >= 3 && tail[0] == ':') {
    cell.second = Digits(tail, 1, 2);
    tail = tail.substr(3);
    cell.kind = CellKind::DateTimeSeconds;
  }
  return tail == " GMT" && cell.hour >= 0 && cell.hour < 24 && cell.minute >= 0 &&
         cell.minute < 60 && cell.second >= 0 && cell.second < 60;
}

// A whole number as the views write it: digits, no leading zero, few
// enough to stay exact in a spreadsheet.
bool ParseWhole(std::string_view text, double& number) {
  if (text.empty() || text.size() > 15 || (text[0] == '0' && text.size() > 1)) return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return true;
}

}  // namespace

TypedCell TypeCell(const std::string& text) {
  TypedCell cell;
  const std::string_view view(text);
  static constexpr std::string_view kKm = " км";
  if (view.size() == 10 && ParseDay(view, cell)) {
    cell.kind = CellKind::Date;
    return cell;
  }
  if (view.size() > 10 && ParseDay(view, cell) && ParseTime(view.substr(10), cell)) return cell;
  cell = TypedCell{};
  if (view.size() > kKm.size() && view.substr(view.size() - kKm.size()) == kKm &&
      ParseWhole(view.substr(0, view.size() - kKm.size()), cell.number)) {
    cell.kind = CellKind::Kilometres;
    return cell;
  }
  if (ParseWhole(view, cell.number)) {
    cell.kind = CellKind::Number;
    return cell;
  }
  cell.text = text;
  return cell;
}

std::string WithSeconds(const std::string& text, int seconds) {
  if (seconds <= 0 || seconds >= 60 || TypeCell(text).kind != CellKind::DateTimeMinutes) {
    return text;
  }
  static constexpr std::string_view kGmt = " GMT";
  std::string whole = text.substr(0, text.size() - kGmt.size());
  whole += ':';
  whole += static_cast<char>('0' + seconds / 10);
  whole += static_cast<char>('0' + seconds % 10);
  whole += kGmt;
  return whole;
}

TypedCell TypeDuration(const std::string& text) {
  TypedCell cell;
  const std::size_t colon = text.find(':');
  // Up to nine digits of hours stay within an int.
  const int hours = colon >= 2 && colon <= 9 ? Digits(text, 0, colon) : -1;
  const int minutes = hours >= 0 ? Digits(text, colon + 1, 2) : -1;
  if (minutes >= 0 && minutes < 60 && colon + 3 == text.size()) {
    cell.kind = CellKind::Duration;
    cell.number = static_cast<double>(hours) * 60 + minutes;
    return cell;
  }
  cell.text = text;
  return cell;
}

}  // namespace velomir
