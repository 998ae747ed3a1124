/*
 * Decodes GNSS positions and the tables that hold them. Coordinates come out of three-byte fields
 * as signed values that Known checks later. GNSSPlaceRecord is the shared block that the place,
 * accumulated-driving, border and load records embed, and the two authentication files reuse one
 * five-byte reader.
 */
#include "records/g2_places.h"

#include <cstdlib>

namespace velomir::records {

namespace {

// The 24-bit two's complement of a coordinate.
int32_t SignedCoordinate(uint32_t raw) {
  // Bit 23 set means negative: 0xFFFFFF gives 16777215 − 16777216 = −1, and 0x800000 gives
  // −8388608.
  return (raw & 0x800000u) != 0 ? static_cast<int32_t>(raw) - 0x1000000 : static_cast<int32_t>(raw);
}

// ±DDMM.M × 10 with at most `degrees` degrees and minutes below 60.
bool InRange(int32_t value, int32_t degrees) {
  // The value is degrees × 1000 plus minutes × 10, so 52305 is 52 degrees, 30.5 minutes. The
  // degree limit itself passes only with zero minutes: with a limit of 90, the value 90000 passes
  // and 90001 fails.
  const int32_t magnitude = std::abs(value);
  return magnitude / 1000 <= degrees && magnitude % 1000 < 600 &&
         (magnitude / 1000 < degrees || magnitude % 1000 == 0);
}

}  // namespace

bool GeoCoordinates::Known() const { return InRange(latitude, 90) && InRange(longitude, 180); }

GeoCoordinates DecodeGeoCoordinates(Bytes bytes) {
  namespace f = geo_coordinates;
  return {SignedCoordinate(Read24(bytes, f::latitude)),
          SignedCoordinate(Read24(bytes, f::longitude))};
}

GNSSPlaceRecord DecodeGNSSPlaceRecord(Bytes record) {
  namespace f = gnss_place_record;
  GNSSPlaceRecord r;
  r.timeStamp = Read32(record, f::timeStamp);
  r.gnssAccuracy = Read8(record, f::gnssAccuracy);
  r.geoCoordinates = DecodeGeoCoordinates(Slice(record, f::geoCoordinates));
  return r;
}

GNSSPlaceRecord DecodeGNSSPlaceAuthRecord(Bytes record) {
  // DecodeGNSSPlaceRecord leaves authenticationStatus at 0. It is read from byte 11 here, so the
  // record must be the 12-byte form.
  GNSSPlaceRecord r = DecodeGNSSPlaceRecord(record);
  r.authenticationStatus = Read8(record, gnss_place_record::authenticationStatus);
  return r;
}

G2PlaceRecord DecodeG2PlaceRecord(Bytes record) {
  // DecodePlaceRecord gets the whole 21-byte record; the GNSS part is the 11-byte slice from
  // offset 10.
  return {DecodePlaceRecord(record),
          DecodeGNSSPlaceRecord(Slice(record, g2_place_record::entryGNSSPlaceRecord))};
}

G2Table<G2PlaceRecord> ReadG2Places(Bytes file, int noOfCardPlaceRecords) {
  return ReadG2Table<G2PlaceRecord>(file, noOfCardPlaceRecords, g2_place_record::kSize,
                                    DecodeG2PlaceRecord);
}

GNSSAccumulatedDrivingRecord DecodeGNSSAccumulatedDrivingRecord(Bytes record) {
  namespace f = gnss_accumulated_driving_record;
  return {Read32(record, f::timeStamp), DecodeGNSSPlaceRecord(Slice(record, f::gnssPlaceRecord)),
          Read24(record, f::vehicleOdometerValue)};
}

G2Table<GNSSAccumulatedDrivingRecord> ReadGNSSAccumulatedDriving(Bytes file,
                                                                 int noOfGNSSADRecords) {
  return ReadG2Table<GNSSAccumulatedDrivingRecord>(file, noOfGNSSADRecords,
                                                   gnss_accumulated_driving_record::kSize,
                                                   DecodeGNSSAccumulatedDrivingRecord);
}

AuthStatusRecord DecodeAuthStatusRecord(Bytes record) {
  namespace f = auth_status_record;
  return {Read32(record, f::time), Read8(record, f::authenticationStatus)};
}

G2Table<AuthStatusRecord> ReadAuthStatuses(Bytes file, int count) {
  // Serves both authentication files; count is the count of the table each one accompanies.
  return ReadG2Table<AuthStatusRecord>(file, count, auth_status_record::kSize,
                                       DecodeAuthStatusRecord);
}

}  // namespace velomir::records
