/*
 * Holds the fixed table of nation codes with padded abbreviations and Russian names, and answers
 * lookups in both directions by a linear scan in table order. NationTable hands out the whole
 * array and its row count, NationAbbreviation maps a one-byte code to its abbreviation, and
 * NationNameByAbbreviation maps a three-character abbreviation back to a name.
 */
#include <array>
#include <cstring>

#include "model/reference_tables.h"

namespace velomir {

namespace {

// Searched in this order; the abbreviations are padded to three characters.
// The "O" of the Faroe Islands is a Latin letter.
constexpr std::array<NationRow, 55> kNations = {{
    {0x00, "   ", "Нет данных"},
    {0x01, "A  ", "Австрия"},
    {0x02, "AL ", "Албания"},
    {0x03, "AND", "Андора"},
    {0x04, "ARM", "Армения"},
    {0x05, "AZ ", "Азербайджан"},
    {0x06, "B  ", "Бельгия"},
    {0x07, "BG ", "Болгария"},
    {0x08, "BIH", "Босния и Герцеговина"},
    {0x09, "BY ", "Беларусь"},
    {0x0A, "CH ", "Швейцария"},
    {0x0B, "CY ", "Кипр"},
    {0x0C, "CZ ", "Чешская республика"},
    {0x0D, "D  ", "Германия"},
    {0x0E, "DK ", "Дания"},
    {0x0F, "E  ", "Испания"},
    {0x10, "EST", "Эстония"},
    {0x11, "F  ", "Франция"},
    {0x12, "FIN", "Финляндия"},
    {0x13, "FL ", "Лихтенштейн"},
    {0x14, "FR ", "Фарерские Oстрова"},
    {0x15, "UK ", "Соединенное Королевство"},
    {0x16, "GE ", "Грузия"},
    {0x17, "GR ", "Греция"},
    {0x18, "H  ", "Венгрия"},
    {0x19, "HR ", "Хорватия"},
    {0x1A, "I  ", "Италия"},
    {0x1B, "IRL", "Ирландия"},
    {0x1C, "IS ", "Исландия"},
    {0x1D, "KZ ", "Казахстан"},
    {0x1E, "L  ", "Люксембург"},
    {0x1F, "LT ", "Литва"},
    {0x20, "LV ", "Латвия"},
    {0x21, "M  ", "Мальта"},
    {0x22, "MC ", "Монако"},
    {0x23, "MD ", "Республика Молдова"},
    {0x24, "MK ", "Македония"},
    {0x25, "N  ", "Норвегия"},
    {0x26, "NL ", "Нидерланды"},
    {0x27, "P  ", "Португалия"},
    {0x28, "PL ", "Польша"},
    {0x29, "RO ", "Румыния"},
    {0x2A, "RSM", "Сан-Марино"},
    {0x2B, "RUS", "Российская Федерация"},
    {0x2C, "S  ", "Швеция"},
    {0x2D, "SK ", "Словакия"},
    {0x2E, "SLO", "Словения"},
    {0x2F, "TM ", "Туркменистан"},
    {0x30, "TR ", "Турция"},
    {0x31, "UA ", "Украина"},
    {0x32, "V  ", "Ватикан"},
    {0x33, "SRB", "Сербия"},
    {0xFD, "EC ", "Европейское сообщество"},
    {0xFE, "EUR", "Остальная часть Европы"},
    {0xFF, "WLD", "Остальная часть Мира"},
}};

}  // namespace

const NationRow* NationTable(int* rowCount) {
  // The count is optional: a null rowCount still returns the rows. The array has 55 rows, codes
  // 0x00 to 0x33, then 0xFD to 0xFF.
  if (rowCount != nullptr) *rowCount = static_cast<int>(kNations.size());
  return kNations.data();
}

std::string NationAbbreviation(uint8_t code) {
  for (const NationRow& row : kNations) {
    // The abbreviation keeps its padding: code 0x01 gives "A  " with two blanks.
    if (row.code == code) return row.abbreviation;
  }
  // A code with no row, such as 0x40, gives the text "0", not an empty string.
  return "0";
}

std::string NationNameByAbbreviation(std::string_view abbreviation) {
  for (const NationRow& row : kNations) {
    // The match is exact, blanks included: "A" without its padding finds no row and gives an empty
    // name.
    if (abbreviation == row.abbreviation) {
      // The first row ("   ") stands for no nation, so it is no match.
      return row.code == 0 ? std::string() : std::string(row.name);
    }
  }
  return {};
}

}  // namespace velomir
