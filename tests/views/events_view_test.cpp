// The events and faults list of StringGrid1.
#include <gtest/gtest.h>

#include <utility>

#include "view_fixture.h"

namespace velomir {
namespace {

using test::Cells;
using test::Column;
using test::Fill;
using test::Row;

// kBegin and kEnd straddle midnight at the end of a leap-year February, so the rows check that
// both the date and the time roll over: 29.02.2024 23:59:58 to 01.03.2024 00:00:07.
const uint32_t kBegin = sim::UtcSeconds(2024, 2, 29, 23, 59, 58);
const uint32_t kEnd = sim::UtcSeconds(2024, 3, 1, 0, 0, 7);

// Nation byte 0x2B shows as "RUS" in the rows below. A record of type 0 is empty and the view
// skips it, as the second test shows.
sim::EventRecord Record(uint8_t type, const char* registration = "A123BC77") {
  return {type, kBegin, kEnd, 0x2B, registration};
}

// Slots() reads the driver slots from the snapshot on each call, so any Fill done before the call
// is seen by the view.
class EventsViewTest : public ::testing::Test {
 protected:
  std::unique_ptr<CardData> data = test::NewCardData(kCardDriver);
  Screen screen = NewScreen();
  RecordSlots Slots() const { return DriverRecordSlots(data->snapshot); }
};

TEST_F(EventsViewTest, RowShowsTypeTimesRegistrationAndNation) {
  data->counts.noOfEventsPerType = 12;
  // 1728 bytes hold 6 blocks × 12 records × 24 bytes. The second record has zero times, which show
  // as "нет данных". Its registration "X 1" is padded to 13 characters, and nation 0x0D shows as
  // "D  ".
  Fill(data->snapshot.driver.EF_Events_Data,
       sim::EventFaultFile(
           1728, 12, {{{0x05, kBegin, kEnd, 0x0D, "ABCDEFGHIJKLM"}, {0x07, 0, 0, 0x2B, "X 1"}}}));
  ShowEventsAndFaults(screen, Slots(), data->counts, kEventListEvents);
  const Grid& g = screen.StringGrid1;
  EXPECT_EQ(Row(g, 0), (Cells{"Тип", "Дата начала фиксации", "Дата окончания фиксации",
                              "Номер транспортного средства", "Страна"}));
  EXPECT_EQ(Row(g, 1),
            (Cells{"  005 - Ввод карты в процессе управления", "29.02.2024    23:59:58 GMT",
                   "01.03.2024    00:00:07 GMT", "ABCDEFGHIJKLM", "D  "}));
  EXPECT_EQ(Row(g, 2), (Cells{"  007 - Превышение скорости", "нет данных", "нет данных",
                              "X 1          ", "RUS"}));
  // The grid holds the header, the two records and one trailing empty row. No row appears for the
  // ten empty records of the block.
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_TRUE(test::RowIsEmpty(g, 3));
}

// Six records per type: every block is read from (b × 6 + k) × 24, not from
// the positions of a full twelve-record block.
TEST_F(EventsViewTest, FewerRecordsPerTypeThanTheSlotHolds) {
  data->counts.noOfEventsPerType = 6;
  std::vector<std::vector<sim::EventRecord>> blocks(6);
  blocks[0] = {Record(0x01), Record(0), Record(0x02)};  // an empty record in between
  blocks[3] = {Record(0x08)};
  // The type-9 record is the sixth of block 5, so it is read at (5 × 6 + 5) × 24 = 840.
  blocks[5] = {Record(0), Record(0), Record(0), Record(0), Record(0), Record(0x09)};
  Fill(data->snapshot.driver.EF_Events_Data, sim::EventFaultFile(1728, 6, blocks));
  ShowEventsAndFaults(screen, Slots(), data->counts, kEventListEvents);
  // Rows follow block order and then record order within each block. The final "" is the trailing
  // empty row.
  EXPECT_EQ(Column(screen.StringGrid1, 0),
            (Cells{"Тип", "  001 - Ввод недействительной карты", "  002 - Несовместимость карт",
                   "  008 - Прекращение электропитания", "  009 - Ошибка данных о движении", ""}));
}

TEST_F(EventsViewTest, FaultsComeFromTheTwoFaultBlocks) {
  // 1152 bytes hold 2 fault blocks × 24 records × 24 bytes. Block 0 is listed before block 1.
  data->counts.noOfFaultsPerType = 24;
  Fill(data->snapshot.driver.EF_Faults_Data,
       sim::EventFaultFile(1152, 24, {{Record(0x31)}, {Record(0x32), Record(0x35)}}));
  ShowEventsAndFaults(screen, Slots(), data->counts, kEventListFaults);
  EXPECT_EQ(Column(screen.StringGrid1, 0),
            (Cells{"Тип", "  049 - Внутренняя неисправность БУ", "  050 - Неисправность принтера",
                   "  053 - Неисправность датчика", ""}));
}

// A workshop card holds 3 events and 6 faults per type.
TEST_F(EventsViewTest, WorkshopCardListsAtMostItsSlotsRecords) {
  auto workshop = test::NewCardData(kCardWorkshop);
  workshop->counts.noOfEventsPerType = 3;
  workshop->counts.noOfFaultsPerType = 6;
  std::vector<std::vector<sim::EventRecord>> events(6, std::vector(3, Record(0x03)));
  std::vector<std::vector<sim::EventRecord>> faults(2, std::vector(6, Record(0x34)));
  // 432 = 6 blocks × 3 events × 24 bytes, and below 288 = 2 blocks × 6 faults × 24 bytes.
  Fill(workshop->snapshot.workshop.EF_Events_Data, sim::EventFaultFile(432, 3, events));
  Fill(workshop->snapshot.workshop.EF_Faults_Data, sim::EventFaultFile(288, 6, faults));
  const RecordSlots slots = WorkshopRecordSlots(workshop->snapshot);
  ShowEventsAndFaults(screen, slots, workshop->counts, kEventListEvents);
  // Eighteen filled events plus the header and the trailing empty row.
  EXPECT_EQ(screen.StringGrid1.RowCount(), 18 + 2);
  ShowEventsAndFaults(screen, slots, workshop->counts, kEventListFaults);
  EXPECT_EQ(screen.StringGrid1.RowCount(), 12 + 2);
  // Row 12 is the last of the twelve faults. Code 0x34 is shown as 052.
  EXPECT_EQ(screen.StringGrid1.Cell(0, 12), "  052 - Ошибка при загрузке");
}

TEST_F(EventsViewTest, EmptyFileOrUnknownKindLeavesHeaderAndOneEmptyRow) {
  data->counts.noOfEventsPerType = 12;
  Fill(data->snapshot.driver.EF_Events_Data, sim::EventFaultFile(1728, 12, {{Record(0x01)}}));
  // The grid is scribbled over and then given a custom header. Kind 0 is neither events nor
  // faults: the grid is cut to two rows, and the header is kept exactly as set rather than
  // rewritten.
  test::Scribble(screen.StringGrid1, 6);
  const Cells header = {"Тип", "Дата", "", "", ""};
  for (int c = 0; c < 5; ++c) screen.StringGrid1.SetCell(c, 0, header[c]);
  ShowEventsAndFaults(screen, Slots(), data->counts, 0);
  EXPECT_EQ(screen.StringGrid1.RowCount(), 2);
  EXPECT_EQ(Row(screen.StringGrid1, 0), header);
  EXPECT_TRUE(test::RowIsEmpty(screen.StringGrid1, 1));

  // With every byte zero, every record is of type 0. Only the header and one empty row remain.
  data->snapshot.driver.EF_Events_Data.fill(0);
  ShowEventsAndFaults(screen, Slots(), data->counts, kEventListEvents);
  EXPECT_EQ(screen.StringGrid1.RowCount(), 2);
  EXPECT_TRUE(test::RowIsEmpty(screen.StringGrid1, 1));
}

// The first generation's grid names the codes of either generation (a gen2
// card's first application holds them too); a reserved code keeps its number.
TEST_F(EventsViewTest, CodesOfBothGenerationsAndUnknownOnes) {
  // Codes are printed as three-digit decimals, so 0x1C becomes 028 and 0x39 becomes 057. Reserved
  // 0x50 keeps only "080 - ", and 0xC8 falls in the manufacturer range.
  const std::pair<uint8_t, const char*> cases[] = {
      {0x05, "  005 - Ввод карты в процессе управления"},
      {0x1C,
       "  028 - Несоответствие данных о движении и сохраненных данных о деятельности "
       "водителя"},
      {0x39, "  057 - Неисправность интерфейса ITS"},
      {0x50, "  080 - "},
      {0xC8, "  200 - Код изготовителя"},
  };
  for (const auto& [type, text] : cases) {
    data->counts.noOfEventsPerType = 1;
    // Each case rewrites the whole file with one record per type, so no earlier case's record
    // stays in the grid.
    Fill(data->snapshot.driver.EF_Events_Data, sim::EventFaultFile(1728, 1, {{Record(type)}}));
    ShowEventsAndFaults(screen, Slots(), data->counts, kEventListEvents);
    EXPECT_EQ(screen.StringGrid1.Cell(0, 1), text) << int(type);
  }
}

}  // namespace
}  // namespace velomir
