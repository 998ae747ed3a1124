#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/cyclic_tables.h"
#include "records/vehicles_used.h"
#include "views/card_views.h"
#include "views/day_list.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

using records::CardVehicleRecord;

records::CardVehiclesUsed VehiclesOf(const RecordSlots& slots, const CardCounts& counts) {
  return records::ReadVehiclesUsed(slots.vehicles, counts.noOfCardVehicleRecords);
}

void WriteVehicleRow(Grid& grid, int row, const CardVehicleRecord& v) {
  WriteTimeCell(grid, 0, row, TimeTextMinutes(v.vehicleFirstUse), v.vehicleFirstUse);
  WriteTimeCell(grid, 1, row, VehicleLastUseText(v), v.vehicleLastUse);
  grid.SetCell(2, row, Format("%u км", v.vehicleOdometerBegin));
  grid.SetCell(3, row, VehicleOdometerEndText(v));
  grid.SetCell(4, row, FixedText(v.vehicleRegistrationNumber));
  grid.SetCell(5, row, NationAbbreviation(v.vehicleRegistrationNation));
}

}  // namespace

std::string VehicleLastUseText(const CardVehicleRecord& vehicle) {
  const uint32_t end = vehicle.vehicleLastUse;
  return end == 0 || end == records::kStillInUseTime ? std::string() : TimeTextMinutes(end);
}

std::string VehicleOdometerEndText(const CardVehicleRecord& vehicle) {
  const uint32_t end = vehicle.vehicleOdometerEnd;
  return end == records::kStillInUseOdometer ? std::string() : Format("%u км", end);
}

int FillVehicleDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid3;
  WriteHeaderRow(grid,
                 "Начало_использования, Окончание_использования, Начальный_пробег, "
                 "Конечный_пробег, Номер_ТС, Страна");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox5;
  days.items.clear();
  const records::CardVehiclesUsed table = VehiclesOf(slots, counts);
  const int held = static_cast<int>(table.records.size());
  for (const int index : records::NewestFirstIndexes(table.vehiclePointerNewestRecord, held)) {
    const uint32_t firstUse = table.records[index].vehicleFirstUse;
    if (firstUse != 0) AddDistinctDay(days, DayText(firstUse));
  }
  return SelectFirstDay(days);
}

void ShowVehiclesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                       const std::string& text) {
  Grid& grid = screen.StringGrid3;
  grid.EmptyFrom(1);
  int row = 1;
  for (const CardVehicleRecord& v : VehiclesOf(slots, counts).records) {
    if (v.vehicleFirstUse == 0 || DayText(v.vehicleFirstUse) != text) continue;
    WriteVehicleRow(grid, row++, v);
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
