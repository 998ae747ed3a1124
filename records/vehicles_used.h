// EF_Vehicle_Used (0x0505): the index of the newest record, then a cyclic
// table of noOfCardVehicleRecords 31-byte records. A record whose first use
// is zero is empty.
//
//   CardVehicleRecord (31 bytes):
//     0  3  vehicleOdometerBegin, km
//     3  3  vehicleOdometerEnd, km
//     6  4  vehicleFirstUse, TimeReal
//    10  4  vehicleLastUse, TimeReal
//    14  1  registration nation, NationNumeric
//    15  1  code page of the registration number
//    16 13  registration number
//    29  2  vuDataBlockCounter, BCD
#pragma once

#include <cstdint>
#include <vector>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace vehicles_file {
inline constexpr Field vehiclePointerNewestRecord{0, 2};
inline constexpr std::size_t kHeadSize = 2;
}  // namespace vehicles_file

namespace vehicle_record {
inline constexpr Field vehicleOdometerBegin{0, 3};
inline constexpr Field vehicleOdometerEnd{3, 3};
inline constexpr Field vehicleFirstUse{6, 4};
inline constexpr Field vehicleLastUse{10, 4};
inline constexpr Field vehicleRegistrationNation{14, 1};
inline constexpr Field vehicleRegistrationNumber{16, 13};
inline constexpr Field vuDataBlockCounter{29, 2};
inline constexpr std::size_t kSize = 31;
}  // namespace vehicle_record

// The end of a vehicle's use that a card holds while the vehicle is still in
// use: every bit set, in vehicleLastUse (TimeReal) and vehicleOdometerEnd
// (OdometerShort, three bytes).
inline constexpr uint32_t kStillInUseTime = 0xFFFFFFFF;
inline constexpr uint32_t kStillInUseOdometer = 0xFFFFFF;

struct CardVehicleRecord {
  uint32_t vehicleOdometerBegin = 0;
  uint32_t vehicleOdometerEnd = 0;
  uint32_t vehicleFirstUse = 0;
  uint32_t vehicleLastUse = 0;
  uint8_t vehicleRegistrationNation = 0;
  Bytes vehicleRegistrationNumber;
  uint16_t vuDataBlockCounter = 0;
};
CardVehicleRecord DecodeVehicleRecord(Bytes record);

struct CardVehiclesUsed {
  uint16_t vehiclePointerNewestRecord = 0;
  // Index 0 first; the card's count cut to what the slot holds.
  std::vector<CardVehicleRecord> records;
};
CardVehiclesUsed ReadVehiclesUsed(Bytes file, uint16_t noOfCardVehicleRecords);

}  // namespace velomir::records
