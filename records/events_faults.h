// EF_Events_Data (0x0502) and EF_Faults_Data (0x0503): blocks of records,
// one block per event or fault type, each of noOfEventsPerType (or
// noOfFaultsPerType) 24-byte records; record k of block b starts at
// (b × perType + k) × 24. A record of type 0 is empty.
//
//   CardEventRecord / CardFaultRecord (24 bytes):
//     0  1  type (EventFaultType)
//     1  4  begin time, TimeReal
//     5  4  end time, TimeReal
//     9  1  registration nation of the vehicle, NationNumeric
//    10  1  code page of the registration number
//    11 13  registration number
#pragma once

#include <cstdint>
#include <vector>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace event_record {
inline constexpr Field eventType{0, 1};
inline constexpr Field eventBeginTime{1, 4};
inline constexpr Field eventEndTime{5, 4};
inline constexpr Field vehicleRegistrationNation{9, 1};
inline constexpr Field vehicleRegistrationNumber{11, 13};
inline constexpr std::size_t kSize = 24;
}  // namespace event_record

inline constexpr int kEventTypeBlocks = 6;
inline constexpr int kFaultTypeBlocks = 2;

struct CardEventRecord {
  uint8_t eventType = 0;
  uint32_t eventBeginTime = 0;
  uint32_t eventEndTime = 0;
  uint8_t vehicleRegistrationNation = 0;
  Bytes vehicleRegistrationNumber;
};
CardEventRecord DecodeEventRecord(Bytes record);

// Every record of the file in file order, block by block, empty ones
// included. A count per type larger than the file holds is cut to what it
// holds, so every record lies inside the slot.
std::vector<CardEventRecord> ReadEventRecords(Bytes file, int blocks, int perType);

}  // namespace velomir::records
