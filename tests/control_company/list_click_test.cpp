// A click on a line of StringGrid10 opens that row's record of the loaded
// card type in StringGrid9, the row below the last line included.
#include <gtest/gtest.h>

#include <algorithm>

#include "log_fixture.h"
#include "views/card_views.h"

namespace velomir::testing {
namespace {

class ListClick : public ::testing::TestWithParam<uint8_t> {};

INSTANTIATE_TEST_SUITE_P(ControlAndCompany, ListClick,
                         ::testing::Values(kCardControl, kCardCompany));

Screen ShownCard(CardData& data) {
  Screen screen = NewScreen();
  if (data.counts.cardType == kCardControl) {
    ShowControlCard(screen, data);
  } else {
    ShowCompanyCard(screen, data);
  }
  screen.visible.StringGrid9 = false;
  screen.visible.StringGrid10 = true;
  return screen;
}

TEST_P(ListClick, OpensTheRecordOfTheRow) {
  auto data = CardWithRecords(GetParam(), 520, 520);
  PutNewest(*data, GetParam(), 0x012C);
  Screen screen = ShownCard(*data);
  StringGrid10MouseUp(screen, *data, 0, 300);
  EXPECT_TRUE(screen.visible.StringGrid9);
  EXPECT_FALSE(screen.visible.StringGrid10);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), std::string(screen.StringGrid10.Cell(0, 300)) + " ");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 9), "RUD1000000000300");
  StringGrid10MouseUp(screen, *data, 0, 7);
  EXPECT_EQ(screen.StringGrid9.Cell(1, 9), "RUD1000000000007");
}

// Ten records listed of a table of 520: the empty row 10 below the lines
// opens record 10, which has no time and so no title.
TEST_P(ListClick, RowBelowTheLinesOpensThatRecord) {
  auto data = CardWithRecords(GetParam(), 10, 520);
  LogRecord unlisted;
  unlisted.cardNumber = "RUD0000000000010";
  PutRecord(*data, GetParam(), 10, unlisted);
  Screen screen = ShownCard(*data);
  ASSERT_EQ(screen.StringGrid10.RowCount(), 11);
  StringGrid10MouseUp(screen, *data, 0, 10);
  ASSERT_EQ(screen.StringGrid9.RowCount(), 16);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 9), "RUD0000000000010");
}

// Every record of a full table listed: the row below names record 520,
// which the slot does not hold; the detail keeps its labels only.
TEST_P(ListClick, RowBelowAFullTableOpensAnEmptyDetail) {
  auto data = CardWithRecords(GetParam(), 520, 520);
  Screen screen = ShownCard(*data);
  ASSERT_EQ(screen.StringGrid10.RowCount(), 521);
  StringGrid10MouseUp(screen, *data, 0, 520);
  EXPECT_TRUE(screen.visible.StringGrid9);
  ASSERT_EQ(screen.StringGrid9.RowCount(), 16);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "");
  EXPECT_EQ(screen.StringGrid9.Cell(0, 2), "Загрузка данных с карты");
  for (int row = 0; row < 16; ++row) EXPECT_EQ(screen.StringGrid9.Cell(1, row), "") << row;
}

// The same bytes in both slots: the click reads the log of the card type
// loaded, whose rows 4 and 5 differ.
TEST(ListClickDispatch, OpensTheDetailOfTheLoadedCardType) {
  auto data = CardWithRecords(kCardControl, 2, 2);
  data->counts.noOfControlActivityRecords = 2;
  data->counts.noOfCompanyActivityRecords = 2;
  const auto control = ActivitySlot(*data, kCardControl);
  const auto company = ActivitySlot(*data, kCardCompany);
  std::copy(control.begin(), control.end(), company.begin());
  company[2 + 46] = 3;  // record 1: lock of the vehicle unit

  Screen screen = NewScreen();
  data->counts.cardType = kCardCompany;
  StringGrid10MouseUp(screen, *data, 0, 1);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 4), "Блокировка БУ");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 4), "+");

  data->counts.cardType = kCardControl;
  StringGrid10MouseUp(screen, *data, 0, 1);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 4), "Вывод на печать");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 4), "-");
}

}  // namespace
}  // namespace velomir::testing
