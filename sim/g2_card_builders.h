// Builders of the files of the second-generation application of a driver
// card (DF Tachograph_G2): each turns structured records into the bytes the
// card stores. Every write outside the file being built is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/card_builders.h"

namespace velomir::sim {

// EF_Application_Identification of the application (17 bytes).
struct G2ApplicationCounts {
  uint16_t structureVersion = 0x0101;  // version 2
  uint8_t eventsPerType = 12;
  uint8_t faultsPerType = 24;
  uint16_t activityStructureLength = 13776;
  uint16_t vehicleRecords = 200;
  uint16_t placeRecords = 112;
  uint16_t gnssRecords = 336;
  uint16_t conditionRecords = 112;
  uint16_t vehicleUnitRecords = 200;
};
FileBytes G2ApplicationIdentification(const G2ApplicationCounts& counts);

// EF_Application_Identification_V2 (10 bytes).
struct G2Version2Counts {
  uint16_t borderCrossingRecords = 1120;
  uint16_t loadUnloadRecords = 1624;
  uint16_t loadTypeEntryRecords = 336;
  uint16_t vuConfigurationLength = 3072;
};
FileBytes G2ApplicationIdentificationV2(const G2Version2Counts& counts);

// A position: ±DDMM.M × 10 for each coordinate, as the card stores it.
struct GnssPlace {
  uint32_t time = 0;
  uint8_t accuracy = 0;
  int32_t latitude = 0;
  int32_t longitude = 0;
  uint8_t authenticated = 0;  // written only where the record has a status
};

// A CardVehicleRecord (48 bytes): the first generation's record and the VIN.
struct G2VehicleRecord {
  VehicleRecord vehicle;
  std::string vin;  // 17 characters
};
FileBytes G2VehiclesFile(uint16_t newest, const std::vector<G2VehicleRecord>& records,
                         std::size_t recordCount = 200);

// A PlaceRecord (21 bytes): the first generation's record and its position.
struct G2PlaceRecord {
  PlaceRecord place;
  GnssPlace gnss;
};
FileBytes G2PlacesFile(uint16_t newest, const std::vector<G2PlaceRecord>& records,
                       std::size_t recordCount = 112);

// A CardVehicleUnitRecord (10 bytes).
struct VehicleUnitRecord {
  uint32_t time = 0;
  uint8_t manufacturerCode = 0;
  uint8_t deviceId = 0;
  std::string softwareVersion;  // 4 characters
};
FileBytes VehicleUnitsFile(uint16_t newest, const std::vector<VehicleUnitRecord>& records,
                           std::size_t recordCount = 200);

// A GNSSAccumulatedDrivingRecord (18 bytes).
struct GnssDrivingRecord {
  GnssPlace gnss;  // its time is the record's time stamp too
  uint32_t odometer = 0;
};
FileBytes GnssPlacesFile(uint16_t newest, const std::vector<GnssDrivingRecord>& records,
                         std::size_t recordCount = 336);

// EF_Places_Authentication or EF_GNSS_Places_Authentication: the time and
// the authentication status of each position of `places`.
FileBytes AuthenticationFile(uint16_t newest, const std::vector<GnssPlace>& places,
                             std::size_t recordCount);

// The specific conditions behind a newest-record index (112 records).
FileBytes G2ConditionsFile(uint16_t newest, const std::vector<ConditionRecord>& records,
                           std::size_t recordCount = 112);

// A CardBorderCrossingRecord (17 bytes).
struct BorderCrossingRecord {
  uint8_t countryLeft = 0;
  uint8_t countryEntered = 0;
  GnssPlace gnss;
  uint32_t odometer = 0;
};
FileBytes BorderCrossingsFile(uint16_t newest, const std::vector<BorderCrossingRecord>& records,
                              std::size_t recordCount = 1120);

// A CardLoadUnloadRecord (20 bytes).
struct LoadUnloadRecord {
  uint8_t operationType = 0;  // 1 load, 2 unload, 3 both
  GnssPlace gnss;             // its time is the record's time stamp too
  uint32_t odometer = 0;
};
FileBytes LoadUnloadFile(uint16_t newest, const std::vector<LoadUnloadRecord>& records,
                         std::size_t recordCount = 1624);

// A CardLoadTypeEntryRecord (5 bytes).
struct LoadTypeEntry {
  uint32_t time = 0;
  uint8_t loadType = 0;  // 0 not defined, 1 passengers, 2 goods
};
FileBytes LoadTypeEntriesFile(uint16_t newest, const std::vector<LoadTypeEntry>& records,
                              std::size_t recordCount = 336);

}  // namespace velomir::sim
