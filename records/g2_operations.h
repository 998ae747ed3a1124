// The records of version 2 of the second-generation application: border
// crossings, load and unload operations and load type entries.
//
//   EF_Border_Crossings (0x0528): a two-byte newest index, then
//   noOfBorderCrossingRecords CardBorderCrossingRecord (17 bytes):
//     0  1  countryLeft, NationNumeric
//     1  1  countryEntered, NationNumeric
//     2 12  gnssPlaceAuthRecord
//    14  3  vehicleOdometerValue, km
//
//   EF_Load_Unload_Operations (0x0529): a two-byte newest index, then
//   noOfLoadUnloadRecords CardLoadUnloadRecord (20 bytes):
//     0  4  timeStamp, TimeReal
//     4  1  operationType (1 load, 2 unload, 3 simultaneous)
//     5 12  gnssPlaceAuthRecord
//    17  3  vehicleOdometerValue, km
//
//   EF_Load_Type_Entries (0x0530): a two-byte newest index, then
//   noOfLoadTypeEntryRecords CardLoadTypeEntryRecord (5 bytes):
//     0  4  timeStamp, TimeReal
//     4  1  loadTypeEntered (0 not defined, 1 passengers, 2 goods)
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"
#include "records/g2_places.h"
#include "records/g2_table.h"

namespace velomir::records {

namespace border_crossing_record {
inline constexpr Field countryLeft{0, 1};
inline constexpr Field countryEntered{1, 1};
inline constexpr Field gnssPlaceAuthRecord{2, 12};
inline constexpr Field vehicleOdometerValue{14, 3};
inline constexpr std::size_t kSize = 17;
}  // namespace border_crossing_record

struct CardBorderCrossingRecord {
  uint8_t countryLeft = 0;
  uint8_t countryEntered = 0;
  GNSSPlaceRecord gnssPlaceAuthRecord;
  uint32_t vehicleOdometerValue = 0;
};
CardBorderCrossingRecord DecodeBorderCrossingRecord(Bytes record);
G2Table<CardBorderCrossingRecord> ReadBorderCrossings(Bytes file, int noOfBorderCrossingRecords);

namespace load_unload_record {
inline constexpr Field timeStamp{0, 4};
inline constexpr Field operationType{4, 1};
inline constexpr Field gnssPlaceAuthRecord{5, 12};
inline constexpr Field vehicleOdometerValue{17, 3};
inline constexpr std::size_t kSize = 20;
}  // namespace load_unload_record

struct CardLoadUnloadRecord {
  uint32_t timeStamp = 0;
  uint8_t operationType = 0;
  GNSSPlaceRecord gnssPlaceAuthRecord;
  uint32_t vehicleOdometerValue = 0;
};
CardLoadUnloadRecord DecodeLoadUnloadRecord(Bytes record);
G2Table<CardLoadUnloadRecord> ReadLoadUnloadOperations(Bytes file, int noOfLoadUnloadRecords);

namespace load_type_entry_record {
inline constexpr Field timeStamp{0, 4};
inline constexpr Field loadTypeEntered{4, 1};
inline constexpr std::size_t kSize = 5;
}  // namespace load_type_entry_record

struct CardLoadTypeEntryRecord {
  uint32_t timeStamp = 0;
  uint8_t loadTypeEntered = 0;
};
CardLoadTypeEntryRecord DecodeLoadTypeEntryRecord(Bytes record);
G2Table<CardLoadTypeEntryRecord> ReadLoadTypeEntries(Bytes file, int noOfLoadTypeEntryRecords);

}  // namespace velomir::records
