// The vehicles-used and places tabs: day lists walked newest first through
// their cyclic tables, day views in table order.
#include <gtest/gtest.h>

#include "sim/g2_card_builders.h"
#include "view_fixture.h"
#include "views/g2_view.h"

namespace velomir {
namespace {

using test::Cells;
using test::Row;

// Seconds in one day, used to step record times from one day to the next.
constexpr uint32_t kDay = 86400;
const uint32_t kFirst = sim::UtcSeconds(2024, 1, 1);  // record i is on day i + 1

// Builds the day text of record `index`; index 4 gives "05.01.2024". The leading "0" is fixed, so
// the text is right only for indexes 0 to 8.
std::string DayOf(int index) { return "0" + std::to_string(index + 1) + ".01.2024"; }

// One walk case: the newest index written into the file, and the record days the list must hold,
// in list order.
struct WalkCase {
  uint16_t newest;
  std::vector<int> order;  // the record indexes whose days the list holds
};

// Five records, one day each: the list walks newest, newest - 1, ..., 0,
// then 4 down to newest + 1; an index past the table starts at the last one.
const WalkCase kWalks[] = {
    {0, {0, 4, 3, 2, 1}},
    {2, {2, 1, 0, 4, 3}},
    {4, {4, 3, 2, 1, 0}},
    {7, {4, 3, 2, 1, 0}},
};

// Each walk case runs against both tables, the vehicles-used table of a driver card and the places
// table of a workshop card.
class CyclicWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CyclicWalkTest, VehicleDaysComeNewestFirst) {
  auto data = test::NewCardData(kCardDriver);
  data->counts.noOfCardVehicleRecords = 5;
  std::vector<sim::VehicleRecord> records(6);  // a sixth record beyond N is never read
  // Each use begins at 01:00 of its day, away from midnight. For example, i = 2 gives kFirst + 2 *
  // 86400 + 3600, which is 03.01.2024 01:00.
  for (int i = 0; i < 6; ++i) records[i].firstUse = kFirst + i * kDay + 3600;
  test::Fill(data->snapshot.driver.EF_Vehicle_Used,
             sim::VehiclesFile(6202, GetParam().newest, records));
  Screen screen = NewScreen();
  std::vector<std::string> expected;
  for (int i : GetParam().order) expected.push_back(DayOf(i));
  // Each of the five records falls on its own day, so five list items are returned.
  EXPECT_EQ(FillVehicleDays(screen, DriverRecordSlots(data->snapshot), data->counts), 5);
  EXPECT_EQ(screen.ComboBox5.items, expected);
  // The first item, the newest day, is left selected.
  EXPECT_EQ(screen.ComboBox5.current, 0);
}

// A workshop card, so its own places slot is read. Each place time is one minute after midnight.
TEST_P(CyclicWalkTest, PlaceDaysComeNewestFirst) {
  auto data = test::NewCardData(kCardWorkshop);
  data->counts.noOfCardPlaceRecords = 5;
  std::vector<sim::PlaceRecord> records(6);
  for (int i = 0; i < 6; ++i) records[i].time = kFirst + i * kDay + 60;
  test::Fill(data->snapshot.workshop.EF_Places,
             sim::PlacesFile(81, static_cast<uint8_t>(GetParam().newest), records));
  Screen screen = NewScreen();
  std::vector<std::string> expected;
  for (int i : GetParam().order) expected.push_back(DayOf(i));
  EXPECT_EQ(FillPlaceDays(screen, WorkshopRecordSlots(data->snapshot), data->counts), 5);
  EXPECT_EQ(screen.ComboBox6.items, expected);
}

// Each case in kWalks becomes one instance of both tests.
INSTANTIATE_TEST_SUITE_P(NewestIndex, CyclicWalkTest, ::testing::ValuesIn(kWalks));

// Shared steps for the vehicle tests. Store writes a table and its stated count, ListDays fills
// ComboBox5, and Show fills StringGrid3 for one day text.
class VehiclesViewTest : public ::testing::Test {
 protected:
  void Store(uint16_t newest, const std::vector<sim::VehicleRecord>& records) {
    // The stated count is taken from the vector, so it always matches the records written.
    data->counts.noOfCardVehicleRecords = static_cast<uint16_t>(records.size());
    test::Fill(data->snapshot.driver.EF_Vehicle_Used, sim::VehiclesFile(6202, newest, records));
  }
  int ListDays() {
    return FillVehicleDays(screen, DriverRecordSlots(data->snapshot), data->counts);
  }
  void Show(const std::string& text) {
    ShowVehiclesOfDay(screen, DriverRecordSlots(data->snapshot), data->counts, text);
  }
  // A fresh driver card for each test.
  std::unique_ptr<CardData> data = test::NewCardData(kCardDriver);
  Screen screen = NewScreen();
};

// The table wrapped on 1 January: uses at indexes 0 and 3 and the newest
// index 1 are of that day. They come one list item, rows in table order.
TEST_F(VehiclesViewTest, UsesOfOneDayAreOneItemAndRowsInTableOrder) {
  const uint32_t day = kFirst;
  Store(1, {{0, 16777215, day + 20 * 3600, 0, 0x0D, "B-XY 123"},
            {5, 6, day + 22 * 3600 + 5 * 60, day + 23 * 3600, 0x2B, "ABCDEFGHIJKLM"},
            {7, 8, day - kDay + 3600, day - kDay + 7200, 0x2B, "OLD"},
            {1000, 1200, day + 8 * 3600 + 30 * 60, day + 12 * 3600 + 59 * 60, 0x2B, "А123ВС77"}});
  // The walk from newest index 1 goes 1, 0, 3, 2. Indexes 1, 0 and 3 are on 1 January and index 2
  // is on 31 December, which gives two distinct days.
  EXPECT_EQ(ListDays(), 2);
  EXPECT_EQ(screen.ComboBox5.items, (std::vector<std::string>{"01.01.2024", "31.12.2023"}));
  Show("01.01.2024");
  const Grid& g = screen.StringGrid3;
  EXPECT_EQ(Row(g, 0), (Cells{"Начало_использования", "Окончание_использования", "Начальный_пробег",
                              "Конечный_пробег", "Номер_ТС", "Страна"}));
  // A last use of 0 leaves the end time empty. An end odometer of 16777215, all ones in three
  // bytes, leaves the end odometer empty. Registration numbers are padded to 13 characters.
  EXPECT_EQ(Row(g, 1), (Cells{"01.01.2024    20:00 GMT", "", "0 км", "", "B-XY 123     ", "D  "}));
  EXPECT_EQ(Row(g, 2), (Cells{"01.01.2024    22:05 GMT", "01.01.2024    23:00 GMT", "5 км", "6 км",
                              "ABCDEFGHIJKLM", "RUS"}));
  EXPECT_EQ(Row(g, 3), (Cells{"01.01.2024    08:30 GMT", "01.01.2024    12:59 GMT", "1000 км",
                              "1200 км", "А123ВС77     ", "RUS"}));
  // The header, three rows for indexes 0, 1 and 3, and one empty row; the 31 December record at
  // index 2 is left out.
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_TRUE(test::RowIsEmpty(g, 4));
}

TEST_F(VehiclesViewTest, EmptyRecordsAndTextsShowNothing) {
  // A record whose first use is 0 has no day, so only the record on kFirst is listed.
  Store(0, {{1, 2, 0, 100, 0x2B, "ZERO"}, {3, 4, kFirst, 0, 0x2B, "A"}});
  EXPECT_EQ(ListDays(), 1);
  // Rows 1 to 3 are scribbled and the header is left alone, so the test can see that an empty day
  // text cuts the grid to two rows.
  test::Scribble(screen.StringGrid3, 4, 1);
  Show("");
  EXPECT_EQ(screen.StringGrid3.RowCount(), 2);
  EXPECT_TRUE(test::RowIsEmpty(screen.StringGrid3, 1));
  EXPECT_EQ(screen.StringGrid3.Cell(0, 0), "Начало_использования");  // header kept

  // With only a record without a day, the list is empty and nothing is selected. The row count of
  // 4 stays, but every row below the header is emptied.
  Store(0, {{1, 2, 0, 100, 0x2B, "ZERO"}});
  test::Scribble(screen.StringGrid3, 4);
  EXPECT_EQ(ListDays(), 0);
  EXPECT_EQ(screen.ComboBox5.current, -1);
  EXPECT_EQ(screen.StringGrid3.RowCount(), 4);
  for (int r = 1; r < 4; ++r) EXPECT_TRUE(test::RowIsEmpty(screen.StringGrid3, r));
}

// A vehicle still in use holds all ones as its end: the end is empty, in the
// first application's grid as in the second's; a real end and the largest
// real odometer value are shown.
TEST_F(VehiclesViewTest, StillInUseHasNoEndInEitherGeneration) {
  // 1 January at 06:00:59.
  const uint32_t begin = kFirst + 6 * 3600 + 59;
  const struct {
    uint32_t lastUse, odometerEnd;
    const char* lastUseText;
    const char* odometerText;
  } cases[] = {
      {0xFFFFFFFF, 0xFFFFFF, "", ""},
      {kFirst + 23 * 3600 + 59 * 60 + 59, 0xFFFFFE, "01.01.2024    23:59 GMT", "16777214 км"},
      {0, 0, "", "0 км"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lastUseText);
    Store(0, {{1000, c.odometerEnd, begin, c.lastUse, 0x2B, "A"}});
    ListDays();
    Show("01.01.2024");
    EXPECT_EQ(screen.StringGrid3.Cell(1, 1), c.lastUseText);
    EXPECT_EQ(screen.StringGrid3.Cell(3, 1), c.odometerText);

    // The same values go into the second-generation file at index 0, and ShowG2Records must give
    // the same two cells.
    test::Fill(data->snapshot.g2.EF_Application_Identification,
               sim::G2ApplicationIdentification({}));
    test::Fill(
        data->snapshot.g2.EF_Vehicles_Used,
        sim::G2VehiclesFile(0, {{{1000, c.odometerEnd, begin, c.lastUse, 0x2B, "A", 1}, "VIN"}}));
    ShowG2Records(screen, *data);
    EXPECT_EQ(screen.g2.Vehicles.Cell(1, 1), c.lastUseText);
    EXPECT_EQ(screen.g2.Vehicles.Cell(3, 1), c.odometerText);
  }
}

// The walk from index 0 goes 0, 3, 2, 1, and only index 1 is on 7 March. The rows show indexes 0,
// 2 and 3 in table order.
TEST(PlacesViewTest, BeginAndEndOfADayInTableOrder) {
  auto data = test::NewCardData(kCardDriver);
  const uint32_t day = sim::UtcSeconds(2024, 3, 8);
  data->counts.noOfCardPlaceRecords = 4;
  test::Fill(data->snapshot.driver.EF_Places,
             sim::PlacesFile(1121, 0,
                             {{day + 19 * 3600 + 45 * 60, 1, 0x09, 0xFF, 16777215},
                              {day - kDay, 4, 0x2B, 0, 1},
                              {day + 6 * 3600, 0, 0x2B, 0x00, 0},
                              {day + 12 * 3600, 7, 0x40, 0x0A, 123456}}));
  Screen screen = NewScreen();
  const RecordSlots slots = DriverRecordSlots(data->snapshot);
  EXPECT_EQ(FillPlaceDays(screen, slots, data->counts), 2);
  EXPECT_EQ(screen.ComboBox6.items, (std::vector<std::string>{"08.03.2024", "07.03.2024"}));
  ShowPlacesOfDay(screen, slots, data->counts, "08.03.2024");
  const Grid& g = screen.StringGrid4;
  EXPECT_EQ(Row(g, 0), (Cells{"Дата", "Тип_периода_работы", "Страна", "Регион", "Одометр"}));
  EXPECT_EQ(Row(g, 1),
            (Cells{"08.03.2024    19:45 GMT", "Извлечение карты", "BY ", "0xff", "16777215 км"}));
  EXPECT_EQ(Row(g, 2), (Cells{"08.03.2024    06:00 GMT", "Ввод карты", "RUS", "0x00", "0 км"}));
  // A period type of 7 and a nation byte of 0x40 are both shown as "0". The region is always two
  // lowercase hex digits.
  EXPECT_EQ(Row(g, 3), (Cells{"08.03.2024    12:00 GMT", "0", "0", "0x0a", "123456 км"}));
  EXPECT_EQ(g.RowCount(), 5);
  // An empty day text leaves only the header and one empty row.
  ShowPlacesOfDay(screen, slots, data->counts, "");
  EXPECT_EQ(g.RowCount(), 2);
}

}  // namespace
}  // namespace velomir
