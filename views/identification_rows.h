// The label-value rows of the identification grids that every card type
// shows, and the value forms those grids use.
#pragma once

#include <cstdint>
#include <string>

#include "records/card_snapshot.h"
#include "views/table.h"

namespace velomir {

// The time of an identification grid: "dd.mm.yyyy    hh:mm GMT", or
// "нет данных" for a zero TimeReal.
TableCell IdentificationTime(uint32_t timeReal);
// The date of the holder panel: "dd.mm.yyyy", or "нет данных" when zero.
std::string IdentificationDate(uint32_t timeReal);
// "RUS (0x2b)": the nation abbreviation and the code.
std::string NationWithCode(uint8_t code);

// StringGrid7 rows 1 to 9: the chip, from EF_ICC (25 bytes) and EF_IC (8).
void WriteChipRows(Table& table, Bytes icc, Bytes ic);
// StringGrid7 rows 10 to 12: card type and structure version from bytes 0 to
// 2 of EF_Application_Identification.
void WriteApplicationRows(Table& table, Bytes applicationIdentification);
// StringGrid8 rows 1 to 7: CardIdentification, bytes 0 to 64 of
// EF_Identification.
void WriteCardIdentificationRows(Table& table, Bytes identification);

// Rows 10 to 16 of the first grid of a workshop or control card: the body
// under its section title ("Мастерская:", "Организация:"), then the holder.
void WriteBodyHolderRows(Table& table, Bytes identification, FixedWords bodyTitle);

// The identification grids of a card: StringGrid8 (the card and its
// holder) and StringGrid7 (the chip, the application and its counts).
struct IdentificationTables {
  Table card;
  Table chip;
};
IdentificationTables DriverWorkshopIdentification(const CardData& data, bool workshop);
// A control or company card (counts.cardType).
IdentificationTables ActivityLogCardIdentification(const CardData& data);
// Those of the loaded card type; empty tables for none.
IdentificationTables IdentificationTablesOf(const CardData& data);

}  // namespace velomir
