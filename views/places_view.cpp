#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/cyclic_tables.h"
#include "records/places.h"
#include "views/card_views.h"
#include "views/day_list.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

using records::PlaceRecord;

records::CardPlaceDailyWorkPeriod PlacesOf(const RecordSlots& slots, const CardCounts& counts) {
  return records::ReadPlaces(slots.places, counts.noOfCardPlaceRecords);
}

void WritePlaceRow(Grid& grid, int row, const PlaceRecord& p) {
  WriteTimeCell(grid, 0, row, TimeTextMinutes(p.entryTime), p.entryTime);
  grid.SetCell(1, row, EntryTypeText(p.entryTypeDailyWorkPeriod));
  grid.SetCell(2, row, NationAbbreviation(p.dailyWorkPeriodCountry));
  grid.SetCell(3, row, Format("0x%.2x", p.dailyWorkPeriodRegion));
  grid.SetCell(4, row, Format("%u км", p.vehicleOdometerValue));
}

}  // namespace

int FillPlaceDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid4;
  WriteHeaderRow(grid, "Дата, Тип_периода_работы, Страна, Регион, Одометр");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox6;
  days.items.clear();
  const records::CardPlaceDailyWorkPeriod table = PlacesOf(slots, counts);
  const int held = static_cast<int>(table.records.size());
  for (const int index : records::NewestFirstIndexes(table.placePointerNewestRecord, held)) {
    const uint32_t time = table.records[index].entryTime;
    if (time != 0) AddDistinctDay(days, DayText(time));
  }
  return SelectFirstDay(days);
}

void ShowPlacesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text) {
  Grid& grid = screen.StringGrid4;
  grid.EmptyFrom(1);
  int row = 1;
  for (const PlaceRecord& p : PlacesOf(slots, counts).records) {
    if (p.entryTime == 0 || DayText(p.entryTime) != text) continue;
    WritePlaceRow(grid, row++, p);
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
