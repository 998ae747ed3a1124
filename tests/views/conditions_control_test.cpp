// The specific-conditions tab and the last control of the card.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace velomir {
namespace {

using test::Cells;
using test::Row;

const uint32_t kDay1 = sim::UtcSeconds(2024, 4, 10);
const uint32_t kDay2 = sim::UtcSeconds(2024, 4, 12);

TEST(ConditionsViewTest, DaysFromTheLastRecordToTheFirstAndRowsInTableOrder) {
  auto data = test::NewCardData(kCardDriver);
  // The records in table order are 10 April, 12 April, a zero time, then two more of 10 April.
  test::Fill(data->snapshot.driver.EF_Specific_Conditions,
             sim::ConditionsFile(280, {{kDay1 + 6 * 3600, 1},
                                       {kDay2 + 3600, 3},
                                       {0, 2},
                                       {kDay1 + 9 * 3600 + 15 * 60, 2},
                                       {kDay1 + 23 * 3600 + 59 * 60, 0}}));
  Screen screen = NewScreen();
  const RecordSlots slots = DriverRecordSlots(data->snapshot);
  // Walking from the last record to the first meets 10 April, 10 April, the zero record, 12 April
  // and 10 April. The zero is left out and repeats are listed once, which leaves two days in that
  // order.
  EXPECT_EQ(FillConditionDays(screen, slots), 2);
  EXPECT_EQ(screen.ComboBox4.items, (std::vector<std::string>{"10.04.2024", "12.04.2024"}));
  EXPECT_EQ(Row(screen.StringGrid5, 0), (Cells{"Дата", "Состояние"}));
  ShowConditionsOfDay(screen, slots, "10.04.2024");
  const Grid& g = screen.StringGrid5;
  // Rows come in table order (records 0, 3 and 4), showing hours and minutes only.
  EXPECT_EQ(Row(g, 1), (Cells{"10.04.2024    06:00 GMT", "Вне обхвата. Начало."}));
  EXPECT_EQ(Row(g, 2), (Cells{"10.04.2024    09:15 GMT", "Вне обхвата. Конец."}));
  // Condition 0 shows as its hex byte.
  EXPECT_EQ(Row(g, 3), (Cells{"10.04.2024    23:59 GMT", "0x00"}));
  // Five rows: the header, the three records of the day and an empty row below them.
  EXPECT_EQ(g.RowCount(), 5);
  ShowConditionsOfDay(screen, slots, "12.04.2024");
  EXPECT_EQ(Row(g, 1), (Cells{"12.04.2024    01:00 GMT", "Паром/Поезд"}));
  // One record of 12 April gives the header, the record and an empty row.
  EXPECT_EQ(g.RowCount(), 3);
}

// The last of the 56 driver records counts; a workshop card holds two.
TEST(ConditionsViewTest, EachCardTypeReadsItsFixedNumberOfRecords) {
  auto driver = test::NewCardData(kCardDriver);
  std::vector<sim::ConditionRecord> records(56);
  records[55] = {kDay2, 1};
  test::Fill(driver->snapshot.driver.EF_Specific_Conditions, sim::ConditionsFile(280, records));
  Screen screen = NewScreen();
  EXPECT_EQ(FillConditionDays(screen, DriverRecordSlots(driver->snapshot)), 1);

  auto workshop = test::NewCardData(kCardWorkshop);
  // The workshop file of two records lists its last record first, so 12 April comes before 10
  // April.
  test::Fill(workshop->snapshot.workshop.EF_Specific_Conditions,
             sim::ConditionsFile(10, {{kDay1, 1}, {kDay2, 2}}));
  EXPECT_EQ(FillConditionDays(screen, WorkshopRecordSlots(workshop->snapshot)), 2);
  EXPECT_EQ(screen.ComboBox4.items, (std::vector<std::string>{"12.04.2024", "10.04.2024"}));

  // When every record is zero, no day is listed and the combo box selects nothing.
  workshop->snapshot.workshop.EF_Specific_Conditions.fill(0);
  EXPECT_EQ(FillConditionDays(screen, WorkshopRecordSlots(workshop->snapshot)), 0);
  EXPECT_EQ(screen.ComboBox4.current, -1);
}

// A control of 14 May 2024 with every row filled. ShowsEveryRowOfTheLastControl checks each value,
// and the later tests change single fields.
sim::ControlActivity Control() {
  sim::ControlActivity c;
  c.controlType = 0x9F;  // card download and display; the low bits change nothing
  // The 59 seconds are dropped, so the grid shows 10:42.
  c.time = sim::UtcSeconds(2024, 5, 14, 10, 42, 59);
  c.cardType = 3;
  c.cardNation = 0x2B;
  c.cardNumber = "RUC0000004217001";
  c.vehicleNation = 0x0D;
  c.registration = "M-AB 1234";
  c.periodBegin = sim::UtcSeconds(2024, 4, 14);
  c.periodEnd = sim::UtcSeconds(2024, 5, 14, 10, 40);
  return c;
}

TEST(ControlActivityTest, ShowsEveryRowOfTheLastControl) {
  CardSnapshot snapshot;
  test::Fill(snapshot.shared.EF_Control_Activity_Data, sim::ControlActivityFile(Control()));
  Screen screen = NewScreen();
  ShowControlActivity(screen, snapshot);
  // Nation 0x0D shows as D padded to three characters, the registration is padded to 13, and row
  // 16 is an empty pair.
  const std::vector<Cells> expected = {
      {"Дата проверки", "14.05.2024    10:42 GMT"},
      {"Действия при проверке:", ""},
      {"Загрузка данных с карты", "+"},
      {"Загрузка данных с БУ", "-"},
      {"Вывод на печать", "-"},
      {"Вывод на дисплей", "+"},
      {"Карта инспектора:", ""},
      {"Тип карты", "Контролер"},
      {"Страна выдачи", "RUS"},
      {"Номер карты", "RUC0000004217001"},
      {"Транспортное средство:", ""},
      {"Страна", "D  "},
      {"Номер", "M-AB 1234    "},
      {"Загрузка данных:", ""},
      {"Начальная дата", "14.04.2024    00:00 GMT"},
      {"Конечная дата", "14.05.2024    10:40 GMT"},
      {"", ""},
  };
  ASSERT_EQ(screen.StringGrid6.RowCount(), 17);
  for (int r = 0; r < 17; ++r) EXPECT_EQ(Row(screen.StringGrid6, r), expected[r]) << r;
}

TEST(ControlActivityTest, ControlWithoutDownloadAndUnknownCardType) {
  sim::ControlActivity c = Control();
  // Compared with 0x9F, this flips all four action rows: card download and display become minus,
  // while VU download and printing become plus.
  c.controlType = 0x60;
  c.cardType = 9;
  c.periodBegin = 0;
  c.periodEnd = 0;
  CardSnapshot snapshot;
  test::Fill(snapshot.shared.EF_Control_Activity_Data, sim::ControlActivityFile(c));
  Screen screen = NewScreen();
  ShowControlActivity(screen, snapshot);
  const Grid& g = screen.StringGrid6;
  EXPECT_EQ(test::Column(g, 1)[2], "-");
  EXPECT_EQ(test::Column(g, 1)[3], "+");
  EXPECT_EQ(test::Column(g, 1)[4], "+");
  EXPECT_EQ(test::Column(g, 1)[5], "-");
  // Card type 9 shows as 0x09, where type 3 in the previous test showed as the controller type.
  EXPECT_EQ(g.Cell(1, 7), "0x09");
  // A zero period start or end shows a text in place of a date.
  EXPECT_EQ(g.Cell(1, 14), "не выбиралась");
  EXPECT_EQ(g.Cell(1, 15), "не выбиралась");
}

TEST(ControlActivityTest, NeverControlledShowsOneRow) {
  sim::ControlActivity c = Control();
  c.time = 0;
  CardSnapshot snapshot;
  test::Fill(snapshot.shared.EF_Control_Activity_Data, sim::ControlActivityFile(c));
  Screen screen = NewScreen();
  // A zero control time cuts the grid from 17 scribbled rows to one row saying no control was
  // made.
  test::Scribble(screen.StringGrid6, 17);
  ShowControlActivity(screen, snapshot);
  EXPECT_EQ(screen.StringGrid6.RowCount(), 1);
  EXPECT_EQ(Row(screen.StringGrid6, 0), (Cells{"Проверка не проводилась", ""}));
}

}  // namespace
}  // namespace velomir
