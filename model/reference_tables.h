// Fixed reference tables: nations, event and fault types, entry types of
// daily work periods, specific conditions and card types. UTF-8 texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velomir {

struct NationRow {
  uint8_t code;
  const char* abbreviation;  // exactly three characters, blank-padded
  const char* name;
};

// The 55 rows in search order.
const NationRow* NationTable(int* rowCount);

// Abbreviation of the first row with the code; "0" when none.
std::string NationAbbreviation(uint8_t code);
// Name of the first row whose abbreviation equals the text byte for byte;
// row 0 ("   ") counts as no match. Empty text when there is no match.
std::string NationNameByAbbreviation(std::string_view abbreviation);
// The text of an event or fault type of either generation; "Код изготовителя"
// for 0x80..0xFF, empty for 0x00 and the reserved codes.
std::string EventFaultText(uint8_t code);
// The name a vehicle unit's or card's manufacturer code has in the published
// code list; empty when the list names none.
std::string ManufacturerName(uint8_t code);
std::string EntryTypeText(uint8_t code);
std::string SpecificConditionText(uint8_t code);
std::string CardTypeName(uint8_t code);

}  // namespace velomir
