#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/cyclic_tables.h"
#include "records/places.h"
#include "views/card_views.h"
#include "views/day_list.h"

namespace velomir {

namespace {

using records::PlaceRecord;

records::CardPlaceDailyWorkPeriod PlacesOf(const RecordSlots& slots, const CardCounts& counts) {
  return records::ReadPlaces(slots.places, counts.noOfCardPlaceRecords);
}

TableRow PlaceRow(const PlaceRecord& p) {
  return MakeRow(TableCell::Time(p.entryTime),
                 TableCell::Text(EntryTypeText(p.entryTypeDailyWorkPeriod)),
                 TableCell::Text(NationAbbreviation(p.dailyWorkPeriodCountry)),
                 TableCell::Text(Format("0x%.2x", p.dailyWorkPeriodRegion)),
                 TableCell::Distance(p.vehicleOdometerValue));
}

}  // namespace

const std::vector<std::string>& PlacesHeader() {
  static const std::vector<std::string> header = {"Дата", "Тип периода работы", "Страна", "Регион",
                                                  "Одометр"};
  return header;
}

std::vector<std::string> PlaceDays(const RecordSlots& slots, const CardCounts& counts) {
  const records::CardPlaceDailyWorkPeriod table = PlacesOf(slots, counts);
  const int held = static_cast<int>(table.records.size());
  return DistinctDays(table.records,
                      records::NewestFirstIndexes(table.placePointerNewestRecord, held),
                      &PlaceRecord::entryTime);
}

Table PlacesOfDayTable(const RecordSlots& slots, const CardCounts& counts, const std::string& day) {
  return RecordsOfDay(PlacesHeader(), PlacesOf(slots, counts).records, &PlaceRecord::entryTime, day,
                      PlaceRow);
}

int FillPlaceDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  return FillDayList(screen.StringGrid4, PlacesHeader(), screen.ComboBox6,
                     PlaceDays(slots, counts));
}

void ShowPlacesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text) {
  WriteTableRows(screen.StringGrid4, PlacesOfDayTable(slots, counts, text), 1);
}

}  // namespace velomir
