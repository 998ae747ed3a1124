/*
 * Builds the byte images of the second-generation driver-card files from plain record structs. The
 * two identification files are filled field by field at offset 0. Each table file goes through
 * TableFile, which sizes the file for a fixed number of records behind a newest-record index and
 * hands each record and its offset to a per-file lambda. Positions go through PutGnssPlace and
 * PutCoordinates, so every record type that embeds a place shares one encoding, with the
 * authentication status byte only where the caller passes true.
 */
#include "sim/g2_card_builders.h"

#include "records/g2_application_identification.h"
#include "records/g2_operations.h"
#include "records/g2_places.h"
#include "records/g2_table.h"
#include "records/g2_vehicles.h"
#include "records/specific_conditions.h"

namespace velomir::sim {

namespace {

// A table file of `recordCount` records of `recordSize` bytes behind the
// index; `put` writes record i at its offset.
template <typename Record, typename PutRecord>
FileBytes TableFile(uint16_t newest, const std::vector<Record>& records, std::size_t recordCount,
                    std::size_t recordSize, PutRecord put) {
  namespace f = records::g2_table;
  // The size depends on recordCount alone, not on how many records are given. For example, 200
  // vehicle records of 48 bytes take 9600 bytes after the head. Slots with no record stay as
  // constructed.
  FileBytes file(f::kHeadSize + recordCount * recordSize);
  Put(file, 0, f::pointerNewestRecord, newest);
  // Records past recordCount are ignored, so a longer vector is cut rather than overflowing.
  // Record i lands at head + i × recordSize, so record 3 of 48-byte records sits 144 bytes after
  // the head.
  for (std::size_t i = 0; i < records.size() && i < recordCount; ++i) {
    put(file, f::kHeadSize + i * recordSize, records[i]);
  }
  return file;
}

// GeoCoordinates: each coordinate in two's complement over its field.
void PutCoordinates(FileBytes& file, std::size_t at, const GnssPlace& p) {
  namespace f = records::geo_coordinates;
  // The cast and mask keep the low 24 bits of the two's complement value. For example, a latitude
  // of -1 becomes 0xFFFFFF, and 5 stays 0x000005.
  Put(file, at, f::latitude, static_cast<uint32_t>(p.latitude) & 0xFFFFFF);
  Put(file, at, f::longitude, static_cast<uint32_t>(p.longitude) & 0xFFFFFF);
}

// A GNSSPlaceRecord, with the status byte of a GNSSPlaceAuthRecord when
// asked.
void PutGnssPlace(FileBytes& file, std::size_t at, const GnssPlace& p, bool withStatus) {
  namespace f = records::gnss_place_record;
  Put(file, at, f::timeStamp, p.time);
  Put(file, at, f::gnssAccuracy, p.accuracy);
  // The coordinates are written relative to the start of the place record, so the same code serves
  // a place nested at any offset.
  PutCoordinates(file, at + f::geoCoordinates.offset, p);
  // Only border-crossing and load/unload records pass true; elsewhere `authenticated` is never
  // written.
  if (withStatus) Put(file, at, f::authenticationStatus, p.authenticated);
}

}  // namespace

FileBytes G2ApplicationIdentification(const G2ApplicationCounts& c) {
  namespace f = records::g2_application_identification;
  FileBytes file(f::kDriverSize);
  // The card type is fixed to a driver card whatever the counts hold; every other field is copied
  // from `c`.
  Put(file, 0, f::typeOfTachographCardId, kCardDriver);
  Put(file, 0, f::cardStructureVersion, c.structureVersion);
  Put(file, 0, f::noOfEventsPerType, c.eventsPerType);
  Put(file, 0, f::noOfFaultsPerType, c.faultsPerType);
  Put(file, 0, f::activityStructureLength, c.activityStructureLength);
  Put(file, 0, f::noOfCardVehicleRecords, c.vehicleRecords);
  Put(file, 0, f::noOfCardPlaceRecords, c.placeRecords);
  Put(file, 0, f::noOfGNSSADRecords, c.gnssRecords);
  Put(file, 0, f::noOfSpecificConditionRecords, c.conditionRecords);
  Put(file, 0, f::noOfCardVehicleUnitRecords, c.vehicleUnitRecords);
  return file;
}

FileBytes G2ApplicationIdentificationV2(const G2Version2Counts& c) {
  namespace f = records::g2_application_identification_v2;
  FileBytes file(f::kSize);
  // The stored length counts the bytes after the length field itself. With the 10-byte file and a
  // field ending at byte 2, it would be 8.
  Put(file, 0, f::lengthOfFollowingData, f::kSize - f::lengthOfFollowingData.End());
  Put(file, 0, f::noOfBorderCrossingRecords, c.borderCrossingRecords);
  Put(file, 0, f::noOfLoadUnloadRecords, c.loadUnloadRecords);
  Put(file, 0, f::noOfLoadTypeEntryRecords, c.loadTypeEntryRecords);
  Put(file, 0, f::vuConfigurationLengthRange, c.vuConfigurationLength);
  return file;
}

FileBytes G2VehiclesFile(uint16_t newest, const std::vector<G2VehicleRecord>& records,
                         std::size_t recordCount) {
  namespace f = records::g2_vehicle_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const G2VehicleRecord& r) {
                     PutVehicleRecord(file, at, r.vehicle);
                     // The VIN is written after the first-generation fields and padded with blanks
                     // to its field width.
                     PutText(file, at, f::vehicleIdentificationNumber, r.vin, ' ');
                   });
}

FileBytes G2PlacesFile(uint16_t newest, const std::vector<G2PlaceRecord>& records,
                       std::size_t recordCount) {
  namespace f = records::g2_place_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const G2PlaceRecord& r) {
                     PutPlaceRecord(file, at, r.place);
                     // The position sits inside the place record at the entryGNSSPlaceRecord
                     // offset, without a status byte.
                     PutGnssPlace(file, at + f::entryGNSSPlaceRecord.offset, r.gnss, false);
                   });
}

FileBytes VehicleUnitsFile(uint16_t newest, const std::vector<VehicleUnitRecord>& records,
                           std::size_t recordCount) {
  namespace f = records::vehicle_unit_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const VehicleUnitRecord& r) {
                     Put(file, at, f::timeStamp, r.time);
                     Put(file, at, f::manufacturerCode, r.manufacturerCode);
                     Put(file, at, f::deviceID, r.deviceId);
                     PutText(file, at, f::vuSoftwareVersion, r.softwareVersion, ' ');
                   });
}

FileBytes GnssPlacesFile(uint16_t newest, const std::vector<GnssDrivingRecord>& records,
                         std::size_t recordCount) {
  namespace f = records::gnss_accumulated_driving_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const GnssDrivingRecord& r) {
                     // The record's own time stamp and the nested place's time stamp both come
                     // from r.gnss.time, so they always agree.
                     Put(file, at, f::timeStamp, r.gnss.time);
                     PutGnssPlace(file, at + f::gnssPlaceRecord.offset, r.gnss, false);
                     Put(file, at, f::vehicleOdometerValue, r.odometer);
                   });
}

FileBytes AuthenticationFile(uint16_t newest, const std::vector<GnssPlace>& places,
                             std::size_t recordCount) {
  namespace f = records::auth_status_record;
  return TableFile(newest, places, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const GnssPlace& p) {
                     Put(file, at, f::time, p.time);
                     // Only the time and the status are stored; the rest of each GnssPlace is
                     // ignored.
                     Put(file, at, f::authenticationStatus, p.authenticated);
                   });
}

FileBytes G2ConditionsFile(uint16_t newest, const std::vector<ConditionRecord>& records,
                           std::size_t recordCount) {
  // PutConditionRecord is passed as the per-record writer directly, so it must take the file, the
  // offset and one ConditionRecord.
  return TableFile(newest, records, recordCount, records::specific_condition_record::kSize,
                   PutConditionRecord);
}

FileBytes BorderCrossingsFile(uint16_t newest, const std::vector<BorderCrossingRecord>& records,
                              std::size_t recordCount) {
  namespace f = records::border_crossing_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const BorderCrossingRecord& r) {
                     Put(file, at, f::countryLeft, r.countryLeft);
                     Put(file, at, f::countryEntered, r.countryEntered);
                     // Border crossings store the place with its authentication status, unlike the
                     // plain GNSS and place records.
                     PutGnssPlace(file, at + f::gnssPlaceAuthRecord.offset, r.gnss, true);
                     Put(file, at, f::vehicleOdometerValue, r.odometer);
                   });
}

FileBytes LoadUnloadFile(uint16_t newest, const std::vector<LoadUnloadRecord>& records,
                         std::size_t recordCount) {
  namespace f = records::load_unload_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const LoadUnloadRecord& r) {
                     // As in the GNSS driving records, the record's time stamp repeats the place's
                     // time.
                     Put(file, at, f::timeStamp, r.gnss.time);
                     Put(file, at, f::operationType, r.operationType);
                     PutGnssPlace(file, at + f::gnssPlaceAuthRecord.offset, r.gnss, true);
                     Put(file, at, f::vehicleOdometerValue, r.odometer);
                   });
}

FileBytes LoadTypeEntriesFile(uint16_t newest, const std::vector<LoadTypeEntry>& records,
                              std::size_t recordCount) {
  namespace f = records::load_type_entry_record;
  return TableFile(newest, records, recordCount, f::kSize,
                   [](FileBytes& file, std::size_t at, const LoadTypeEntry& r) {
                     Put(file, at, f::timeStamp, r.time);
                     Put(file, at, f::loadTypeEntered, r.loadType);
                   });
}

}  // namespace velomir::sim
