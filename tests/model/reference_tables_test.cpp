/*
 * Checks the fixed reference tables: the nation rows with their order, codes and three-character
 * abbreviations, lookups from code to abbreviation and from abbreviation to name, the event and
 * fault texts, the manufacturer names, and the small switch lookups with their fallback texts.
 * Each test asserts against the returned tables and strings directly, so a change to any entry or
 * to a lookup's fallback shows here.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/reference_tables.h"

namespace velomir {
namespace {

TEST(NationTable, HasItsRowsInSearchOrder) {
  int count = 0;
  // NationTable returns the rows through the pointer and writes their count through the
  // out-parameter. The count is asserted with ASSERT first, so the indexed reads below never run
  // past a shorter table.
  const NationRow* rows = NationTable(&count);
  ASSERT_EQ(count, 55);
  EXPECT_EQ(rows[0].code, 0x00);
  EXPECT_STREQ(rows[0].name, "Нет данных");
  // Row 51 holds code 0x33, which is 51, while the last row, 54, holds 0xFF. Indexing by code
  // therefore holds at row 51 but not at the end of the table.
  EXPECT_EQ(rows[51].code, 0x33);
  EXPECT_EQ(rows[54].code, 0xFF);
  // The set shows duplicates: 55 rows must give 55 distinct abbreviations, or a lookup by
  // abbreviation could match two rows.
  std::set<std::string> abbreviations;
  for (int i = 0; i < count; ++i) {
    // Every abbreviation is exactly three characters, padded with spaces, as the "D  " and "   "
    // cases below show.
    EXPECT_EQ(std::string(rows[i].abbreviation).size(), 3u) << i;
    abbreviations.insert(rows[i].abbreviation);
  }
  EXPECT_EQ(abbreviations.size(), 55u);
  // The "O" of the Faroe Islands is the Latin letter.
  EXPECT_STREQ(rows[0x14].name, "Фарерские \x4Fстрова");
}

TEST(NationTable, Lookups) {
  struct Case {
    uint8_t code;
    const char* abbreviation;
  };
  // Codes with no row, such as 0x40, 0x34 and 0xFC, give the text "0" rather than an empty string.
  // The no-data code 0x00 gives three spaces.
  const Case abbreviations[] = {
      {0x2B, "RUS"}, {0xFD, "EC "}, {0x40, "0"}, {0x00, "   "}, {0x0D, "D  "},
      {0x33, "SRB"}, {0x34, "0"},   {0xFC, "0"}, {0xFF, "WLD"},
  };
  for (const Case& c : abbreviations) {
    // The code is cast to int so a failure prints a number rather than a raw byte.
    EXPECT_EQ(NationAbbreviation(c.code), c.abbreviation) << int(c.code);
  }

  struct NameCase {
    const char* abbreviation;
    const char* name;
  };
  // A name lookup needs an exact three-character match: shorter, longer or lower-case text gives
  // an empty name, and so does the blank no-nation row.
  const NameCase names[] = {
      {"RUS", "Российская Федерация"},
      {"D  ", "Германия"},
      {"EUR", "Остальная часть Европы"},
      {"FR ", "Фарерские Oстрова"},
      {"   ", ""},  // the no-nation row is no match
      {"D", ""},    // the comparison takes all three characters
      {"rus", ""},
      {"RUSX", ""},
      {"", ""},
  };
  for (const NameCase& c : names) {
    EXPECT_EQ(NationNameByAbbreviation(c.abbreviation), c.name) << '"' << c.abbreviation << '"';
  }
}

// One table for both generations: the texts of Annex 1B as they were, the
// codes Annex 1C adds (with those of Reg. (EU) 2021/1228), the groups' "no
// further details", and the reserved and manufacturer's codes at the edges
// of their ranges.
TEST(CodeTables, EventFaultTextsOfBothGenerations) {
  // Codes in the gaps between groups and up to 0x7F give an empty string. 0x80 and 0xFF, the edges
  // of the upper range, both give the same manufacturer-code text.
  const struct {
    uint8_t code;
    const char* text;
  } cases[] = {
      {0x00, ""},  // an empty record
      {0x01, "Ввод недействительной карты"},
      {0x09, "Ошибка данных о движении"},
      {0x0A, "Конфликт движения транспортного средства"},
      {0x0B, "Конфликт времени (GNSS и внутренние часы БУ)"},
      {0x0C, "Ошибка связи с устройством дистанционной связи"},
      {0x0F, "Аномалия GNSS"},
      {0x10, "Попытка нарушения защиты БУ без уточнения"},
      {0x11, "Сбой в аутентификации датчика движения"},
      {0x18, "Нарушение целостности аппаратного оборудования"},
      {0x19, "Обнаружение вмешательства в работу GNSS"},
      {0x1C, "Несоответствие данных о движении и сохраненных данных о деятельности водителя"},
      {0x1D, ""},
      {0x20, "Попытка нарушения защиты датчика без уточнения"},
      {0x25, "Нарушение целостности  датчика"},
      {0x26, ""},
      {0x30, "Неисправность контрольного устройства без уточнения"},
      {0x31, "Внутренняя неисправность БУ"},
      {0x35, "Неисправность датчика"},
      {0x36, "Неисправность внутреннего приемника GNSS"},
      {0x39, "Неисправность интерфейса ITS"},
      {0x3A, "Неисправность внутреннего датчика"},
      {0x3B, ""},
      {0x40, "Неисправность карты без уточнения"},
      {0x41, ""},
      {0x50, ""},
      {0x7F, ""},
      {0x80, "Код изготовителя"},
      {0xFF, "Код изготовителя"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventFaultText(c.code), c.text) << int(c.code);
  // Counting the non-empty texts below 0x80 pins the total at 46, so adding or dropping any
  // lower-range entry fails here even when no case above names it.
  int withText = 0;
  for (int code = 0; code < 0x80; ++code) {
    if (!EventFaultText(static_cast<uint8_t>(code)).empty()) ++withText;
  }
  EXPECT_EQ(withText, 46);
}

TEST(CodeTables, ManufacturerNamesOfTheCodeList) {
  EXPECT_EQ(ManufacturerName(0xA1), "Continental Automotive GmbH");
  EXPECT_EQ(ManufacturerName(0xA2), "Stoneridge Electronics AB");
  EXPECT_EQ(ManufacturerName(0x10), "Actia S.A.");
  EXPECT_EQ(ManufacturerName(0x32), "intellic GmbH");
  EXPECT_EQ(ManufacturerName(0xE0), "Turker Roll Paper Trade");
  // Codes without an entry, including both ends of the byte range, give an empty string rather
  // than a placeholder.
  for (const uint8_t code : {0x00, 0x01, 0x0F, 0xE1, 0xFF}) {
    EXPECT_EQ(ManufacturerName(code), "") << int(code);
  }
}

// The fallbacks differ by lookup: EntryTypeText gives "0" for an unknown value, while
// SpecificConditionText and CardTypeName print it as "0x" and two lower-case hex digits. For
// example, 0xAB gives "0xab" and 9 gives "0x09".
TEST(CodeTables, SwitchLookupsAndTheirFallbacks) {
  EXPECT_EQ(EntryTypeText(0), "Ввод карты");
  EXPECT_EQ(EntryTypeText(5), "Окончание. Зафиксированно БУ");
  EXPECT_EQ(EntryTypeText(7), "0");
  EXPECT_EQ(SpecificConditionText(1), "Вне обхвата. Начало.");
  EXPECT_EQ(SpecificConditionText(3), "Паром/Поезд");
  // Zero has no condition text, so it takes the hex fallback.
  EXPECT_EQ(SpecificConditionText(0), "0x00");
  EXPECT_EQ(SpecificConditionText(0xAB), "0xab");
  EXPECT_EQ(CardTypeName(0), "Отсутствует");
  EXPECT_EQ(CardTypeName(2), "Мастер");
  EXPECT_EQ(CardTypeName(4), "Предприятие");
  EXPECT_EQ(CardTypeName(9), "0x09");
}

}  // namespace
}  // namespace velomir
