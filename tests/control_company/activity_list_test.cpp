// The list of control or company records in StringGrid10 and what
// ShowControlCard and ShowCompanyCard leave on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_fixture.h"
#include "sim/sample_cards.h"
#include "views/card_views.h"

namespace velomir::testing {
namespace {

std::vector<std::string> ListOf(const Grid& grid) {
  std::vector<std::string> lines;
  for (int r = 0; r < grid.RowCount(); ++r) lines.emplace_back(grid.Cell(0, r));
  return lines;
}

void ShowCard(Screen& screen, CardData& data) {
  if (data.counts.cardType == kCardControl) {
    ShowControlCard(screen, data);
  } else {
    ShowCompanyCard(screen, data);
  }
}

class BothCardTypes : public ::testing::TestWithParam<uint8_t> {};

INSTANTIATE_TEST_SUITE_P(ControlAndCompany, BothCardTypes,
                         ::testing::Values(kCardControl, kCardCompany));

// Records 0 to 4 filled, the newest is 4: five lines, one empty row, and the
// detail of record 4; the lines carry two blanks after "от" and four between
// date and time, the title one blank more at the end.
TEST_P(BothCardTypes, ListsFilledRecordsAndShowsTheNewest) {
  auto data = CardWithRecords(GetParam(), 5, 5);
  PutNewest(*data, GetParam(), 4);
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  const std::vector<std::string> expected = {
      "Контроль от  01.01.2001    00:00 GMT", "Контроль от  01.01.2001    01:00 GMT",
      "Контроль от  01.01.2001    02:00 GMT", "Контроль от  01.01.2001    03:00 GMT",
      "Контроль от  01.01.2001    04:00 GMT", ""};
  EXPECT_EQ(ListOf(screen.StringGrid10), expected);
  EXPECT_EQ(screen.StringGrid9.RowCount(), 16);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "Контроль от  01.01.2001    04:00 GMT ");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 9), "RUD1000000000004");
}

// Records without a time are left out; the list closes up behind them.
TEST_P(BothCardTypes, LeavesOutRecordsWithoutTime) {
  auto data = CardWithRecords(GetParam(), 4, 4);
  PutRecord(*data, GetParam(), 1, LogRecord{});
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  const std::vector<std::string> expected = {"Контроль от  01.01.2001    00:00 GMT",
                                             "Контроль от  01.01.2001    02:00 GMT",
                                             "Контроль от  01.01.2001    03:00 GMT", ""};
  EXPECT_EQ(ListOf(screen.StringGrid10), expected);
}

// The records past the stated count are not listed, whatever they hold.
TEST_P(BothCardTypes, ListsOnlyTheStatedCount) {
  auto data = CardWithRecords(GetParam(), 10, 3);
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  EXPECT_EQ(screen.StringGrid10.RowCount(), 4);
  EXPECT_EQ(screen.StringGrid10.Cell(0, 3), "");
}

// A count of 65535 on a full table: the 520 records the slot holds, no more.
TEST_P(BothCardTypes, CountBeyondTheSlotStopsAtItsEnd) {
  auto data = CardWithRecords(GetParam(), 520, 65535);
  PutNewest(*data, GetParam(), 519);
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  ASSERT_EQ(screen.StringGrid10.RowCount(), 521);
  EXPECT_EQ(screen.StringGrid10.Cell(0, 519), "Контроль от  22.01.2001    15:00 GMT");
  EXPECT_EQ(screen.StringGrid10.Cell(0, 520), "");
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "Контроль от  22.01.2001    15:00 GMT ");
}

// The pointer bytes 01 2C name record 300 of a full table.
TEST_P(BothCardTypes, NewestPointerOpensRecord300) {
  auto data = CardWithRecords(GetParam(), 520, 520);
  const auto slot = ActivitySlot(*data, GetParam());
  slot[0] = 0x01;
  slot[1] = 0x2C;
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  EXPECT_EQ(screen.StringGrid9.Cell(1, 9), "RUD1000000000300");
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), std::string(screen.StringGrid10.Cell(0, 300)) + " ");
}

// A newest pointer past the stated count names no record: the detail shows
// its labels and nothing of any record.
TEST_P(BothCardTypes, MalformedNewestPointerShowsEmptyDetail) {
  auto data = CardWithRecords(GetParam(), 5, 5);
  PutNewest(*data, GetParam(), 0xFFFF);
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  EXPECT_EQ(screen.StringGrid10.RowCount(), 6);
  ASSERT_EQ(screen.StringGrid9.RowCount(), 16);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "");
  EXPECT_EQ(screen.StringGrid9.Cell(0, 9), "Номер карты");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 9), "");
}

// No record listed (a count of 0, or records without a time): one empty
// list row, and the detail of the previous card is gone.
TEST_P(BothCardTypes, NoRecordsEmptiesListAndDetail) {
  for (const bool countZero : {true, false}) {
    auto data = CardWithRecords(GetParam(), 5, countZero ? 0 : 5);
    if (!countZero) {
      for (int i = 0; i < 5; ++i) PutRecord(*data, GetParam(), i, LogRecord{});
    }
    Screen screen = NewScreen();
    screen.StringGrid10.SetCell(0, 0, "Калибровка от  01.01.2001    00:00 GMT");
    screen.StringGrid10.SetRowCount(2);
    screen.StringGrid9.SetCell(0, 0, "Калибровка от  01.01.2001    00:00 GMT ");
    screen.StringGrid9.SetCell(1, 1, "Инспекция");
    screen.StringGrid9.SetRowCount(23);
    ShowCard(screen, *data);
    EXPECT_EQ(ListOf(screen.StringGrid10), std::vector<std::string>{""});
    EXPECT_EQ(screen.StringGrid9.RowCount(), 1);
    EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "");
    EXPECT_EQ(screen.StringGrid9.Cell(1, 1), "");
  }
}

// The single tab, the panels and the pages, over a screen that a workshop
// card left on its calibration tab.
TEST_P(BothCardTypes, SwitchesToTheInspectionPage) {
  auto data = CardWithRecords(GetParam(), 3, 3);
  PutText(IdentificationSlot(*data, GetParam()), 1, 16, "RUC0000045678100", 0);
  Screen screen = NewScreen();
  screen.TabControl1 = {"События/Ошибки", "Деятельность водителя", "Использование ТС",
                        "Местность",      "Специальные состояния", "Контроль",
                        "Калибровка"};
  screen.TabIndex = 6;
  screen.visible.Panel3 = true;
  screen.visible.ActivityPanel = true;
  screen.visible.StringGrid9 = false;
  screen.visible.StringGrid10 = true;
  const Screen before = screen;
  ShowCard(screen, *data);

  EXPECT_EQ(screen.TabControl1, std::vector<std::string>{"Инспектирование"});
  EXPECT_EQ(screen.TabIndex, 0);
  Visibility expected = before.visible;
  expected.EventsPanel = false;
  expected.ActivityPanel = false;
  expected.CalibrationPanel = true;
  expected.Panel1 = false;
  expected.Panel5 = true;
  expected.Panel3 = false;
  expected.Panel4 = true;
  EXPECT_EQ(screen.visible, expected);  // the list stays the visible grid
  // No field of the holder panel is written.
  EXPECT_EQ(screen.HolderLabel, before.HolderLabel);
  EXPECT_EQ(screen.Edit2, before.Edit2);
  EXPECT_EQ(screen.Edit9, before.Edit9);
  EXPECT_EQ(screen.HolderLangLabel, before.HolderLangLabel);
}

// An identification file that was not read leaves its slot zero: the grids
// are filled from it all the same, but their panel stays hidden.
TEST_P(BothCardTypes, UnreadIdentificationKeepsTheGridsHidden) {
  auto data = CardWithRecords(GetParam(), 3, 3);
  Screen screen = NewScreen();
  ShowCard(screen, *data);
  EXPECT_FALSE(screen.visible.Panel4);
  EXPECT_FALSE(screen.visible.Panel3);
  EXPECT_EQ(screen.StringGrid8.Cell(0, 1), "Карта:");
  EXPECT_TRUE(screen.visible.StringGrid9);
  EXPECT_FALSE(screen.visible.StringGrid10);
}

// The sample cards: a full, wrapped table whose newest record is in the
// middle; the record after it is the oldest.
TEST(SampleCards, FullWrappedTablesShowTheNewestRecord) {
  const struct {
    sim::CardImage image;
    uint8_t cardType;
  } cards[] = {{sim::SampleControlCard(), kCardControl}, {sim::SampleCompanyCard(), kCardCompany}};
  for (const auto& card : cards) {
    auto data = LoadSample(card.image, card.cardType);
    const auto slot = ActivitySlot(*data, card.cardType);
    const int newest = slot[0] << 8 | slot[1];
    ASSERT_GT(newest, 100);
    ASSERT_LT(newest, 420);
    Screen screen = NewScreen();
    ShowCard(screen, *data);
    ASSERT_EQ(screen.StringGrid10.RowCount(), 521);
    EXPECT_EQ(screen.StringGrid9.Cell(0, 0),
              std::string(screen.StringGrid10.Cell(0, newest)) + " ");
    EXPECT_TRUE(screen.visible.Panel4);
  }
}

}  // namespace
}  // namespace velomir::testing
