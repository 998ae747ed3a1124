// The label-value rows of the identification grids that every card type
// shows, and the value forms those grids use.
#pragma once

#include <cstdint>
#include <string>

#include "model/card_bytes.h"
#include "views/screen.h"

namespace velomir {

// Label into column 0, value into column 1 of the row. A label ending in ":"
// is a section title and is written with an empty value.
void SetLabelRow(Grid& grid, int row, std::string label, std::string value = {});
// The same with a value read from the card, which the cell remembers.
void SetLabelRow(Grid& grid, int row, std::string label, CardText value);
// A label and a time (IdentificationTime), its seconds kept with the cell.
void SetLabelTimeRow(Grid& grid, int row, std::string label, uint32_t timeReal);

// The time of an identification grid: "dd.mm.yyyy    hh:mm GMT", or
// "нет данных" for a zero TimeReal.
std::string IdentificationTime(uint32_t timeReal);
// The date of the holder panel: "dd.mm.yyyy", or "нет данных" when zero.
std::string IdentificationDate(uint32_t timeReal);
// "RUS (0x2b)": the nation abbreviation and the code.
std::string NationWithCode(uint8_t code);

// StringGrid7 rows 1 to 9: the chip, from EF_ICC (25 bytes) and EF_IC (8).
void WriteChipRows(Grid& grid, Bytes icc, Bytes ic);
// StringGrid7 rows 10 to 12: card type and structure version from bytes 0 to
// 2 of EF_Application_Identification.
void WriteApplicationRows(Grid& grid, Bytes applicationIdentification);
// StringGrid8 rows 1 to 7: CardIdentification, bytes 0 to 64 of
// EF_Identification.
void WriteCardIdentificationRows(Grid& grid, Bytes identification);

}  // namespace velomir
