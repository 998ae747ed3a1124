// The detail of one control or company record in StringGrid9: every row,
// the four action rows of both card types, and indexes that name no record.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "log_fixture.h"
#include "views/card_views.h"

namespace velomir::testing {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Turns each grid row into a pair of its label cell (column 0) and value cell (column 1). One
// EXPECT_EQ can then check every cell and the row count together.
Rows RowsOf(const Grid& grid) {
  Rows rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows.emplace_back(grid.Cell(0, r), grid.Cell(1, r));
  return rows;
}

// Sends a control card's record to the controller detail and a record of any other card type to
// the company detail. This lets the parameterised suites below run the same body for both card
// types.
void ShowRecord(Screen& screen, const CardData& data, uint16_t index) {
  if (data.counts.cardType == kCardControl) {
    ShowControllerActivityRecord(screen, data, index);
  } else {
    ShowCompanyActivityRecord(screen, data, index);
  }
}

// 23:30 UTC is already the next day in the test time zone (UTC+10).
constexpr uint32_t kLateEvening = 0x3A4FC880 + 23 * 3600 + 30 * 60;  // 01.01.2001 23:30

// Fills every field so that each detail row shows a value. periodBegin is 28 days before k2001, so
// it shows as 04.12.2000 00:00 GMT. The time and periodEnd are both kLateEvening, which shows as
// 01.01.2001 23:30 GMT.
LogRecord FullRecord(uint8_t type) {
  LogRecord r;
  r.type = type;
  r.time = kLateEvening;
  r.cardType = 1;
  r.cardNation = 0x09;
  r.cardNumber = "BY00000000482105";
  r.vehicleNation = 0xFD;
  r.registration = "А123ВС125    ";
  r.periodBegin = k2001 - 28 * 86400;
  r.periodEnd = kLateEvening;
  return r;
}

// The expected times are in GMT, so the late-evening record keeps the date 01.01.2001 even though
// the test time zone is already on the next day. Type byte 0xC0 marks the first two action rows
// with "+".
TEST(ControllerActivityRecord, ShowsEveryRow) {
  auto data = CardWithRecords(kCardControl, 3, 3);
  data->counts.noOfControlActivityRecords = 3;
  PutRecord(*data, kCardControl, 1, FullRecord(0xC0));
  Screen screen = NewScreen();
  ShowControllerActivityRecord(screen, *data, 1);
  const Rows expected = {
      {"Контроль от  01.01.2001    23:30 GMT ", ""},
      {"Действия при проверке:", ""},
      {"Загрузка данных с карты", "+"},
      {"Загрузка данных с БУ", "+"},
      {"Вывод на печать", "-"},
      {"Вывод на дисплей", "-"},
      {"Объект контроля:", ""},
      {"Тип карты", "Водитель"},
      {"Страна выдачи", "BY "},
      {"Номер карты", "BY00000000482105"},
      {"Транспортное средство:", ""},
      {"Страна регистрации", "EC "},
      {"Рег. номер", "А123ВС125    "},
      {"Загрузка данных:", ""},
      {"Начальная дата", "04.12.2000    00:00 GMT"},
      {"Конечная дата", "01.01.2001    23:30 GMT"},
  };
  EXPECT_EQ(RowsOf(screen.StringGrid9), expected);
}

// Each field here is empty or unmatched. Card type 0 shows "Отсутствует", nation 0 shows three
// spaces, and vehicle nation 0x40 shows "0" in place of a name. The zero periods show "не
// выбиралась". Activity code 2 marks only the second action row.
TEST(CompanyActivityRecord, ShowsEveryRow) {
  auto data = CardWithRecords(kCardCompany, 1, 1);
  data->counts.noOfCompanyActivityRecords = 1;
  LogRecord r = FullRecord(2);
  r.cardType = 0;
  r.cardNation = 0;
  r.cardNumber = "";
  r.vehicleNation = 0x40;  // no row in the nation table
  r.periodBegin = 0;
  r.periodEnd = 0;
  PutRecord(*data, kCardCompany, 0, r);
  Screen screen = NewScreen();
  ShowCompanyActivityRecord(screen, *data, 0);
  const Rows expected = {
      {"Контроль от  01.01.2001    23:30 GMT ", ""},
      {"Действия при проверке:", ""},
      {"Загрузка данных с карты", "-"},
      {"Загрузка данных с БУ", "+"},
      {"Блокировка БУ", "-"},
      {"Разблокировка БУ", "-"},
      {"Объект контроля:", ""},
      {"Тип карты", "Отсутствует"},
      {"Страна выдачи", "   "},
      {"Номер карты", ""},
      {"Транспортное средство:", ""},
      {"Страна регистрации", "0"},
      {"Рег. номер", "А123ВС125    "},
      {"Загрузка данных:", ""},
      {"Начальная дата", "не выбиралась"},
      {"Конечная дата", "не выбиралась"},
  };
  EXPECT_EQ(RowsOf(screen.StringGrid9), expected);
}

// One case of the action rows: a card type, the record's type byte, and the expected marks. marks
// is the column-1 cells of rows 2, 3, 4 and 5 joined in order, so "-+--" means only row 3 is
// marked.
struct ActionCase {
  uint8_t cardType;
  uint8_t typeByte;
  const char* marks;  // rows 2 to 5
};

// Googletest calls this to describe a parameter in failure output, so a failing case names its
// card type and byte as numbers.
void PrintTo(const ActionCase& c, std::ostream* os) {
  *os << "card type " << int{c.cardType} << ", type byte " << int{c.typeByte};
}

class ActionRows : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionRows, MarkRowsTwoToFive) {
  const ActionCase& c = GetParam();
  auto data = CardWithRecords(c.cardType, 1, 1);
  // Both counts are set to 1 so that index 0 is a listed record, whichever detail ShowRecord
  // picks.
  data->counts.noOfControlActivityRecords = 1;
  data->counts.noOfCompanyActivityRecords = 1;
  PutRecord(*data, c.cardType, 0, FullRecord(c.typeByte));
  Screen screen = NewScreen();
  ShowRecord(screen, *data, 0);
  std::string marks;
  for (int row = 2; row <= 5; ++row) marks += screen.StringGrid9.Cell(1, row);
  EXPECT_EQ(marks, c.marks);
}

// On a control card each of bits 7, 6, 5 and 4 marks one row, and the low nibble marks none. For
// example, 0x40 gives "-+--" and 0x0F gives "----".
INSTANTIATE_TEST_SUITE_P(ControlTypeBits, ActionRows,
                         ::testing::Values(ActionCase{kCardControl, 0xC0, "++--"},
                                           ActionCase{kCardControl, 0x0F, "----"},
                                           ActionCase{kCardControl, 0x80, "+---"},
                                           ActionCase{kCardControl, 0x40, "-+--"},
                                           ActionCase{kCardControl, 0x20, "--+-"},
                                           ActionCase{kCardControl, 0x10, "---+"},
                                           ActionCase{kCardControl, 0xFF, "++++"},
                                           ActionCase{kCardControl, 0x00, "----"}));

// On a company card the byte is read as a single code rather than as bits. Codes 1 to 4 each mark
// one row, while 0, 5 and 0x81 mark none.
INSTANTIATE_TEST_SUITE_P(
    CompanyActivityCodes, ActionRows,
    ::testing::Values(ActionCase{kCardCompany, 0, "----"}, ActionCase{kCardCompany, 1, "+---"},
                      ActionCase{kCardCompany, 2, "-+--"}, ActionCase{kCardCompany, 3, "--+-"},
                      ActionCase{kCardCompany, 4, "---+"}, ActionCase{kCardCompany, 5, "----"},
                      ActionCase{kCardCompany, 0x81, "----"}));

// A record without a time (the row below the listed ones) still shows its
// bytes, under an empty title.
TEST(ControllerActivityRecord, RecordWithoutTimeHasNoTitle) {
  // Index 2 is below the stated count of 10. The record is therefore shown, and only its empty
  // time leaves the title cell blank.
  auto data = CardWithRecords(kCardControl, 2, 10);
  data->counts.noOfControlActivityRecords = 10;
  Screen screen = NewScreen();
  ShowControllerActivityRecord(screen, *data, 2);
  ASSERT_EQ(screen.StringGrid9.RowCount(), 16);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 2), "-");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 7), "Отсутствует");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 14), "не выбиралась");
}

// The labels of an empty detail, as an index that names no record shows it.
Rows EmptyDetail(uint8_t cardType) {
  // Only the labels of rows 4 and 5 depend on the card type. The title and every value cell stay
  // empty.
  const bool control = cardType == kCardControl;
  return {
      {"", ""},
      {"Действия при проверке:", ""},
      {"Загрузка данных с карты", ""},
      {"Загрузка данных с БУ", ""},
      {control ? "Вывод на печать" : "Блокировка БУ", ""},
      {control ? "Вывод на дисплей" : "Разблокировка БУ", ""},
      {"Объект контроля:", ""},
      {"Тип карты", ""},
      {"Страна выдачи", ""},
      {"Номер карты", ""},
      {"Транспортное средство:", ""},
      {"Страна регистрации", ""},
      {"Рег. номер", ""},
      {"Загрузка данных:", ""},
      {"Начальная дата", ""},
      {"Конечная дата", ""},
  };
}

struct IndexCase {
  uint8_t cardType;
  uint16_t stated;  // the count the card states
  uint16_t index;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << "card type " << int{c.cardType} << ", count " << c.stated << ", index " << c.index;
}

class IndexNamingNoRecord : public ::testing::TestWithParam<IndexCase> {};

// Indexes at or past the stated count, at or past the 520 records the slot
// has room for, and the largest index: the labels only, nothing of another
// record, nothing read outside the slot.
TEST_P(IndexNamingNoRecord, ShowsTheLabelsOnly) {
  const IndexCase& c = GetParam();
  // The slot holds 520 records, and the stated count is set separately, so it can be smaller or
  // larger than that.
  auto data = CardWithRecords(c.cardType, 520, c.stated);
  data->counts.noOfControlActivityRecords = c.stated;
  data->counts.noOfCompanyActivityRecords = c.stated;
  Screen screen = NewScreen();
  // Record 3 is shown first, and the assert checks that its title is there. This way the second
  // call has to clear that record's values, not just draw labels onto a fresh grid.
  ShowRecord(screen, *data, 3);
  ASSERT_NE(screen.StringGrid9.Cell(0, 0), "");
  ShowRecord(screen, *data, c.index);
  EXPECT_EQ(RowsOf(screen.StringGrid9), EmptyDetail(c.cardType));
}

// The cases are: an index equal to a small stated count, an index past the count but still inside
// the slot, an index of 520 with a full count, a stated count beyond the slot's room, and the
// largest uint16 index.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, IndexNamingNoRecord,
    ::testing::Values(IndexCase{kCardControl, 5, 5}, IndexCase{kCardControl, 5, 519},
                      IndexCase{kCardControl, 520, 520}, IndexCase{kCardControl, 65535, 520},
                      IndexCase{kCardControl, 65535, 65535}, IndexCase{kCardCompany, 5, 5},
                      IndexCase{kCardCompany, 65535, 520}, IndexCase{kCardCompany, 65535, 65535}));

// The last record of a full table ends on the last byte of the slot.
TEST(ControllerActivityRecord, LastRecordOfFullTable) {
  auto data = CardWithRecords(kCardControl, 520, 520);
  // A stated count of 65535 is more than the slot holds, yet index 519 is still shown as a record.
  // Type byte 0x10 marks only row 5. A periodEnd of 0x3A4FC880 is midnight of the day kLateEvening
  // is counted from, so it shows as 01.01.2001 00:00 GMT.
  data->counts.noOfControlActivityRecords = 65535;
  LogRecord r = FullRecord(0x10);
  r.periodEnd = 0x3A4FC880;
  PutRecord(*data, kCardControl, 519, r);
  Screen screen = NewScreen();
  ShowControllerActivityRecord(screen, *data, 519);
  EXPECT_EQ(screen.StringGrid9.Cell(1, 5), "+");
  EXPECT_EQ(screen.StringGrid9.Cell(1, 15), "01.01.2001    00:00 GMT");
}

}  // namespace
}  // namespace velomir::testing
