// The vehicles and vehicle units of the second-generation application.
//
//   EF_Vehicles_Used (0x0505): a two-byte newest index, then
//   noOfCardVehicleRecords CardVehicleRecord (48 bytes): the 31 bytes of
//   the first generation's vehicle record, then
//    31 17  vehicleIdentificationNumber (VIN)
//
//   EF_VehicleUnits_Used (0x0523): a two-byte newest index, then
//   noOfCardVehicleUnitRecords CardVehicleUnitRecord (10 bytes):
//     0  4  timeStamp, TimeReal (when the card was inserted)
//     4  1  manufacturerCode
//     5  1  deviceID
//     6  4  vuSoftwareVersion, IA5 text
//   A record whose time is zero is empty.
//
//   EF_Specific_Conditions (0x0522): a two-byte newest index, then
//   noOfSpecificConditionRecords of the 5-byte SpecificConditionRecord.
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"
#include "records/g2_table.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"

namespace velomir::records {

namespace g2_vehicle_record {
inline constexpr Field vehicleIdentificationNumber{31, 17};
inline constexpr std::size_t kSize = 48;
}  // namespace g2_vehicle_record

struct G2VehicleRecord {
  CardVehicleRecord vehicle;  // the fields of the first generation
  Bytes vehicleIdentificationNumber;
};
G2VehicleRecord DecodeG2VehicleRecord(Bytes record);
G2Table<G2VehicleRecord> ReadG2VehiclesUsed(Bytes file, int noOfCardVehicleRecords);

namespace vehicle_unit_record {
inline constexpr Field timeStamp{0, 4};
inline constexpr Field manufacturerCode{4, 1};
inline constexpr Field deviceID{5, 1};
inline constexpr Field vuSoftwareVersion{6, 4};
inline constexpr std::size_t kSize = 10;
}  // namespace vehicle_unit_record

struct CardVehicleUnitRecord {
  uint32_t timeStamp = 0;
  uint8_t manufacturerCode = 0;
  uint8_t deviceID = 0;
  Bytes vuSoftwareVersion;
};
CardVehicleUnitRecord DecodeVehicleUnitRecord(Bytes record);
G2Table<CardVehicleUnitRecord> ReadVehicleUnitsUsed(Bytes file, int noOfCardVehicleUnitRecords);

G2Table<SpecificConditionRecord> ReadG2SpecificConditions(Bytes file,
                                                          int noOfSpecificConditionRecords);

}  // namespace velomir::records
