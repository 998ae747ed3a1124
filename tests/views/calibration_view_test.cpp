// The calibration list and detail of a workshop card, and the two clicks
// that switch between them for every card type with a record list.
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace velomir {
namespace {

using test::Cells;
using test::Row;

// A calibration record with every field set. DetailShowsEveryRow checks each value against its
// row, and ZeroTimesLeaveTheirCellsEmpty starts from it.
sim::CalibrationRecord Full() {
  sim::CalibrationRecord c;
  c.purpose = 4;
  c.vin = "XTC651154N1234567";
  c.nation = 0x2B;
  c.registration = "А123ВС77";
  c.w = 8012;
  c.k = 7998;
  // The detail shows 2000 both for this L and for 16000, which fits a truncating division by 8:
  // 16007 / 8 = 2000.
  c.l = 16007;
  c.tyreSize = "315/80 R22.5";
  c.authorisedSpeed = 90;
  c.odometerOld = 412300;
  // 16777215 is 2^24 − 1 and comes back unchanged as the new odometer value.
  c.odometerNew = 16777215;
  // The 30 seconds are dropped, so the detail shows 09:05.
  c.timeOld = sim::UtcSeconds(2024, 3, 1, 9, 5, 30);
  c.timeNew = sim::UtcSeconds(2024, 3, 1, 9, 7);
  c.nextCalibration = sim::UtcSeconds(2026, 3, 1, 9, 5);
  c.vuPartNumber = "1381.3800010-01A";  // all 16 characters
  c.vuSerialNumber = "00412607";
  c.sensorSerialNumber = "S7005";
  return c;
}

// Only a purpose and the old time are set. A zero time keeps the record out of the list, but its
// purpose still shows when its row is opened.
sim::CalibrationRecord At(uint32_t timeOld, uint8_t purpose) {
  sim::CalibrationRecord c;
  c.purpose = purpose;
  c.timeOld = timeOld;
  return c;
}

class CalibrationViewTest : public ::testing::Test {
 protected:
  // The card's count may differ from the number of records written, as in
  // IndexThatNamesNoRecordShowsLabelsOnly; newest is the index of the newest record in the file.
  void Store(uint8_t count, uint8_t newest, const std::vector<sim::CalibrationRecord>& records) {
    data->counts.noOfCalibrationRecords = count;
    test::Fill(data->snapshot.workshop.EF_Calibration,
               sim::CalibrationFile(static_cast<uint16_t>(records.size()), newest, records));
  }
  std::unique_ptr<CardData> data = test::NewCardData(kCardWorkshop);
  Screen screen = NewScreen();
};

TEST_F(CalibrationViewTest, ListLeavesOutRecordsWithoutATime) {
  const uint32_t t = sim::UtcSeconds(2023, 12, 31, 23, 59, 59);
  // Record 2 has no time and is skipped, and the other three keep their order with the minutes
  // truncated: 23:59:59 shows 23:59, and one second later shows 00:00 on 1 January.
  Store(88, 3, {At(t, 1), At(t + 1, 2), At(0, 3), At(t + 3600, 4)});
  test::Scribble(screen.StringGrid10, 7);
  EXPECT_EQ(FillCalibrationList(screen, *data), 3);
  EXPECT_EQ(
      test::Column(screen.StringGrid10, 0),
      (Cells{"Калибровка от  31.12.2023    23:59 GMT", "Калибровка от  01.01.2024    00:00 GMT",
             "Калибровка от  01.01.2024    00:59 GMT", ""}));
  // The result is the newest index stored in the file, 3, not that record's position among the
  // three listed rows.
  EXPECT_EQ(NewestRecordRow(*data), 3);

  // With no timed record, the list shrinks to a single empty row and returns 0.
  Store(88, 0, {At(0, 1)});
  EXPECT_EQ(FillCalibrationList(screen, *data), 0);
  EXPECT_EQ(screen.StringGrid10.RowCount(), 1);
  EXPECT_EQ(screen.StringGrid10.Cell(0, 0), "");
}

TEST_F(CalibrationViewTest, DetailShowsEveryRow) {
  Store(2, 1, {At(1, 1), Full()});
  ShowCalibrationRecord(screen, *data, 1);
  // Index 1 is Full(), the file's newest record. The title row ends in a space, the registration
  // is padded to 13 characters and the tyre size to 15.
  const std::vector<Cells> expected = {
      {"Калибровка от  01.03.2024    09:05 GMT ", ""},
      {"Цель калибровки", "Инспекция"},
      {"Бортовое устройство:", ""},
      {"Заводской номер", "1381.3800010-01A"},
      {"Серийный номер", "00412607"},
      {"Транспортное средство:", ""},
      {"VIN - код", "XTC651154N1234567"},
      {"Регистрационный номер", "А123ВС77     "},
      {"Страна", "RUS"},
      {"Калибровочные коэффициенты:", ""},
      {"Характеристический коэф. ТС (W)", "8012"},
      {"Коэффициент КУ (K)", "7998"},
      {"Окружность шин в мм (L)", "2000"},
      {"Изменение показания одометра:", ""},
      {"Старое значение", "412300"},
      {"Новое значение", "16777215"},
      {"Изменение системного времени:", ""},
      {"Старое значение", "01.03.2024    09:05 GMT"},
      {"Новое значение", "01.03.2024    09:07 GMT"},
      {"Тип шин", "315/80 R22.5   "},
      {"Ограничение скорости", "90"},
      {"Серийный номер датчика", "S7005"},
      {"Дата следующей калибровки", "01.03.2026    09:05 GMT"},
  };
  ASSERT_EQ(screen.StringGrid9.RowCount(), 23);
  for (int r = 0; r < 23; ++r) EXPECT_EQ(Row(screen.StringGrid9, r), expected[r]) << r;
}

TEST_F(CalibrationViewTest, ZeroTimesLeaveTheirCellsEmpty) {
  sim::CalibrationRecord c = Full();
  c.purpose = 0;
  c.timeOld = 0;
  c.timeNew = 0;
  c.nextCalibration = 0;
  // 16000 also shows as 2000, and purpose 0 shows as the hex byte 0x00.
  c.l = 16000;
  Store(1, 0, {c});
  ShowCalibrationRecord(screen, *data, 0);
  const Grid& g = screen.StringGrid9;
  EXPECT_EQ(g.RowCount(), 23);
  EXPECT_EQ(Row(g, 0), (Cells{"", ""}));
  EXPECT_EQ(g.Cell(1, 1), "0x00");
  EXPECT_EQ(g.Cell(1, 12), "2000");
  EXPECT_EQ(g.Cell(1, 17), "");
  EXPECT_EQ(g.Cell(1, 18), "");
  EXPECT_EQ(g.Cell(1, 22), "");
}

// An index past the card's records names none: labels, and no value at all.
TEST_F(CalibrationViewTest, IndexThatNamesNoRecordShowsLabelsOnly) {
  Store(2, 0, {Full(), Full(), Full()});  // a third record beyond the count
  // Index 2 equals the count of 2, and 255 is the largest index. Both leave the title and every
  // value cell empty, although the file holds a third record.
  for (const uint8_t index : {uint8_t{2}, uint8_t{255}}) {
    ShowCalibrationRecord(screen, *data, index);
    EXPECT_EQ(screen.StringGrid9.RowCount(), 23);
    EXPECT_EQ(screen.StringGrid9.Cell(0, 1), "Цель калибровки");
    EXPECT_EQ(screen.StringGrid9.Cell(0, 22), "Дата следующей калибровки");
    for (int r = 0; r < 23; ++r) EXPECT_EQ(screen.StringGrid9.Cell(1, r), "") << r;
    EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "");
  }
}

TEST_F(CalibrationViewTest, ClicksSwitchBetweenListAndDetail) {
  const uint32_t t = sim::UtcSeconds(2024, 1, 10);
  Store(3, 1, {At(t, 1), At(t + 60, 2), At(0, 3)});
  FillCalibrationList(screen, *data);
  screen.visible.StringGrid9 = false;
  screen.visible.StringGrid10 = true;

  // Column -1 lies outside the cells, so the list stays shown and no detail opens.
  StringGrid10MouseUp(screen, *data, -1, 1);  // outside the cells
  EXPECT_TRUE(screen.visible.StringGrid10);

  StringGrid10MouseUp(screen, *data, 0, 1);
  EXPECT_FALSE(screen.visible.StringGrid10);
  EXPECT_TRUE(screen.visible.StringGrid9);
  EXPECT_EQ(screen.StringGrid9.Cell(1, 1), "Первая установка");

  // Only the click at column 1 of row 0, the title row of the detail, returns true and switches
  // back to the list.
  EXPECT_FALSE(StringGrid9Click(screen, 0, 5));
  EXPECT_FALSE(StringGrid9Click(screen, -1, 0));
  EXPECT_TRUE(screen.visible.StringGrid9);
  EXPECT_TRUE(StringGrid9Click(screen, 1, 0));
  EXPECT_FALSE(screen.visible.StringGrid9);
  EXPECT_TRUE(screen.visible.StringGrid10);

  // The empty last row of the list is row 2; record 2 is there, without a time.
  StringGrid10MouseUp(screen, *data, 0, 2);
  // The row number is the record index, so record 2, which has no time, still opens from row 2.
  EXPECT_EQ(screen.StringGrid9.Cell(1, 1), "Установка");
}

// A control card's record log: row 0 of the detail is the control's title.
void StoreLog(std::array<uint8_t, 23922>& slot, uint8_t firstByte) {
  // Writes a 16-bit 1 at offset 0, then two 46-byte records from offset 2, each a first byte
  // followed by a 32-bit time. NewestRecordRow reads that 1 back for both card types.
  sim::FileBytes file(23922);
  sim::PutU16(file, 0, 1);
  for (int i = 0; i < 2; ++i) {
    sim::PutU8(file, 2 + 46 * i, firstByte);
    sim::PutU32(file, 2 + 46 * i + 1, sim::UtcSeconds(2024, 2, 1 + i, 8, 15));
  }
  test::Fill(slot, file);
}

TEST(RecordListClickTest, OpensTheDetailOfTheLoadedCardType) {
  auto control = test::NewCardData(kCardControl);
  control->counts.noOfControlActivityRecords = 2;
  StoreLog(control->snapshot.control.EF_Controller_Activity_Data, 0x20);
  Screen screen = NewScreen();
  // Row 1 opens the record of 2 February, and row 4 carries the label of the control layout.
  StringGrid10MouseUp(screen, *control, 0, 1);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "Контроль от  02.02.2024    08:15 GMT ");
  EXPECT_EQ(screen.StringGrid9.Cell(0, 4), "Вывод на печать");
  EXPECT_EQ(NewestRecordRow(*control), 1);

  auto company = test::NewCardData(kCardCompany);
  company->counts.noOfCompanyActivityRecords = 2;
  StoreLog(company->snapshot.company.EF_Company_Activity_Date, 3);
  // Row 0 of the company card opens the record of 1 February, and its first byte, 3, puts a plus
  // in row 4.
  StringGrid10MouseUp(screen, *company, 0, 0);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "Контроль от  01.02.2024    08:15 GMT ");
  EXPECT_EQ(Row(screen.StringGrid9, 4), (Cells{"Блокировка БУ", "+"}));
  EXPECT_EQ(NewestRecordRow(*company), 1);

  // Other card types switch the grids and show nothing new.
  auto driver = test::NewCardData(kCardDriver);
  screen.visible.StringGrid9 = false;
  screen.visible.StringGrid10 = true;
  // A driver card has no record log: the grids switch, the company detail stays, and
  // NewestRecordRow gives -1.
  StringGrid10MouseUp(screen, *driver, 0, 0);
  EXPECT_TRUE(screen.visible.StringGrid9);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "Контроль от  01.02.2024    08:15 GMT ");
  EXPECT_EQ(NewestRecordRow(*driver), -1);
}

}  // namespace
}  // namespace velomir
