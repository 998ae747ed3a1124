#include "sim/g2_card_builders.h"

namespace velomir::sim {

namespace {

constexpr std::size_t kHead = 2;  // the newest-record index

// A table file of `recordCount` records of `recordSize` bytes behind the
// index; `put` writes record i at its offset.
template <typename Record, typename Put>
FileBytes TableFile(uint16_t newest, const std::vector<Record>& records, std::size_t recordCount,
                    std::size_t recordSize, Put put) {
  FileBytes file(kHead + recordCount * recordSize);
  PutU16(file, 0, newest);
  for (std::size_t i = 0; i < records.size() && i < recordCount; ++i) {
    put(file, kHead + i * recordSize, records[i]);
  }
  return file;
}

void PutCoordinate(FileBytes& file, std::size_t at, int32_t value) {
  PutU24(file, at, static_cast<uint32_t>(value) & 0xFFFFFF);
}

// A GNSSPlaceRecord (11 bytes), with the status byte of a
// GNSSPlaceAuthRecord when asked.
void PutGnssPlace(FileBytes& file, std::size_t at, const GnssPlace& p, bool withStatus) {
  PutU32(file, at, p.time);
  PutU8(file, at + 4, p.accuracy);
  PutCoordinate(file, at + 5, p.latitude);
  PutCoordinate(file, at + 8, p.longitude);
  if (withStatus) PutU8(file, at + 11, p.authenticated);
}

void PutVehicle(FileBytes& file, std::size_t at, const VehicleRecord& v) {
  PutU24(file, at, v.odometerBegin);
  PutU24(file, at + 3, v.odometerEnd);
  PutU32(file, at + 6, v.firstUse);
  PutU32(file, at + 10, v.lastUse);
  PutU8(file, at + 14, v.nation);
  PutU8(file, at + 15, 1);
  PutText(file, at + 16, 13, v.registration, ' ');
  PutU16(file, at + 29, v.blockCounter);
}

}  // namespace

FileBytes G2ApplicationIdentification(const G2ApplicationCounts& c) {
  FileBytes file(17);
  PutU8(file, 0, kCardDriver);
  PutU16(file, 1, c.structureVersion);
  PutU8(file, 3, c.eventsPerType);
  PutU8(file, 4, c.faultsPerType);
  PutU16(file, 5, c.activityStructureLength);
  PutU16(file, 7, c.vehicleRecords);
  PutU16(file, 9, c.placeRecords);
  PutU16(file, 11, c.gnssRecords);
  PutU16(file, 13, c.conditionRecords);
  PutU16(file, 15, c.vehicleUnitRecords);
  return file;
}

FileBytes G2ApplicationIdentificationV2(const G2Version2Counts& c) {
  FileBytes file(10);
  PutU16(file, 0, 8);  // the length of the data that follows
  PutU16(file, 2, c.borderCrossingRecords);
  PutU16(file, 4, c.loadUnloadRecords);
  PutU16(file, 6, c.loadTypeEntryRecords);
  PutU16(file, 8, c.vuConfigurationLength);
  return file;
}

FileBytes G2VehiclesFile(uint16_t newest, const std::vector<G2VehicleRecord>& records,
                         std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 48,
                   [](FileBytes& file, std::size_t at, const G2VehicleRecord& r) {
                     PutVehicle(file, at, r.vehicle);
                     PutText(file, at + 31, 17, r.vin, ' ');
                   });
}

FileBytes G2PlacesFile(uint16_t newest, const std::vector<G2PlaceRecord>& records,
                       std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 21,
                   [](FileBytes& file, std::size_t at, const G2PlaceRecord& r) {
                     PutU32(file, at, r.place.time);
                     PutU8(file, at + 4, r.place.entryType);
                     PutU8(file, at + 5, r.place.country);
                     PutU8(file, at + 6, r.place.region);
                     PutU24(file, at + 7, r.place.odometer);
                     PutGnssPlace(file, at + 10, r.gnss, false);
                   });
}

FileBytes VehicleUnitsFile(uint16_t newest, const std::vector<VehicleUnitRecord>& records,
                           std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 10,
                   [](FileBytes& file, std::size_t at, const VehicleUnitRecord& r) {
                     PutU32(file, at, r.time);
                     PutU8(file, at + 4, r.manufacturerCode);
                     PutU8(file, at + 5, r.deviceId);
                     PutText(file, at + 6, 4, r.softwareVersion, ' ');
                   });
}

FileBytes GnssPlacesFile(uint16_t newest, const std::vector<GnssDrivingRecord>& records,
                         std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 18,
                   [](FileBytes& file, std::size_t at, const GnssDrivingRecord& r) {
                     PutU32(file, at, r.gnss.time);
                     PutGnssPlace(file, at + 4, r.gnss, false);
                     PutU24(file, at + 15, r.odometer);
                   });
}

FileBytes AuthenticationFile(uint16_t newest, const std::vector<GnssPlace>& places,
                             std::size_t recordCount) {
  return TableFile(newest, places, recordCount, 5,
                   [](FileBytes& file, std::size_t at, const GnssPlace& p) {
                     PutU32(file, at, p.time);
                     PutU8(file, at + 4, p.authenticated);
                   });
}

FileBytes G2ConditionsFile(uint16_t newest, const std::vector<ConditionRecord>& records,
                           std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 5,
                   [](FileBytes& file, std::size_t at, const ConditionRecord& r) {
                     PutU32(file, at, r.time);
                     PutU8(file, at + 4, r.type);
                   });
}

FileBytes BorderCrossingsFile(uint16_t newest, const std::vector<BorderCrossingRecord>& records,
                              std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 17,
                   [](FileBytes& file, std::size_t at, const BorderCrossingRecord& r) {
                     PutU8(file, at, r.countryLeft);
                     PutU8(file, at + 1, r.countryEntered);
                     PutGnssPlace(file, at + 2, r.gnss, true);
                     PutU24(file, at + 14, r.odometer);
                   });
}

FileBytes LoadUnloadFile(uint16_t newest, const std::vector<LoadUnloadRecord>& records,
                         std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 20,
                   [](FileBytes& file, std::size_t at, const LoadUnloadRecord& r) {
                     PutU32(file, at, r.gnss.time);
                     PutU8(file, at + 4, r.operationType);
                     PutGnssPlace(file, at + 5, r.gnss, true);
                     PutU24(file, at + 17, r.odometer);
                   });
}

FileBytes LoadTypeEntriesFile(uint16_t newest, const std::vector<LoadTypeEntry>& records,
                              std::size_t recordCount) {
  return TableFile(newest, records, recordCount, 5,
                   [](FileBytes& file, std::size_t at, const LoadTypeEntry& r) {
                     PutU32(file, at, r.time);
                     PutU8(file, at + 4, r.loadType);
                   });
}

}  // namespace velomir::sim
