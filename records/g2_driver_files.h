// The files of the second-generation application of a driver card that
// keep the first generation's record layouts, and what the second
// generation adds to their values (Annex 1C as amended by Reg. (EU)
// 2021/1228):
//
//   EF_Events_Data (0x0502): kG2EventTypeBlocks (11) blocks of
//   noOfEventsPerType CardEventRecord (24 bytes, records/events_faults.h).
//   EF_Faults_Data (0x0503): kG2FaultTypeBlocks (2) blocks of
//   noOfFaultsPerType CardFaultRecord.
//   EF_Driver_Activity_Data (0x0504): the cyclic area of
//   records/activity_area.h, activityStructureLength of this application.
//   EF_Identification (0x0520), EF_Driving_Licence_Info (0x0521),
//   EF_Driver_Card_Download (0x050E): as in records/identification.h.
//   EF_Current_Usage (0x0507): CardCurrentUse (records/current_usage.h).
//   EF_Control_Activity_Data (0x0508): CardControlActivityDataRecord
//   (records/control_activity.h); controlType gains bit 3, roadside
//   calibration checking.
//   EF_Specific_Conditions (0x0522): a two-byte newest index, then
//   noOfSpecificConditionRecords SpecificConditionRecord
//   (records/g2_vehicles.h), whose types gain the end of a ferry or train
//   crossing.
#pragma once

#include <cstdint>

#include "model/card_bytes.h"

namespace velomir::records {

// controlType, "cvpdrxxx": bit 3 the roadside calibration checking.
inline constexpr int kControlRoadsideCalibrationBit = 3;

// SpecificConditionType of the second generation.
inline constexpr uint8_t kG2OutOfScopeBegin = 0x01;
inline constexpr uint8_t kG2OutOfScopeEnd = 0x02;
inline constexpr uint8_t kG2FerryTrainBegin = 0x03;
inline constexpr uint8_t kG2FerryTrainEnd = 0x04;

struct CardCurrentUse {
  uint32_t sessionOpenTime = 0;  // TimeReal; zero: no session recorded
  uint8_t vehicleRegistrationNation = 0;
  Bytes vehicleRegistrationNumber;
};
// Of either generation (the layout is the same).
CardCurrentUse DecodeCurrentUsage(Bytes file);

}  // namespace velomir::records
