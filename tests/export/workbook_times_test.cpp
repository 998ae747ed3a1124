// The workbook's time cells keep the seconds of the card's times, which the
// views show to the minute.
#include <gtest/gtest.h>

#include <string>

#include "export/workbook.h"
#include "export/workbook_cells.h"
#include "sim/card_builders.h"
#include "tests/export/export_cards.h"

namespace velomir::test {
namespace {

WrittenCell CellOf(const Workbook& book, const std::string& sheet, std::size_t row,
                   std::size_t col) {
  for (const Sheet& s : book.sheets) {
    if (s.name == sheet && row < s.rows.size() && col < s.rows[row].cells.size()) {
      return WrittenCellOf(s.rows[row].cells[col]);
    }
  }
  return {};
}

// A vehicle used from 08:40:59 to 23:59:59: the window shows 08:40 and 23:59,
// the workbook gets the whole times.
TEST(WorkbookTimes, VehicleTimesKeepTheirSeconds) {
  CardRecords records = SmallDriverRecords();
  records.vehicles = {{1000, 1200, sim::UtcSeconds(2024, 3, 10, 8, 40, 59),
                       sim::UtcSeconds(2024, 3, 10, 23, 59, 59), 0x2B, "A123BC77", 1}};
  records.newestVehicle = 0;
  const ShownCard shown = ShowDriver(DriverImage(records));
  EXPECT_EQ(shown.screen.StringGrid3.Cell(0, 1), "10.03.2024    08:40 GMT");
  const std::optional<Workbook> book = BuildWorkbook(shown.screen, *shown.data);
  ASSERT_TRUE(book.has_value());
  for (const auto& [col, hour, minute] : {std::tuple{0, 8, 40}, std::tuple{1, 23, 59}}) {
    const WrittenCell cell = CellOf(*book, "Использование ТС", 0, col);
    EXPECT_EQ(cell.kind, WrittenKind::DateTimeSeconds);
    EXPECT_EQ(cell.hour, hour);
    EXPECT_EQ(cell.minute, minute);
    EXPECT_EQ(cell.second, 59);
  }
}

}  // namespace
}  // namespace velomir::test
