// Which view texts become dates, numbers or stay text in a workbook.
#include <gtest/gtest.h>

#include <utility>

#include "export/workbook_cells.h"

namespace velomir::test {
namespace {

TEST(WorkbookCells, TimeTextsDistancesAndNumbersAreTyped) {
  struct Case {
    const char* text;
    CellKind kind;
    int year, month, day, hour, minute, second;
    double number;
  } cases[] = {
      {"12.03.2014", CellKind::Date, 2014, 3, 12, 0, 0, 0, 0},
      {"29.02.2024    23:59 GMT", CellKind::DateTimeMinutes, 2024, 2, 29, 23, 59, 0, 0},
      {"01.01.1900    00:00:59 GMT", CellKind::DateTimeSeconds, 1900, 1, 1, 0, 0, 59, 0},
      {"51200 км", CellKind::Kilometres, 0, 0, 0, 0, 0, 0, 51200},
      {"0 км", CellKind::Kilometres, 0, 0, 0, 0, 0, 0, 0},
      {"8300", CellKind::Number, 0, 0, 0, 0, 0, 0, 8300},
      {"999999999999999", CellKind::Number, 0, 0, 0, 0, 0, 0, 999999999999999.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TypedCell cell = TypeCell(c.text);
    EXPECT_EQ(cell.kind, c.kind);
    if (c.kind == CellKind::Kilometres || c.kind == CellKind::Number) {
      EXPECT_EQ(cell.number, c.number);
      continue;
    }
    EXPECT_EQ(cell.year, c.year);
    EXPECT_EQ(cell.month, c.month);
    EXPECT_EQ(cell.day, c.day);
    EXPECT_EQ(cell.hour, c.hour);
    EXPECT_EQ(cell.minute, c.minute);
    EXPECT_EQ(cell.second, c.second);
  }
}

// Impossible dates, dates a spreadsheet cannot hold, numbers whose leading
// zeros or length matter, and near misses of the time texts stay as written.
TEST(WorkbookCells, EverythingElseStaysText) {
  for (const char* text :
       {"", "нет данных", "29.02.2023", "31.04.2024", "00.00.0000", "31.12.1899",
        "12.03.2014    24:00 GMT", "12.03.2014    10:60 GMT", "12.03.2014    10:00",
        "12.03.2014 10:00 GMT", "12.03.2014    10:00:60 GMT", "12.03.2014x", "00412607", "007",
        "1234567890123456", "-5", "5 км ", "км", " км", "1.5", "0x03", "RUS (0x2b)"}) {
    const TypedCell cell = TypeCell(text);
    EXPECT_EQ(cell.kind, CellKind::Text) << text;
    EXPECT_EQ(cell.text, text);
  }
}

// Lengths of time as the analysis writes them, hours past a day included;
// anything that is no "hh:mm" stays text.
TEST(WorkbookCells, DurationsAreMinutes) {
  const std::pair<const char*, double> durations[] = {
      {"00:00", 0}, {"09:59", 599}, {"100:05", 6005}, {"999999999:59", 59999999999.0}};
  for (const auto& [text, minutes] : durations) {
    const TypedCell cell = TypeDuration(text);
    EXPECT_EQ(cell.kind, CellKind::Duration) << text;
    EXPECT_EQ(cell.number, minutes) << text;
  }
  for (const char* text : {"", ":", "9:00", "09:60", "09:5", "09:000", "0a:00", "09:0x",
                           "-1:00", "1234567890:00", "12.03.2014"}) {
    const TypedCell cell = TypeDuration(text);
    EXPECT_EQ(cell.kind, CellKind::Text) << text;
    EXPECT_EQ(cell.text, text);
  }
}

// A time shown to the minute gets the seconds its grid cell keeps.
TEST(WorkbookCells, MinuteTimesGetTheSecondsTheirCellKeeps) {
  const struct {
    const char* text;
    int seconds;
    const char* written;
  } cases[] = {
      {"14.03.2026    23:59 GMT", 59, "14.03.2026    23:59:59 GMT"},
      {"14.03.2026    23:59 GMT", 1, "14.03.2026    23:59:01 GMT"},
      {"14.03.2026    23:59 GMT", 0, "14.03.2026    23:59 GMT"},
      {"14.03.2026    23:59:30 GMT", 59, "14.03.2026    23:59:30 GMT"},  // has its own
      {"14.03.2026", 59, "14.03.2026"},
      {"нет данных", 59, "нет данных"},
      {"", 59, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WithSeconds(c.text, c.seconds), c.written) << c.text;
}

}  // namespace
}  // namespace velomir::test
