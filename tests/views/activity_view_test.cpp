// The day list of the activity file and the day view, walking the cyclic
// area backwards from the newest record.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace velomir {
namespace {

using sim::ActivityChange;
using sim::DailyRecord;
using test::Cells;
using test::Column;
using test::Row;

const uint32_t kMonday = sim::UtcSeconds(2024, 5, 13);
constexpr uint32_t kDay = 86400;

DailyRecord Day(uint32_t day, uint16_t distance, int changes) {
  DailyRecord record{day, 0, distance, {}};
  for (int i = 0; i < changes; ++i) {
    record.changes.push_back(ActivityChange(0, 0, 0, i % 4, 60 * i + 1));
  }
  return record;
}

class ActivityViewTest : public ::testing::Test {
 protected:
  // The records, oldest first, in an area of `length` bytes from `start`.
  void Store(uint16_t length, uint16_t start, const std::vector<DailyRecord>& records) {
    data->counts.activityStructureLength = length;
    test::Fill(data->snapshot.driver.EF_Driver_Activity_Data,
               sim::ActivityFile(13780, length, start, records, &positions));
  }
  int ListDays() {
    return FillActivityDays(screen, DriverRecordSlots(data->snapshot), data->counts);
  }
  void Show(const std::string& text) {
    ShowActivityDay(screen, DriverRecordSlots(data->snapshot), data->counts, text);
  }

  std::unique_ptr<CardData> data = test::NewCardData(kCardDriver);
  Screen screen = NewScreen();
  std::vector<uint16_t> positions;
};

TEST_F(ActivityViewTest, ListsEveryStoredDayNewestFirstWithTheTotal) {
  Store(1000, 0,
        {Day(kMonday, 120, 2), Day(kMonday + kDay, 0, 1), Day(kMonday + 2 * kDay, 355, 3)});
  EXPECT_EQ(ListDays(), 3);
  EXPECT_EQ(screen.ComboBox3.items,
            (std::vector<std::string>{"15.05.2024", "14.05.2024", "13.05.2024"}));
  EXPECT_EQ(screen.ComboBox3.current, 0);
  EXPECT_EQ(screen.Edit11, "475 км");
  EXPECT_EQ(Row(screen.StringGrid2, 0), (Cells{"Время_изменения", "Вид_деятельности",
                                               "Водитель/Экипаж", "Слот_карты", "Наличие_карты"}));
}

TEST_F(ActivityViewTest, ChangeRowsShowTimeActivityCrewSlotAndCard) {
  DailyRecord record{kMonday,
                     0,
                     42,
                     {ActivityChange(0, 0, 0, 0, 0), ActivityChange(1, 1, 1, 1, 61),
                      ActivityChange(0, 1, 0, 2, 720), ActivityChange(1, 0, 1, 3, 1439),
                      ActivityChange(0, 0, 0, 1, 2047)}};
  Store(500, 0, {record});
  ListDays();
  Show("13.05.2024");
  const Grid& g = screen.StringGrid2;
  EXPECT_EQ(screen.Edit10, "42 км");
  EXPECT_EQ(Row(g, 1), (Cells{"00:00", "Отдых", "1", "Водитель", "+"}));
  EXPECT_EQ(Row(g, 2), (Cells{"01:01", "Готовность", "2", "Соводитель", "-"}));
  EXPECT_EQ(Row(g, 3), (Cells{"12:00", "Работа", "2", "Водитель", "+"}));
  EXPECT_EQ(Row(g, 4), (Cells{"23:59", "Управление", "1", "Соводитель", "-"}));
  // The eleven bits of a change's minute reach past the day.
  EXPECT_EQ(Row(g, 5), (Cells{"34:07", "Готовность", "1", "Водитель", "+"}));
  EXPECT_EQ(g.RowCount(), 7);
  EXPECT_TRUE(test::RowIsEmpty(g, 6));
}

// Lengths 14, 16 and 18 from position 80 of a 100-byte area: the second
// record starts at 94, so its day (94 + 4 .. 94 + 7) lies across the end.
TEST_F(ActivityViewTest, RecordsAreReadAcrossTheEndOfTheArea) {
  DailyRecord split{kMonday + kDay,
                    0,
                    0x1234,
                    {ActivityChange(0, 0, 0, 3, 485), ActivityChange(0, 0, 0, 2, 1000)}};
  Store(100, 80, {Day(kMonday, 10, 1), split, Day(kMonday + 2 * kDay, 30, 3)});
  ASSERT_EQ(positions, (std::vector<uint16_t>{80, 94, 10}));
  EXPECT_EQ(ListDays(), 3);
  EXPECT_EQ(screen.ComboBox3.items[1], "14.05.2024");
  EXPECT_EQ(screen.Edit11, std::to_string(10 + 0x1234 + 30) + " км");
  Show("14.05.2024");
  EXPECT_EQ(screen.Edit10, "4660 км");
  EXPECT_EQ(Row(screen.StringGrid2, 1), (Cells{"08:05", "Управление", "1", "Водитель", "+"}));
  EXPECT_EQ(Row(screen.StringGrid2, 2), (Cells{"16:40", "Работа", "1", "Водитель", "+"}));
  EXPECT_EQ(screen.StringGrid2.RowCount(), 4);
}

// A record at L - 12 reads its first change at positions 0 and 1.
TEST_F(ActivityViewTest, ChangesBeginningExactlyAtTheEndOfTheAreaStartAtPositionZero) {
  Store(100, 88,
        {DailyRecord{
            kMonday, 0, 5, {ActivityChange(0, 0, 0, 3, 90), ActivityChange(0, 0, 0, 0, 95)}}});
  ASSERT_EQ(positions[0], 88);
  const auto& area = data->snapshot.driver.EF_Driver_Activity_Data;
  ASSERT_EQ(area[4 + 0] << 8 | area[4 + 1], ActivityChange(0, 0, 0, 3, 90));
  ListDays();
  Show("13.05.2024");
  EXPECT_EQ(Column(screen.StringGrid2, 0), (Cells{"Время_изменения", "01:30", "01:35", ""}));
}

// L = 13776, newest record at 100 whose previous one is 400 bytes long: the
// previous record starts at 13476.
TEST_F(ActivityViewTest, SteppingBackPastPositionZeroLandsNearTheEnd) {
  Store(13776, 13476, {Day(kMonday, 700, 194), Day(kMonday + kDay, 1, 1)});
  ASSERT_EQ(positions, (std::vector<uint16_t>{13476, 100}));
  EXPECT_EQ(ListDays(), 2);
  Show("13.05.2024");
  EXPECT_EQ(screen.Edit10, "700 км");
  EXPECT_EQ(screen.StringGrid2.RowCount(), 196);
  // The last change lies at position 98, past the end of the area: 60 × 193
  // + 1 minutes in 11 bits are 1341.
  EXPECT_EQ(screen.StringGrid2.Cell(0, 194), "22:21");
}

TEST_F(ActivityViewTest, EqualDaysGiveEqualItemsAndShowTheNewerRecord) {
  Store(1000, 0, {Day(kMonday, 100, 1), Day(kMonday, 200, 2)});
  EXPECT_EQ(ListDays(), 2);
  EXPECT_EQ(screen.ComboBox3.items, (std::vector<std::string>{"13.05.2024", "13.05.2024"}));
  Show(screen.ComboBox3.items[1]);
  EXPECT_EQ(screen.Edit10, "200 км");
}

// A zero day is not listed and adds no distance, but the walk goes past it;
// the day view still finds it under the text of 01.01.1970.
TEST_F(ActivityViewTest, ZeroDayIsLeftOutOfTheListButNotOutOfTheWalk) {
  Store(1000, 0, {Day(kMonday, 5, 1), Day(0, 999, 2), Day(kMonday + kDay, 7, 3)});
  EXPECT_EQ(ListDays(), 2);
  EXPECT_EQ(screen.ComboBox3.items, (std::vector<std::string>{"14.05.2024", "13.05.2024"}));
  EXPECT_EQ(screen.Edit11, "12 км");
  Show("01.01.1970");
  EXPECT_EQ(screen.Edit10, "999 км");
}

// A text that names no stored day, the empty text among them, shows the
// oldest record; a text that contains a day's text shows that day.
TEST_F(ActivityViewTest, TextThatIsNoStoredDayShowsTheOldestRecord) {
  Store(1000, 0, {Day(kMonday, 1, 1), Day(kMonday + kDay, 2, 2), Day(kMonday + 2 * kDay, 3, 3)});
  ListDays();
  for (const std::string text : {"", "31.12.1999", "14.05"}) {
    Show(text);
    EXPECT_EQ(screen.Edit10, "1 км") << text;
  }
  Show("день 14.05.2024 (вт)");
  EXPECT_EQ(screen.Edit10, "2 км");
}

TEST_F(ActivityViewTest, EqualOldestAndNewestListsOneDay) {
  Store(1000, 300, {Day(kMonday, 9, 2)});
  EXPECT_EQ(ListDays(), 1);
}

TEST_F(ActivityViewTest, RecordOfTwelveBytesHasNoChanges) {
  Store(1000, 0, {Day(kMonday, 9, 0)});
  test::Scribble(screen.StringGrid2, 5);
  ListDays();
  Show("13.05.2024");
  EXPECT_EQ(screen.StringGrid2.RowCount(), 2);
  EXPECT_TRUE(test::RowIsEmpty(screen.StringGrid2, 1));
}

// Every day zero: an empty list, the total 0, data rows emptied but kept.
TEST_F(ActivityViewTest, AllDaysZeroGiveAnEmptyList) {
  Store(1000, 0, {Day(0, 4, 1), Day(0, 6, 1)});
  test::Scribble(screen.StringGrid2, 5);
  screen.ComboBox3 = {{"old"}, 0};
  EXPECT_EQ(ListDays(), 0);
  EXPECT_TRUE(screen.ComboBox3.items.empty());
  EXPECT_EQ(screen.ComboBox3.current, -1);
  EXPECT_EQ(screen.Edit11, "0 км");
  EXPECT_EQ(screen.StringGrid2.RowCount(), 5);
  for (int r = 1; r < 5; ++r) EXPECT_TRUE(test::RowIsEmpty(screen.StringGrid2, r));
}

TEST_F(ActivityViewTest, WorkshopCardReadsItsOwnSlot) {
  auto workshop = test::NewCardData(kCardWorkshop);
  workshop->counts.activityStructureLength = 492;
  test::Fill(workshop->snapshot.workshop.EF_Driver_Activity_Data,
             sim::ActivityFile(496, 492, 480, {Day(kMonday, 11, 3), Day(kMonday + kDay, 22, 4)}));
  const RecordSlots slots = WorkshopRecordSlots(workshop->snapshot);
  EXPECT_EQ(FillActivityDays(screen, slots, workshop->counts), 2);
  ShowActivityDay(screen, slots, workshop->counts, "13.05.2024");
  EXPECT_EQ(screen.Edit10, "11 км");
  EXPECT_EQ(screen.StringGrid2.RowCount(), 5);
}

}  // namespace
}  // namespace velomir
