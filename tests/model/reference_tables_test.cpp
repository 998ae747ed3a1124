#include <set>
#include <string>

#include <gtest/gtest.h>

#include "model/file_names.h"
#include "model/reference_tables.h"

namespace velomir {
namespace {

TEST(NationTable, HasItsRowsInSearchOrder) {
  int count = 0;
  const NationRow* rows = NationTable(&count);
  ASSERT_EQ(count, 55);
  EXPECT_EQ(rows[0].code, 0x00);
  EXPECT_STREQ(rows[0].name, "Нет данных");
  EXPECT_EQ(rows[51].code, 0x33);
  EXPECT_EQ(rows[54].code, 0xFF);
  std::set<std::string> abbreviations;
  for (int i = 0; i < count; ++i) {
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
  const Case abbreviations[] = {
      {0x2B, "RUS"}, {0xFD, "EC "}, {0x40, "0"}, {0x00, "   "},
      {0x0D, "D  "}, {0x33, "SRB"}, {0x34, "0"}, {0xFC, "0"}, {0xFF, "WLD"},
  };
  for (const Case& c : abbreviations) {
    EXPECT_EQ(NationAbbreviation(c.code), c.abbreviation) << int(c.code);
  }

  struct NameCase {
    const char* abbreviation;
    const char* name;
  };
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

TEST(CodeTables, EventFaultTexts) {
  EXPECT_EQ(EventFaultText(0x00), "");
  EXPECT_EQ(EventFaultText(0x01), "Ввод недействительной карты");
  EXPECT_EQ(EventFaultText(0x09), "Ошибка данных о движении");
  EXPECT_EQ(EventFaultText(0x0C), "");
  EXPECT_EQ(EventFaultText(0x11), "Сбой в аутентификации датчика движения");
  EXPECT_EQ(EventFaultText(0x25), "Нарушение целостности  датчика");
  EXPECT_EQ(EventFaultText(0x31), "Внутренняя неисправность БУ");
  EXPECT_EQ(EventFaultText(0x35), "Неисправность датчика");
  int withText = 0;
  for (int code = 0; code <= 0xFF; ++code) {
    if (!EventFaultText(static_cast<uint8_t>(code)).empty()) {
      ++withText;
      EXPECT_LE(code, 0x35);
    }
  }
  EXPECT_EQ(withText, 27);
}

TEST(CodeTables, SwitchLookupsAndTheirFallbacks) {
  EXPECT_EQ(EntryTypeText(0), "Ввод карты");
  EXPECT_EQ(EntryTypeText(5), "Окончание. Зафиксированно БУ");
  EXPECT_EQ(EntryTypeText(7), "0");
  EXPECT_EQ(SpecificConditionText(1), "Вне обхвата. Начало.");
  EXPECT_EQ(SpecificConditionText(3), "Паром/Поезд");
  EXPECT_EQ(SpecificConditionText(0), "0x00");
  EXPECT_EQ(SpecificConditionText(0xAB), "0xab");
  EXPECT_EQ(CardTypeName(0), "Отсутствует");
  EXPECT_EQ(CardTypeName(2), "Мастер");
  EXPECT_EQ(CardTypeName(4), "Предприятие");
  EXPECT_EQ(CardTypeName(9), "0x09");
}

TEST(FileNames, KnownIdentifiersAndTheRest) {
  EXPECT_EQ(FileNameOf(0x0002), "EF_ICC.bin");
  EXPECT_EQ(FileNameOf(0x0509), "EF_WorkShop_Card_Download.bin");
  EXPECT_EQ(FileNameOf(0x050B), "EF_Sensor_Installation_Data.bin");
  EXPECT_EQ(FileNameOf(0x050D), "EF_Company_Activity_Date.bin");
  EXPECT_EQ(FileNameOf(0xC108), "EF_CA_Certificate.bin");
  EXPECT_EQ(FileNameOf(0x0000), "0");
  EXPECT_EQ(FileNameOf(0x0510), "0");
  EXPECT_EQ(FileNameOf(0xFFFF), "0");
}

}  // namespace
}  // namespace velomir
