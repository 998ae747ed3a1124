// The identification grids of control and company cards: the rows shared by
// every card type, the card type's own rows, the row counts and the rows
// that stay empty, also after a card that filled more rows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "log_fixture.h"
#include "sim/sample_cards.h"
#include "views/card_views.h"

namespace velomir::testing {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// RowsOf pairs column 0 with column 1 for rows below RowCount. Comparing with an expected Rows
// therefore checks the texts and the row count together, and cells beyond a shrunken row count are
// not read.
Rows RowsOf(const Grid& grid) {
  Rows rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows.emplace_back(grid.Cell(0, r), grid.Cell(1, r));
  return rows;
}

// A screen as a driver card leaves it: 20 filled rows in both grids.
Screen ScreenAfterDriverCard() {
  // Twenty rows of text in both grids, more than either card type fills. Any row the views fail to
  // overwrite, and any row count they fail to shrink, then shows up as "old label" or "old value".
  Screen screen = NewScreen();
  for (int r = 0; r < 20; ++r) {
    screen.StringGrid7.SetCell(0, r, "old label");
    screen.StringGrid7.SetCell(1, r, "old value");
    screen.StringGrid8.SetCell(0, r, "old label");
    screen.StringGrid8.SetCell(1, r, "old value");
  }
  screen.StringGrid7.SetRowCount(20);
  screen.StringGrid8.SetRowCount(20);
  return screen;
}

// The control sample card shown over a driver card's screen gives 17 rows in each grid: chip and
// application data in StringGrid7, and card, organisation and holder data in StringGrid8.
TEST(ControlCardIdentification, SampleCardFillsEveryRow) {
  auto data = LoadSample(sim::SampleControlCard(), kCardControl);
  Screen screen = ScreenAfterDriverCard();
  ShowControlCard(screen, *data);

  const Rows chip = {
      {"", ""},
      {"Микросхема карты:", ""},
      {"Режим остановки часов", "0x03"},
      {"Серийный номер карты на ИС", "20031474 02.21 0x01 0x2a"},
      {"Номер утверждения типа карты", "e1-0034 "},
      {"Идентификатор учреждения", "0x2b"},
      {"Идентификатор сборочного предприятия", "SMRTR"},
      {"Идентификатор ИС", "0x4017"},
      {"Серийный номер МП", "0x5c3391e0"},
      {"Изготовитель МП", "0x41182007"},
      {"Приложение карты:", ""},
      {"Тип карты", "Контролер"},
      {"Версия структуры карты", "0x0100"},
      {"Макс. число проверок", "520"},
      {"", ""},
      {"", ""},
      {"", ""},
  };
  // Since RowsOf stops at RowCount, this equality also pins StringGrid7 at 17 rows and proves that
  // rows 14 to 16 were cleared.
  EXPECT_EQ(RowsOf(screen.StringGrid7), chip);

  const Rows card = {
      {"", ""},
      {"Карта:", ""},
      {"Числовой код страны", "RUS (0x2b)"},
      {"Номер карты", "RUK0000012345100"},
      {"Орган выдавший карту", "ФБУ «Росавтотранс»"},
      {"Дата выдачи карты", "12.03.2021    06:40 GMT"},
      {"Дата начала действия", "15.03.2021    00:00 GMT"},
      {"Дата окончания срока действия", "14.03.2026    23:59 GMT"},
      {"", ""},
      {"", ""},
      {"Организация:", ""},
      {"Название", "УГАДН по Приморскому краю"},
      {"Адрес", "г. Владивосток, ул. Светланская, 47"},
      {"Владелец карты:", ""},
      {"Фамилия", "Кузнецов"},
      {"Имя", "Андрей Викторович"},
      {"Предпочитаемый язык", "ru"},
  };
  EXPECT_EQ(RowsOf(screen.StringGrid8), card);
  // The view copies the application's record count into data->counts; the 520 in row 13 of
  // StringGrid7 is that same number.
  EXPECT_EQ(data->counts.noOfControlActivityRecords, 520);
}

// The company card's layout differs: StringGrid7 has 15 rows, and StringGrid8 has no holder rows,
// so the language moves up to row 13 and row 14 stays empty.
TEST(CompanyCardIdentification, SampleCardFillsEveryRow) {
  auto data = LoadSample(sim::SampleCompanyCard(), kCardCompany);
  Screen screen = ScreenAfterDriverCard();
  ShowCompanyCard(screen, *data);

  // This is an ASSERT so that the cell reads below stay within the 15 rows.
  ASSERT_EQ(screen.StringGrid7.RowCount(), 15);
  EXPECT_EQ(screen.StringGrid7.Cell(1, 11), "Предприятие");
  // The label is the control card's although the number counts activities.
  EXPECT_EQ(screen.StringGrid7.Cell(0, 13), "Макс. число проверок");
  EXPECT_EQ(screen.StringGrid7.Cell(1, 13), "520");
  // Row 14 is the last row, and both its cells must be empty although the driver card left text
  // there.
  EXPECT_EQ(screen.StringGrid7.Cell(0, 14), "");
  EXPECT_EQ(screen.StringGrid7.Cell(1, 14), "");

  const Rows card = {
      {"", ""},
      {"Карта:", ""},
      {"Числовой код страны", "RUS (0x2b)"},
      {"Номер карты", "RUC0000045678100"},
      {"Орган выдавший карту", "ФБУ «Росавтотранс»"},
      {"Дата выдачи карты", "02.11.2020    03:15 GMT"},
      {"Дата начала действия", "05.11.2020    00:00 GMT"},
      {"Дата окончания срока действия", "04.11.2025    23:59 GMT"},
      {"", ""},
      {"", ""},
      {"Организация:", ""},
      {"Название", "ООО \"Приморские перевозки\""},
      {"Адрес", "г. Уссурийск, ул. Некрасова, 112"},
      {"Предпочитаемый язык", "ru"},
      {"", ""},
  };
  EXPECT_EQ(RowsOf(screen.StringGrid8), card);
  EXPECT_EQ(data->counts.noOfCompanyActivityRecords, 520);
}

// The holder texts are trimmed of blanks and control bytes on both sides;
// the language stands as it is, neither trimmed nor upper-cased.
TEST(ControlCardIdentification, TrimsNamesButNotTheLanguage) {
  // No records and a stated count of 0, with a zero identification slot; only the fields written
  // below hold text.
  auto data = CardWithRecords(kCardControl, 0, 0);
  const auto id = IdentificationSlot(*data, kCardControl);
  // The four text fields are 35 bytes wide and start 36 bytes apart. Leading blanks and a leading
  // tab test trimming on the left, while space and zero padding test it on the right.
  PutText(id, 66, 35, "  Контрольный пункт", ' ');
  PutText(id, 102, 35, "\tул. Ленина, 1", 0);
  PutText(id, 138, 35, "Иванов", ' ');
  // An empty text with zero padding fills the whole field with zeros, and row 15 must show an
  // empty cell.
  PutText(id, 174, 35, "", 0);
  // "R" padded with a space comes back as "R ", which shows the language field is not trimmed.
  PutText(id, 209, 2, "R", ' ');
  Screen screen = NewScreen();
  ShowControlCard(screen, *data);
  EXPECT_EQ(screen.StringGrid8.Cell(1, 11), "Контрольный пункт");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 12), "ул. Ленина, 1");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 14), "Иванов");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 15), "");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 16), "R ");
  // A zeroed identification file: no times, no nation.
  EXPECT_EQ(screen.StringGrid8.Cell(1, 2), "    (0x00)");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 7), "нет данных");
}

TEST(CompanyCardIdentification, LanguageStandsAsStored) {
  auto data = CardWithRecords(kCardCompany, 0, 0);
  // The two bytes are filled entirely with lowercase letters, so only the case is under test.
  PutText(IdentificationSlot(*data, kCardCompany), 137, 2, "uk", 0);
  Screen screen = NewScreen();
  ShowCompanyCard(screen, *data);
  EXPECT_EQ(screen.StringGrid8.Cell(1, 13), "uk");
}

// Bytes 3-4 are one 16-bit count, most significant first.
TEST(ControlCardIdentification, RecordCountIsSixteenBits) {
  // The stated count is stored as FF FF. Reading only one of the two bytes would give 255, not
  // 65535.
  auto data = CardWithRecords(kCardControl, 0, 0xFFFF);
  Screen screen = NewScreen();
  ShowControlCard(screen, *data);
  EXPECT_EQ(data->counts.noOfControlActivityRecords, 65535);
  EXPECT_EQ(screen.StringGrid7.Cell(1, 13), "65535");
}

}  // namespace
}  // namespace velomir::testing
