// The positions the second-generation application records, and the files
// that hold them:
//
//   GeoCoordinates (6 bytes): latitude, then longitude, each 3 bytes, a
//     signed (two's complement) number of tenths of a minute written as
//     ±DDMM.M × 10 (±DDDMM.M × 10 for the longitude); north and east
//     positive. A value outside the range of a position means unknown.
//   GNSSPlaceRecord (11 bytes):
//     0  4  timeStamp, TimeReal
//     4  1  gnssAccuracy
//     5  6  geoCoordinates
//   GNSSPlaceAuthRecord (12 bytes): a GNSSPlaceRecord, then
//    11  1  authenticationStatus
//
//   EF_Places (0x0506): a two-byte newest index, then noOfCardPlaceRecords
//   PlaceRecord (21 bytes): the 10 bytes of the first generation's place
//   record, then
//    10 11  entryGNSSPlaceRecord
//   EF_GNSS_Places (0x0524): a two-byte newest index, then noOfGNSSADRecords
//   GNSSAccumulatedDrivingRecord (18 bytes):
//     0  4  timeStamp, TimeReal
//     4 11  gnssPlaceRecord
//    15  3  vehicleOdometerValue, km
//   EF_Places_Authentication (0x0526, one per place record) and
//   EF_GNSS_Places_Authentication (0x0527, one per accumulated-driving
//   record), version 2: a two-byte newest index, then 5-byte records:
//     0  4  time (entryTime or timeStamp), TimeReal
//     4  1  authenticationStatus
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"
#include "records/g2_table.h"
#include "records/places.h"

namespace velomir::records {

namespace geo_coordinates {
inline constexpr Field latitude{0, 3};
inline constexpr Field longitude{3, 3};
inline constexpr std::size_t kSize = 6;
}  // namespace geo_coordinates

struct GeoCoordinates {
  int32_t latitude = 0;   // ±DDMM.M × 10
  int32_t longitude = 0;  // ±DDDMM.M × 10
  // Both in the range of a position, with minutes below 60.
  bool Known() const;
};
GeoCoordinates DecodeGeoCoordinates(Bytes bytes);

namespace gnss_place_record {
inline constexpr Field timeStamp{0, 4};
inline constexpr Field gnssAccuracy{4, 1};
inline constexpr Field geoCoordinates{5, 6};
inline constexpr Field authenticationStatus{11, 1};  // GNSSPlaceAuthRecord only
inline constexpr std::size_t kSize = 11;
inline constexpr std::size_t kAuthSize = 12;
}  // namespace gnss_place_record

struct GNSSPlaceRecord {
  uint32_t timeStamp = 0;
  uint8_t gnssAccuracy = 0;
  GeoCoordinates geoCoordinates;
  uint8_t authenticationStatus = 0;  // of a GNSSPlaceAuthRecord
};
GNSSPlaceRecord DecodeGNSSPlaceRecord(Bytes record);
GNSSPlaceRecord DecodeGNSSPlaceAuthRecord(Bytes record);

namespace g2_place_record {
inline constexpr Field entryGNSSPlaceRecord{10, 11};
inline constexpr std::size_t kSize = 21;
}  // namespace g2_place_record

struct G2PlaceRecord {
  PlaceRecord place;  // the fields of the first generation
  GNSSPlaceRecord entryGNSSPlaceRecord;
};
G2PlaceRecord DecodeG2PlaceRecord(Bytes record);
G2Table<G2PlaceRecord> ReadG2Places(Bytes file, int noOfCardPlaceRecords);

namespace gnss_accumulated_driving_record {
inline constexpr Field timeStamp{0, 4};
inline constexpr Field gnssPlaceRecord{4, 11};
inline constexpr Field vehicleOdometerValue{15, 3};
inline constexpr std::size_t kSize = 18;
}  // namespace gnss_accumulated_driving_record

struct GNSSAccumulatedDrivingRecord {
  uint32_t timeStamp = 0;
  GNSSPlaceRecord gnssPlaceRecord;
  uint32_t vehicleOdometerValue = 0;
};
GNSSAccumulatedDrivingRecord DecodeGNSSAccumulatedDrivingRecord(Bytes record);
G2Table<GNSSAccumulatedDrivingRecord> ReadGNSSAccumulatedDriving(Bytes file, int noOfGNSSADRecords);

namespace auth_status_record {
inline constexpr Field time{0, 4};
inline constexpr Field authenticationStatus{4, 1};
inline constexpr std::size_t kSize = 5;
}  // namespace auth_status_record

struct AuthStatusRecord {
  uint32_t time = 0;
  uint8_t authenticationStatus = 0;  // 0 not authenticated, 1 authenticated
};
AuthStatusRecord DecodeAuthStatusRecord(Bytes record);
G2Table<AuthStatusRecord> ReadAuthStatuses(Bytes file, int count);

}  // namespace velomir::records
