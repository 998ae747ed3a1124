// EF_Application_Identification of the second-generation application
// (0x0501 under DF Tachograph_G2, 17 bytes on a driver card) and, on cards
// of version 2, EF_Application_Identification_V2 (0x0525, 10 bytes): the
// record counts of the application's files.
//
//   DriverCardApplicationIdentification (17 bytes):
//     0  1  typeOfTachographCardId
//     1  2  cardStructureVersion ({01 00} version 1, {01 01} version 2)
//     3  1  noOfEventsPerType
//     4  1  noOfFaultsPerType
//     5  2  activityStructureLength
//     7  2  noOfCardVehicleRecords
//     9  2  noOfCardPlaceRecords
//    11  2  noOfGNSSADRecords
//    13  2  noOfSpecificConditionRecords
//    15  2  noOfCardVehicleUnitRecords
//
//   WorkshopCardApplicationIdentification (19 bytes): the driver card's
//   fields up to noOfCardPlaceRecords, then
//    11  2  noOfCalibrationRecords
//    13  2  noOfGNSSADRecords
//    15  2  noOfSpecificConditionRecords
//    17  2  noOfCardVehicleUnitRecords
//
//   DriverCardApplicationIdentificationV2 (10 bytes; a workshop card's has
//   the same layout):
//     0  2  lengthOfFollowingData
//     2  2  noOfBorderCrossingRecords
//     4  2  noOfLoadUnloadRecords
//     6  2  noOfLoadTypeEntryRecords
//     8  2  vuConfigurationLengthRange
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace g2_application_identification {
inline constexpr Field typeOfTachographCardId{0, 1};
inline constexpr Field cardStructureVersion{1, 2};
inline constexpr Field noOfEventsPerType{3, 1};
inline constexpr Field noOfFaultsPerType{4, 1};
inline constexpr Field activityStructureLength{5, 2};
inline constexpr Field noOfCardVehicleRecords{7, 2};
inline constexpr Field noOfCardPlaceRecords{9, 2};
inline constexpr Field noOfGNSSADRecords{11, 2};
inline constexpr Field noOfSpecificConditionRecords{13, 2};
inline constexpr Field noOfCardVehicleUnitRecords{15, 2};
inline constexpr std::size_t kDriverSize = 17;
}  // namespace g2_application_identification

namespace g2_workshop_application_identification {
using g2_application_identification::activityStructureLength;
using g2_application_identification::cardStructureVersion;
using g2_application_identification::noOfCardPlaceRecords;
using g2_application_identification::noOfCardVehicleRecords;
using g2_application_identification::noOfEventsPerType;
using g2_application_identification::noOfFaultsPerType;
using g2_application_identification::typeOfTachographCardId;
inline constexpr Field noOfCalibrationRecords{11, 2};
inline constexpr Field noOfGNSSADRecords{13, 2};
inline constexpr Field noOfSpecificConditionRecords{15, 2};
inline constexpr Field noOfCardVehicleUnitRecords{17, 2};
inline constexpr std::size_t kSize = 19;
}  // namespace g2_workshop_application_identification

namespace g2_application_identification_v2 {
inline constexpr Field lengthOfFollowingData{0, 2};
inline constexpr Field noOfBorderCrossingRecords{2, 2};
inline constexpr Field noOfLoadUnloadRecords{4, 2};
inline constexpr Field noOfLoadTypeEntryRecords{6, 2};
inline constexpr Field vuConfigurationLengthRange{8, 2};
inline constexpr std::size_t kSize = 10;
}  // namespace g2_application_identification_v2

// The event types of the second-generation application have a block each.
inline constexpr int kG2EventTypeBlocks = 11;
inline constexpr int kG2FaultTypeBlocks = 2;

// cardStructureVersion of a version-2 card: its minor byte is 1 or more.
inline constexpr uint16_t kG2Version2 = 0x0101;

struct G2ApplicationIdentification {
  uint8_t typeOfTachographCardId = 0;
  uint16_t cardStructureVersion = 0;
  uint8_t noOfEventsPerType = 0;
  uint8_t noOfFaultsPerType = 0;
  uint16_t activityStructureLength = 0;
  uint16_t noOfCardVehicleRecords = 0;
  uint16_t noOfCardPlaceRecords = 0;
  uint16_t noOfGNSSADRecords = 0;
  uint16_t noOfSpecificConditionRecords = 0;
  uint16_t noOfCardVehicleUnitRecords = 0;
  uint16_t noOfCalibrationRecords = 0;  // a workshop card's; 0 on others
  // A card of version 2 has the files that only version 2 knows.
  bool IsVersion2() const {
    return (cardStructureVersion >> 8) == (kG2Version2 >> 8) &&
           (cardStructureVersion & 0xFF) >= (kG2Version2 & 0xFF);
  }
};
// Decoded in the layout its first byte names: a workshop card's, or the
// driver card's for any other type.
G2ApplicationIdentification DecodeG2ApplicationIdentification(Bytes file);

struct G2ApplicationIdentificationV2 {
  uint16_t lengthOfFollowingData = 0;
  uint16_t noOfBorderCrossingRecords = 0;
  uint16_t noOfLoadUnloadRecords = 0;
  uint16_t noOfLoadTypeEntryRecords = 0;
  uint16_t vuConfigurationLengthRange = 0;
};
G2ApplicationIdentificationV2 DecodeG2ApplicationIdentificationV2(Bytes file);

}  // namespace velomir::records
