/*
 * Builds the vehicles-used view from the card's vehicle records, read afresh from their slot on
 * each call. The distinct first-use days go into ComboBox5, and a chosen day's records go into
 * StringGrid3 under the header row. Each row shows first and last use, odometer at start and end,
 * the registration number as card text and the nation's abbreviation. The last use and the end
 * odometer stay blank while a vehicle is still in use.
 */
#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/cyclic_tables.h"
#include "records/vehicles_used.h"
#include "views/card_views.h"
#include "views/day_list.h"

namespace velomir {

namespace {

using records::CardVehicleRecord;

records::CardVehiclesUsed VehiclesOf(const RecordSlots& slots, const CardCounts& counts) {
  // The number of records read is bounded by the card's noOfCardVehicleRecords.
  return records::ReadVehiclesUsed(slots.vehicles, counts.noOfCardVehicleRecords);
}

TableRow VehicleRow(const CardVehicleRecord& v) {
  return MakeRow(TableCell::Time(v.vehicleFirstUse), VehicleLastUse(v),
                 TableCell::Distance(v.vehicleOdometerBegin), VehicleOdometerEnd(v),
                 TableCell::Card(FixedText(v.vehicleRegistrationNumber)),
                 TableCell::Text(NationAbbreviation(v.vehicleRegistrationNation)));
}

}  // namespace

TableCell VehicleLastUse(const CardVehicleRecord& vehicle) {
  const uint32_t end = vehicle.vehicleLastUse;
  // Zero or the still-in-use time gives an empty cell rather than a time.
  return end == 0 || end == records::kStillInUseTime ? TableCell{} : TableCell::Time(end);
}

TableCell VehicleOdometerEnd(const CardVehicleRecord& vehicle) {
  const uint32_t end = vehicle.vehicleOdometerEnd;
  // Only the still-in-use marker is blanked; an end odometer of zero shows as "0 км".
  return end == records::kStillInUseOdometer ? TableCell{} : TableCell::Distance(end);
}

std::vector<std::string> VehicleDays(const RecordSlots& slots, const CardCounts& counts) {
  const records::CardVehiclesUsed table = VehiclesOf(slots, counts);
  // The records actually read, so the index list covers only them, ordered from the newest-record
  // pointer.
  const int held = static_cast<int>(table.records.size());
  return DistinctDays(table.records,
                      records::NewestFirstIndexes(table.vehiclePointerNewestRecord, held),
                      &CardVehicleRecord::vehicleFirstUse);
}

const std::vector<std::string>& VehiclesHeader() {
  static const std::vector<std::string> header = {"Начало использования",
                                                  "Окончание использования",
                                                  "Начальный пробег",
                                                  "Конечный пробег",
                                                  "Номер ТС",
                                                  "Страна"};
  return header;
}

Table VehiclesOfDayTable(const RecordSlots& slots, const CardCounts& counts,
                         const std::string& day) {
  return RecordsOfDay(VehiclesHeader(), VehiclesOf(slots, counts).records,
                      &CardVehicleRecord::vehicleFirstUse, day, VehicleRow);
}

int FillVehicleDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  return FillDayList(screen.StringGrid3, VehiclesHeader(), screen.ComboBox5,
                     VehicleDays(slots, counts));
}

void ShowVehiclesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                       const std::string& text) {
  // The rows start at grid row 1, below the header in row 0, and one empty row follows them;
  // `text` is the day as listed in ComboBox5.
  WriteTableRows(screen.StringGrid3, VehiclesOfDayTable(slots, counts, text), 1);
}

}  // namespace velomir
