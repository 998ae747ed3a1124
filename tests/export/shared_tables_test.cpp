// The grid and the workbook show the same table of each view: a record's
// grid row holds the texts of its table row, and its workbook row the same
// typed cells (after the cells a sheet puts in front).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/workbook.h"
#include "sim/sample_cards.h"
#include "tests/export/export_cards.h"
#include "views/card_views.h"
#include "views/identification_rows.h"
#include "views/record_detail.h"

namespace velomir::test {
namespace {

// The texts of the row's cells, "" for the columns it leaves out.
std::vector<std::string> Texts(const TableRow& row, std::size_t columns = 0) {
  std::vector<std::string> texts;
  for (const TableCell& cell : row.cells) texts.push_back(CellText(cell));
  if (texts.size() < columns) texts.resize(columns);
  return texts;
}

std::vector<std::string> GridTexts(const Grid& grid, int row, std::size_t columns) {
  std::vector<std::string> texts;
  for (std::size_t col = 0; col < columns; ++col) {
    texts.emplace_back(grid.Cell(static_cast<int>(col), row));
  }
  return texts;
}

const Sheet& SheetNamed(const Workbook& book, const std::string& name) {
  static const Sheet kNone;
  for (const Sheet& sheet : book.sheets) {
    if (sheet.name == name) return sheet;
  }
  ADD_FAILURE() << "no sheet " << name;
  return kNone;
}

// The sheet's rows cut to the table's columns from `leading` on.
std::vector<TableRow> SheetCells(const Sheet& sheet, std::size_t leading, std::size_t columns) {
  std::vector<TableRow> rows;
  for (const TableRow& row : sheet.rows) {
    TableRow cut;
    for (std::size_t col = leading; col < leading + columns && col < row.cells.size(); ++col) {
      cut.cells.push_back(row.cells[col]);
    }
    rows.push_back(std::move(cut));
  }
  return rows;
}

struct Case {
  const char* name;
  const Grid* grid;
  int firstRow;  // of the table's rows in the grid
  Table table;   // what the grid shows
  const char* sheet;
  std::size_t leading;  // the sheet's cells in front of the table's
  char blank = '_';     // what the grid's header shows for a blank
};

// Every row of the table stands in the grid as its texts; a record grid
// ends with one empty row under them and shows the header (a blank as
// "_"), which the sheet has as it is; the rows that write something are in
// the sheet, one after another, with the same cells.
void Check(const Workbook& book, const Case& c) {
  SCOPED_TRACE(c.name);
  ASSERT_FALSE(c.table.rows.empty());
  std::size_t columns = 0;
  for (const TableRow& row : c.table.rows) columns = std::max(columns, row.cells.size());
  for (std::size_t i = 0; i < c.table.rows.size(); ++i) {
    EXPECT_EQ(GridTexts(*c.grid, c.firstRow + static_cast<int>(i), columns),
              Texts(c.table.rows[i], columns));
  }
  const Sheet& sheet = SheetNamed(book, c.sheet);
  if (c.firstRow == 1) {
    EXPECT_EQ(c.grid->RowCount(), static_cast<int>(c.table.rows.size()) + 2);
    for (std::size_t col = 0; col < c.table.header.size(); ++col) {
      std::string title = c.table.header[col];
      std::replace(title.begin(), title.end(), ' ', c.blank);
      EXPECT_EQ(c.grid->Cell(static_cast<int>(col), 0), title);
      EXPECT_EQ(sheet.header.at(c.leading + col), c.table.header[col]);
    }
  } else {
    EXPECT_EQ(c.grid->RowCount(), static_cast<int>(c.table.rows.size()));
  }
  std::vector<TableRow> rows;
  for (const TableRow& row : c.table.rows) {
    const std::vector<std::string> texts = Texts(row);
    if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); })) {
      rows.push_back(row);
    }
  }
  ASSERT_FALSE(rows.empty());
  const std::vector<TableRow> written = SheetCells(sheet, c.leading, columns);
  const auto found =
      std::search(written.begin(), written.end(), rows.begin(), rows.end(),
                  [](const TableRow& a, const TableRow& b) { return a.cells == b.cells; });
  EXPECT_NE(found, written.end()) << "the rows are not in the sheet " << c.sheet;
}

TEST(SharedTables, DriverCardViewsFillTheGridAndTheSheetFromOneTable) {
  const ShownCard shown = ShowDriver(sim::SampleDriverCard());
  const CardData& data = *shown.data;
  const Screen& s = shown.screen;
  const std::optional<Workbook> book = BuildWorkbook(s, data);
  ASSERT_TRUE(book);
  const RecordSlots slots = *RecordSlotsOf(data);
  const std::string day = s.ComboBox3.items.at(0);
  const std::vector<records::CardActivityDailyRecord> days = ActivityDaysOf(slots, data.counts);
  const IdentificationTables identification = IdentificationTablesOf(data);
  const Case cases[] = {
      {"events", &s.StringGrid1, 1, EventsTable(slots, data.counts, kEventListEvents),
       "События и ошибки", 1, ' '},
      {"activity", &s.StringGrid2, 1, ActivityChangesTable(days[ActivityRecordForText(days, day)]),
       "Деятельность", 1},
      {"vehicles", &s.StringGrid3, 1, VehiclesOfDayTable(slots, data.counts, s.ComboBox5.items[0]),
       "Использование ТС", 0},
      {"places", &s.StringGrid4, 1, PlacesOfDayTable(slots, data.counts, s.ComboBox6.items[0]),
       "Местность", 0},
      {"conditions", &s.StringGrid5, 1, ConditionsOfDayTable(slots, s.ComboBox4.items[0]),
       "Специальные состояния", 0},
      {"control", &s.StringGrid6, 0, ControlActivityTable(data.snapshot), "Контроль", 0},
      {"card identification", &s.StringGrid8, 0, identification.card, "Идентификация", 0},
      {"chip identification", &s.StringGrid7, 0, identification.chip, "Идентификация", 0},
  };
  for (const Case& c : cases) Check(*book, c);
}

// The record list's sheet: one row per list line, the detail's values of
// the line's record beside the time of its line.
TEST(SharedTables, RecordListSheetRowsAreTheDetailsTheListShows) {
  const ShownCard shown = ShowWorkshop(sim::SampleWorkshopCard());
  Screen screen = shown.screen;
  const std::optional<Workbook> book = BuildWorkbook(screen, *shown.data);
  ASSERT_TRUE(book);
  const Sheet& sheet = SheetNamed(*book, "Калибровка");
  const std::vector<uint32_t> times = RecordListTimes(*shown.data);
  ASSERT_EQ(sheet.rows.size(), times.size());
  ASSERT_GT(times.size(), 1u);
  for (std::size_t line = 0; line < times.size(); ++line) {
    SCOPED_TRACE(line);
    StringGrid10MouseUp(screen, *shown.data, 0, static_cast<int>(line));
    const RecordDetail detail = RecordDetailOf(*shown.data, static_cast<int>(line));
    EXPECT_EQ(screen.StringGrid9.Cell(0, 0), Texts(detail.rows.rows[0]).at(0));
    EXPECT_EQ(CellText(sheet.rows[line].cells[0]), CellText(TableCell::Time(detail.time)));
    std::size_t col = 1;
    for (int row = 1; row < screen.StringGrid9.RowCount(); ++row) {
      const TableRow& at = detail.rows.rows[row];
      EXPECT_EQ(screen.StringGrid9.Cell(1, row), CellText(at.cells[1]));
      if (at.section) continue;
      EXPECT_EQ(sheet.header.at(col).rfind(screen.StringGrid9.Cell(0, row), 0), 0u);
      EXPECT_EQ(CellText(sheet.rows[line].cells.at(col)), CellText(at.cells[1]));
      ++col;
    }
    EXPECT_EQ(col, sheet.header.size());
  }
}

}  // namespace
}  // namespace velomir::test
