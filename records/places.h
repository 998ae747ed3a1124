// EF_Places (0x0506): the index of the newest record, then a cyclic table of
// noOfCardPlaceRecords 10-byte records. A record whose time is zero is empty.
//
//   PlaceRecord (10 bytes):
//     0  4  entryTime, TimeReal
//     4  1  entryTypeDailyWorkPeriod
//     5  1  dailyWorkPeriodCountry, NationNumeric
//     6  1  dailyWorkPeriodRegion
//     7  3  vehicleOdometerValue, km
#pragma once

#include <cstdint>
#include <vector>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace places_file {
inline constexpr Field placePointerNewestRecord{0, 1};
inline constexpr std::size_t kHeadSize = 1;
}  // namespace places_file

namespace place_record {
inline constexpr Field entryTime{0, 4};
inline constexpr Field entryTypeDailyWorkPeriod{4, 1};
inline constexpr Field dailyWorkPeriodCountry{5, 1};
inline constexpr Field dailyWorkPeriodRegion{6, 1};
inline constexpr Field vehicleOdometerValue{7, 3};
inline constexpr std::size_t kSize = 10;
}  // namespace place_record

struct PlaceRecord {
  uint32_t entryTime = 0;
  uint8_t entryTypeDailyWorkPeriod = 0;
  uint8_t dailyWorkPeriodCountry = 0;
  uint8_t dailyWorkPeriodRegion = 0;
  uint32_t vehicleOdometerValue = 0;
};
PlaceRecord DecodePlaceRecord(Bytes record);

struct CardPlaceDailyWorkPeriod {
  uint8_t placePointerNewestRecord = 0;
  std::vector<PlaceRecord> records;  // index 0 first, cut to the slot
};
CardPlaceDailyWorkPeriod ReadPlaces(Bytes file, uint8_t noOfCardPlaceRecords);

}  // namespace velomir::records
