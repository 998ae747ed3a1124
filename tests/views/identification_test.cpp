// The holder panel and the two identification grids of driver and workshop
// cards: labels, value forms, row numbers and row counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "view_fixture.h"

namespace velomir {
namespace {

using test::Cells;
using test::Fill;
using test::Row;
using test::RowIsEmpty;

constexpr uint32_t k2001 = 0x3A4FC880;  // 01.01.2001 00:00:00 UTC

// Chip values are chosen so each display form can be told apart. The clock-stop byte and the
// personaliser id show as hex. The serial number shows in decimal, followed by month and year
// joined as "03.07" and by type and manufacturer as hex bytes. The two IC identifier bytes are
// joined into one hex value, "0x120f".
sim::IccData Icc() {
  sim::IccData icc;
  icc.clockStop = 0x05;
  icc.serialNumber = 256;  // bytes 00 00 01 00
  icc.month = 0x03;
  icc.year = 0x07;
  icc.type = 0x11;
  icc.manufacturerCode = 0x22;
  icc.approvalNumber = "e1 00042";
  icc.personaliserId = 0xA1;
  icc.embedderIcAssemblerId = "ABCDE";
  icc.icIdentifier = {0x12, 0x0F};
  return icc;
}

// The authority name starts with two blanks, which the identification grid trims and the holder
// panel keeps. The issue time 12:34:56 past midnight shows as "12:34 GMT" with its seconds
// dropped. An expiry date of 0 shows as "нет данных".
sim::CardIdentificationData Card() {
  sim::CardIdentificationData card;
  card.issuingMemberState = 0x2B;
  card.cardNumber = "RUD0000012345678";
  card.issuingAuthorityName = "  ГИБДД Москва";
  card.issueDate = k2001 + 12 * 3600 + 34 * 60 + 56;
  card.validityBegin = k2001;
  card.expiryDate = 0;
  return card;
}

class IdentificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Far from UTC, so that any use of local time shows.
    setenv("TZ", "VLA-10", 1);
    // tzset makes the C library read the new TZ value. Every expected time stays in GMT, so any
    // conversion through local time would shift them by ten hours.
    tzset();
    Fill(driver->snapshot.shared.EF_ICC, sim::IccFile(Icc()));
    Fill(driver->snapshot.shared.EF_IC, sim::IcFile(0x01020304, 0xA0B0C0D0));
    sim::ApplicationCounts counts;
    counts.structureVersion = 0x0102;
    counts.eventsPerType = 12;
    counts.faultsPerType = 24;
    counts.activityStructureLength = 13776;
    counts.vehicleRecords = 200;
    counts.placeRecords = 112;
    DriverSlots& d = driver->snapshot.driver;
    Fill(d.EF_Application_Identification, sim::DriverApplicationIdentification(counts));
    sim::DriverHolderData holder;
    holder.surname = "IVANOV";  // padded with 29 blanks
    holder.firstNames = "Иван Петрович";
    // Read as hex digits, the bytes give 19, 75, 03 and 21, shown as "21.03.1975".
    holder.birthDate = {0x19, 0x75, 0x03, 0x21};
    holder.preferredLanguage = "ru";
    Fill(d.EF_Identification,
         sim::DriverIdentificationFile(Card(), holder, sim::TextCoding::Windows1251));
    // The licence authority has blanks on both sides and is trimmed in the grid. The nation byte
    // 0x40 shows as "0 (0x40)". The number keeps its padding to 16 characters in Edit8.
    Fill(d.EF_Driving_Licence_Info, sim::DrivingLicenceFile({" ГИБДД 7701 ", 0x40, "77 АВ 123"}));
    // The four-byte download file holds the last download time, k2001 plus 1 h 1 min, shown as
    // "01.01.2001    01:01 GMT".
    sim::FileBytes download(4);
    sim::PutU32(download, 0, k2001 + 3600 + 60);
    Fill(d.EF_Driver_Card_Download, download);
  }

  // Each test gets a fresh card and screen. SetUp fills only this driver card, and the workshop
  // tests build their own.
  std::unique_ptr<CardData> driver = test::NewCardData(kCardDriver);
  Screen screen = NewScreen();
};

TEST_F(IdentificationTest, ChipRowsShowEveryValueForm) {
  ShowDriverCard(screen, *driver);
  const Grid& g = screen.StringGrid7;
  const std::vector<Cells> expected = {
      {"", ""},
      {"Микросхема карты:", ""},
      {"Режим остановки часов", "0x05"},
      {"Серийный номер карты на ИС", "256 03.07 0x11 0x22"},
      {"Номер утверждения типа карты", "e1 00042"},
      {"Идентификатор учреждения", "0xa1"},
      {"Идентификатор сборочного предприятия", "ABCDE"},
      {"Идентификатор ИС", "0x120f"},
      {"Серийный номер МП", "0x01020304"},
      {"Изготовитель МП", "0xa0b0c0d0"},
      {"Приложение карты:", ""},
      {"Тип карты", "Водитель"},
      {"Версия структуры карты", "0x0102"},
      {"Число событий по типу", "12"},
      {"Число неисправностей по типу", "24"},
      {"Длина записи вида деятельности", "13776"},
      {"Чило записей относящихся к ТС", "200"},
      {"Чило записей относящихся к месту", "112"},
      {"", ""},
      {"", ""},
  };
  // The chip table fills rows 1 to 17 of a 20-row grid, so rows 0, 18 and 19 stay blank.
  ASSERT_EQ(g.RowCount(), 20);
  for (int r = 0; r < 20; ++r) EXPECT_EQ(Row(g, r), expected[r]) << "row " << r;
}

TEST_F(IdentificationTest, DriverCardRowsShowTrimmedTextsTimesAndNations) {
  ShowDriverCard(screen, *driver);
  const Grid& g = screen.StringGrid8;
  const std::vector<Cells> expected = {
      {"", ""},
      {"Карта:", ""},
      {"Числовой код страны", "RUS (0x2b)"},
      {"Номер карты", "RUD0000012345678"},
      {"Орган выдавший карту", "ГИБДД Москва"},
      {"Дата выдачи карты", "01.01.2001    12:34 GMT"},
      {"Дата начала действия", "01.01.2001    00:00 GMT"},
      {"Дата окончания срока действия", "нет данных"},
      {"Дата последней выгрузки данных", "01.01.2001    01:01 GMT"},
      {"", ""},
      {"Владелец:", ""},
      {"Фамилия", "IVANOV"},
      {"Имя", "Иван Петрович"},
      {"Дата рождения", "21.03.1975"},
      {"Предпочитаемый язык", "ru"},
      {"", ""},
      {"Водительское удостоверение:", ""},
      {"Орган выдачи", "ГИБДД 7701"},
      {"Числовой код страны", "0 (0x40)"},
      {"Номер", "77 АВ 123"},
  };
  ASSERT_EQ(g.RowCount(), 20);
  for (int r = 0; r < 20; ++r) EXPECT_EQ(Row(g, r), expected[r]) << "row " << r;
}

TEST_F(IdentificationTest, DriverHolderPanelShowsUntrimmedTextsAndDates) {
  ShowDriverCard(screen, *driver);
  EXPECT_EQ(screen.HolderLabel, "Водитель");
  // The panel keeps each field at its full width. Six letters plus 29 blanks make 35 characters,
  // as do 13 plus 22 for the first names and 14 plus 21 for the authority. The licence number
  // fills 9 plus 7 = 16.
  EXPECT_EQ(screen.Edit2.text, "IVANOV" + std::string(29, ' '));
  EXPECT_EQ(screen.Edit3.text, "Иван Петрович" + std::string(22, ' '));
  EXPECT_EQ(screen.Edit4.text, "21.03.1975");
  // Edit5 and Edit6 show dates only: the issue date without its time, and an expiry of 0 as "нет
  // данных".
  EXPECT_EQ(screen.Edit5.text, "01.01.2001");
  EXPECT_EQ(screen.Edit6.text, "нет данных");
  EXPECT_EQ(screen.Edit7.text, "  ГИБДД Москва" + std::string(21, ' '));
  EXPECT_EQ(screen.Edit8.text, "77 АВ 123" + std::string(7, ' '));
  EXPECT_EQ(screen.Edit9.text, "RUD0000012345678");
  // The panel shows the language in capitals, while the grid shows it as stored.
  EXPECT_EQ(screen.HolderLangLabel, "RU");
}

TEST_F(IdentificationTest, TextFieldsEndAtTheirFirstZeroByte) {
  DriverSlots& d = driver->snapshot.driver;
  d.EF_Identification[6] = 0;      // card number "RUD00"
  d.EF_Identification[66] = 0;     // surname empty
  d.EF_Identification[141] = 'e';  // language "e" then zero
  d.EF_Identification[142] = 0;
  // A zero byte ends a text field in both the grid and the panel. A zero at byte 6 leaves five
  // characters of the number, and a zeroed first byte empties the surname.
  ShowDriverCard(screen, *driver);
  EXPECT_EQ(screen.StringGrid8.Cell(1, 3), "RUD00");
  EXPECT_EQ(screen.Edit9.text, "RUD00");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 11), "");
  EXPECT_EQ(screen.Edit2.text, "");
  EXPECT_EQ(screen.HolderLangLabel, "E");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 14), "e");
}

// A serial number above 2^31 is shown as the unsigned number it is.
TEST_F(IdentificationTest, SerialNumberIsUnsigned) {
  sim::IccData icc = Icc();
  icc.serialNumber = 0xFFFFFFFF;
  Fill(driver->snapshot.shared.EF_ICC, sim::IccFile(icc));
  ShowDriverCard(screen, *driver);
  // Read as a signed 32-bit value, 0xFFFFFFFF would be -1.
  EXPECT_EQ(screen.StringGrid7.Cell(1, 3), "4294967295 03.07 0x11 0x22");
}

TEST_F(IdentificationTest, WorkshopCardRowsAndHolderPanel) {
  auto workshop = test::NewCardData(kCardWorkshop);
  Fill(workshop->snapshot.shared.EF_ICC, sim::IccFile(Icc()));
  sim::ApplicationCounts counts;
  counts.cardType = kCardWorkshop;
  counts.eventsPerType = 3;
  counts.faultsPerType = 6;
  counts.activityStructureLength = 492;
  counts.vehicleRecords = 8;
  counts.placeRecords = 8;
  counts.calibrationRecords = 88;
  WorkshopSlots& w = workshop->snapshot.workshop;
  Fill(w.EF_Application_Identification, sim::WorkshopApplicationIdentification(counts));
  // The address starts with a blank that the grid trims.
  sim::WorkshopHolderData holder{"Техцентр", " ул. Мира 1", "Кузнецов", "Андрей", "ru"};
  Fill(w.EF_Identification, sim::WorkshopIdentificationFile(Card(), holder));

  ShowWorkshopCard(screen, *workshop);

  const Grid& chip = screen.StringGrid7;
  // The workshop chip table adds a calibration count row at row 18, the row a driver card leaves
  // blank.
  EXPECT_EQ(chip.RowCount(), 19);
  EXPECT_EQ(Row(chip, 11), (Cells{"Тип карты", "Мастер"}));
  EXPECT_EQ(Row(chip, 17), (Cells{"Чило записей относящихся к месту", "8"}));
  EXPECT_EQ(Row(chip, 18), (Cells{"Чило записей калибровки", "88"}));

  const Grid& g = screen.StringGrid8;
  const std::vector<Cells> expected = {
      {"", ""},
      {"Карта:", ""},
      {"Числовой код страны", "RUS (0x2b)"},
      {"Номер карты", "RUD0000012345678"},
      {"Орган выдавший карту", "ГИБДД Москва"},
      {"Дата выдачи карты", "01.01.2001    12:34 GMT"},
      {"Дата начала действия", "01.01.2001    00:00 GMT"},
      {"Дата окончания срока действия", "нет данных"},
      {"", ""},
      {"", ""},
      {"Мастерская:", ""},
      {"Название", "Техцентр"},
      {"Адрес", "ул. Мира 1"},
      {"Владелец карты:", ""},
      {"Фамилия", "Кузнецов"},
      {"Имя", "Андрей"},
      {"Предпочитаемый язык", "ru"},
      {"", ""},
      {"", ""},
  };
  // The workshop grid has no download row, so row 8 is blank and the workshop block begins at row
  // 10.
  ASSERT_EQ(g.RowCount(), 19);
  for (int r = 0; r < 19; ++r) EXPECT_EQ(Row(g, r), expected[r]) << "row " << r;

  EXPECT_EQ(screen.HolderLabel, "Мастер");
  // On a workshop card, Edit2 holds the workshop name, and Edit3 and Edit4 hold the holder's
  // surname and first name. Each is padded to 35 characters: 8+27, 8+27 and 6+29.
  EXPECT_EQ(screen.Edit2.text, "Техцентр" + std::string(27, ' '));
  EXPECT_EQ(screen.Edit3.text, "Кузнецов" + std::string(27, ' '));
  EXPECT_EQ(screen.Edit4.text, "Андрей" + std::string(29, ' '));
  EXPECT_EQ(screen.Edit5.text, "01.01.2001");
  EXPECT_EQ(screen.Edit6.text, "нет данных");
  EXPECT_EQ(screen.Edit8.text, "номер ВУ");  // not written on a workshop card
  EXPECT_EQ(screen.HolderLangLabel, "RU");
}

// Rows the tables leave out stay empty even when an earlier card filled them.
TEST_F(IdentificationTest, GridsAreEmptiedBeforeTheyAreWritten) {
  test::Scribble(screen.StringGrid7, 25);
  test::Scribble(screen.StringGrid8, 25);
  auto workshop = test::NewCardData(kCardWorkshop);
  ShowWorkshopCard(screen, *workshop);
  // The workshop card here has empty slots, yet its blank separator rows must not keep scribbled
  // text.
  for (int r : {0, 8, 9, 17, 18}) EXPECT_TRUE(RowIsEmpty(screen.StringGrid8, r)) << r;
  EXPECT_TRUE(RowIsEmpty(screen.StringGrid7, 0));
  ShowDriverCard(screen, *driver);
  for (int r : {0, 9, 15}) EXPECT_TRUE(RowIsEmpty(screen.StringGrid8, r)) << r;
  // Row 18 of the chip grid held the workshop's calibration row. The driver table leaves rows 18
  // and 19 blank, so showing a driver card after a workshop card must clear them.
  for (int r : {0, 18, 19}) EXPECT_TRUE(RowIsEmpty(screen.StringGrid7, r)) << r;
}

}  // namespace
}  // namespace velomir
