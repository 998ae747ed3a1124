// What a table cell becomes in a workbook: a date, a date and time (UTC), a
// distance in km, a length of time, a whole number, or a text.
#pragma once

#include <string>

#include "views/table.h"

namespace velomir {

enum class WrittenKind {
  Text,
  Date,
  DateTimeMinutes,
  DateTimeSeconds,
  Kilometres,
  Number,
  Duration
};

struct WrittenCell {
  WrittenKind kind = WrittenKind::Text;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // dates
  double number = 0;  // numbers; the minutes of a duration
  // The text written (a Text), else the text the number is shown as; the
  // blanks at both ends are trimmed.
  std::string text;
};

// A time shows its seconds when it has some; a day with an impossible
// change time ("24:00" and later), a Datef that names no day a spreadsheet
// holds (before 1900, digits that are no BCD), a negative distance, number
// or length of time are written as their texts. A crew is written in
// words, "Водитель" or "Экипаж".
WrittenCell WrittenCellOf(const TableCell& cell);

}  // namespace velomir
