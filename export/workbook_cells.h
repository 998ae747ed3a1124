// What a cell text of the views becomes in a workbook: a date, a date and
// time (UTC), a distance in km, a whole number, or the text itself.
#pragma once

#include <string>

namespace velomir {

enum class CellKind { Text, Date, DateTimeMinutes, DateTimeSeconds, Kilometres, Number,
                      Duration };

struct TypedCell {
  CellKind kind = CellKind::Text;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // dates
  double number = 0;  // numbers; the minutes of a duration
  std::string text;                                                    // texts
};

// Parses the time texts ("dd.mm.yyyy", "dd.mm.yyyy    hh:mm GMT",
// "dd.mm.yyyy    hh:mm:ss GMT"), "N км" and whole numbers without a leading
// zero; anything else, an impossible date and dates before 1900 stay text.
TypedCell TypeCell(const std::string& text);

// A time text shown to the minute ("dd.mm.yyyy    hh:mm GMT") with the
// seconds its grid cell keeps ("dd.mm.yyyy    hh:mm:ss GMT"), so that the
// workbook's cell holds the whole time; any other text, and no seconds (0),
// leave the text as it is.
std::string WithSeconds(const std::string& text, int seconds);

// Parses a length of time "h...h:mm" (at least two digits of hours, minutes
// below 60) into minutes; anything else stays text.
TypedCell TypeDuration(const std::string& text);

}  // namespace velomir
