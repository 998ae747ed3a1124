#include "records/places.h"

#include "records/cyclic_tables.h"

namespace velomir::records {

PlaceRecord DecodePlaceRecord(Bytes record) {
  namespace f = place_record;
  return {Read32(record, f::entryTime), Read8(record, f::entryTypeDailyWorkPeriod),
          Read8(record, f::dailyWorkPeriodCountry), Read8(record, f::dailyWorkPeriodRegion),
          Read24(record, f::vehicleOdometerValue)};
}

CardPlaceDailyWorkPeriod ReadPlaces(Bytes file, uint8_t noOfCardPlaceRecords) {
  CardPlaceDailyWorkPeriod table;
  table.placePointerNewestRecord = Read8(file, places_file::placePointerNewestRecord);
  const int held =
      RecordsInSlot(noOfCardPlaceRecords, file.size(), places_file::kHeadSize, place_record::kSize);
  table.records.reserve(held);
  for (int i = 0; i < held; ++i) {
    table.records.push_back(
        DecodePlaceRecord(RecordAt(file, places_file::kHeadSize, place_record::kSize, i)));
  }
  return table;
}

}  // namespace velomir::records
