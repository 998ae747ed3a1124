// What each kind of table cell is in the grid and in a workbook.
#include <gtest/gtest.h>

#include "export/workbook_cells.h"
#include "sim/card_builders.h"

namespace velomir::test {
namespace {

using sim::UtcSeconds;

// One case per kind: the grid's text and the workbook's value.
TEST(WorkbookCells, EachKindIsShownAndWrittenAsItsValue) {
  const uint32_t day = UtcSeconds(2024, 4, 28);
  const struct Case {
    TableCell cell;
    const char* grid;
    WrittenKind kind;
    int year, month, day, hour, minute, second;
    double number;
    const char* text;
  } cases[] = {
      {TableCell::Time(UtcSeconds(2026, 3, 14, 23, 59, 59)), "14.03.2026    23:59 GMT",
       WrittenKind::DateTimeSeconds, 2026, 3, 14, 23, 59, 59, 0, ""},
      {TableCell::Time(UtcSeconds(2026, 3, 14, 23, 59)), "14.03.2026    23:59 GMT",
       WrittenKind::DateTimeMinutes, 2026, 3, 14, 23, 59, 0, 0, ""},
      {TableCell::TimeSeconds(UtcSeconds(2024, 2, 29)), "29.02.2024    00:00:00 GMT",
       WrittenKind::DateTimeSeconds, 2024, 2, 29, 0, 0, 0, 0, ""},
      {TableCell::Date(UtcSeconds(2014, 3, 12, 10, 30)), "12.03.2014", WrittenKind::Date, 2014, 3,
       12, 0, 0, 0, 0, ""},
      {TableCell::Datef(0x19850312), "12.03.1985", WrittenKind::Date, 1985, 3, 12, 0, 0, 0, 0, ""},
      {TableCell::ChangeTime(day, 9 * 60 + 27), "09:27", WrittenKind::DateTimeMinutes, 2024, 4, 28,
       9, 27, 0, 0, ""},
      {TableCell::ChangeTime(day, 24 * 60 - 1), "23:59", WrittenKind::DateTimeMinutes, 2024, 4, 28,
       23, 59, 0, 0, ""},
      {TableCell::Distance(51200), "51200 км", WrittenKind::Kilometres, 0, 0, 0, 0, 0, 0, 51200,
       "51200 км"},
      {TableCell::Distance(0), "0 км", WrittenKind::Kilometres, 0, 0, 0, 0, 0, 0, 0, "0 км"},
      {TableCell::Count(8300), "8300", WrittenKind::Number, 0, 0, 0, 0, 0, 0, 8300, "8300"},
      {TableCell::Count(0), "0", WrittenKind::Number, 0, 0, 0, 0, 0, 0, 0, "0"},
      {TableCell::Duration(6005), "100:05", WrittenKind::Duration, 0, 0, 0, 0, 0, 0, 6005,
       "100:05"},
      {TableCell::Duration(0), "00:00", WrittenKind::Duration, 0, 0, 0, 0, 0, 0, 0, "00:00"},
      {TableCell::Crew(false), "1", WrittenKind::Text, 0, 0, 0, 0, 0, 0, 0, "Водитель"},
      {TableCell::Crew(true), "2", WrittenKind::Text, 0, 0, 0, 0, 0, 0, 0, "Экипаж"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    EXPECT_EQ(CellText(c.cell), c.grid);
    const WrittenCell written = WrittenCellOf(c.cell);
    EXPECT_EQ(written.kind, c.kind);
    EXPECT_EQ(written.number, c.number);
    EXPECT_EQ(written.text, c.text);
    EXPECT_EQ(written.year, c.year);
    EXPECT_EQ(written.month, c.month);
    EXPECT_EQ(written.day, c.day);
    EXPECT_EQ(written.hour, c.hour);
    EXPECT_EQ(written.minute, c.minute);
    EXPECT_EQ(written.second, c.second);
  }
}

// What no spreadsheet value holds is written as the grid shows it: Datefs
// of impossible days, before 1900 or of no BCD digits, a change time past
// the day, negative numbers; and every text stays text, the card's too when
// it looks like a number or a date (a registration or serial number is no
// number), only the blanks at its ends trimmed.
TEST(WorkbookCells, EverythingElseIsWrittenAsItsText) {
  const uint32_t day = UtcSeconds(2024, 4, 28);
  const std::pair<TableCell, const char*> cases[] = {
      {TableCell::Datef(0x20230229), "29.02.2023"},
      {TableCell::Datef(0x20240431), "31.04.2024"},
      {TableCell::Datef(0x00000000), "00.00.0000"},
      {TableCell::Datef(0x18991231), "31.12.1899"},
      {TableCell::Datef(0x20241a01), "01.1a.2024"},
      {TableCell::ChangeTime(day, 24 * 60), "28.04.2024    24:00 GMT"},
      {TableCell::ChangeTime(day, 2047), "28.04.2024    34:07 GMT"},
      {TableCell::Distance(-5), "-5 км"},
      {TableCell::Count(-5), "-5"},
      {TableCell::Duration(-90), "-01:-30"},
      {TableCell::Text(""), ""},
      {TableCell::Text("  001 - Ввод недействительной карты "),
       "001 - Ввод недействительной карты"},
      {TableCell::Text("нет данных"), "нет данных"},
      {TableCell::Card(CardText("8300")), "8300"},
      {TableCell::Card(CardText("00412607")), "00412607"},
      {TableCell::Card(CardText(" 12.03.2014 ")), "12.03.2014"},
      {TableCell::Card(CardText("51200 км")), "51200 км"},
  };
  for (const auto& [cell, text] : cases) {
    const WrittenCell written = WrittenCellOf(cell);
    EXPECT_EQ(written.kind, WrittenKind::Text) << text;
    EXPECT_EQ(written.text, text);
  }
}

}  // namespace
}  // namespace velomir::test
