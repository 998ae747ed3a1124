// The views of the second-generation application of a driver card: its
// records from the G2 slots of the snapshot into the G2 grids of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/activity_area.h"
#include "records/card_snapshot.h"
#include "records/g2_places.h"
#include "views/card_views.h"
#include "views/screen.h"
#include "views/table.h"

namespace velomir {

// The record tables of the application, newest first; `present` false for
// a card without it, the version-2 tables empty on a card of version 1.
struct G2Tables {
  bool present = false;
  bool version2 = false;
  // A driver card's application: the records below from `events` on are
  // its own (a workshop card's are not kept).
  bool driverRecords = false;
  Table vehicles, vehicleUnits, positions, borderCrossings, loadUnload, loadTypes;
  Table events, faults, conditions;
  // The days with a date, newest first, with their changes.
  std::vector<records::CardActivityDailyRecord> activityDays;
  // Label-value tables.
  Table identification, licence, currentUsage, control, cardDownload;
};
G2Tables G2TablesOf(const CardData& data);

// Whether the card holds the application (its identification names a card
// type).
bool HasG2Application(const CardData& data);
// The application's cyclic record files as the first generation's views read
// them (events, faults and activity; its vehicles, places and conditions
// have layouts of their own and stay empty), and its counts.
RecordSlots G2RecordSlots(const CardData& data);
CardCounts G2Counts(const CardData& data);

// The text of a specific condition type of the second generation.
std::string G2SpecificConditionText(uint8_t type);
// The daily presence counter, BCD as stored, as its digits.
std::string PresenceCounterText(uint16_t bcd);
// The text of a type of load (of a load type entry or a calibration's
// default).
std::string LoadTypeText(uint8_t type);

// Fills screen.g2 from the tables; a card without the application (its
// identification slot empty) leaves it as a new screen has it.
void ShowG2Records(Screen& screen, const CardData& data);

// A coordinate in degrees and minutes with its hemisphere, "55°45,3' с.ш."
// or "37°37,1' в.д.", or "нет данных" for an unknown position.
std::string LatitudeText(const records::GeoCoordinates& position);
std::string LongitudeText(const records::GeoCoordinates& position);

}  // namespace velomir
