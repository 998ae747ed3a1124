// EF_Application_Identification (file 0x0501): the card type, the structure
// version and the sizes of the card's cyclic structures, which tell how many
// records every other file holds.
//
//   driver card   10 bytes: type, version, events and faults per type,
//                           activity structure length, vehicle and place
//                           records;
//   workshop card 11 bytes: the same and the calibration records;
//   control card   5 bytes: type, version, control activity records;
//   company card   5 bytes: type, version, company activity records.
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace application_identification {
inline constexpr Field typeOfTachographCardId{0, 1};
inline constexpr Field cardStructureVersion{1, 2};
// Driver and workshop cards.
inline constexpr Field noOfEventsPerType{3, 1};
inline constexpr Field noOfFaultsPerType{4, 1};
inline constexpr Field activityStructureLength{5, 2};
inline constexpr Field noOfCardVehicleRecords{7, 2};
inline constexpr Field noOfCardPlaceRecords{9, 1};
// Workshop cards only.
inline constexpr Field noOfCalibrationRecords{10, 1};
// Control cards (noOfControlActivityRecords) and company cards
// (noOfCompanyActivityRecords) at the same place.
inline constexpr Field noOfActivityRecords{3, 2};
inline constexpr std::size_t kDriverSize = 10;
inline constexpr std::size_t kWorkshopSize = 11;
inline constexpr std::size_t kControlSize = 5;
inline constexpr std::size_t kCompanySize = 5;
}  // namespace application_identification

struct ApplicationIdentification {
  uint8_t typeOfTachographCardId = 0;
  uint16_t cardStructureVersion = 0;
  uint8_t noOfEventsPerType = 0;
  uint8_t noOfFaultsPerType = 0;
  uint16_t activityStructureLength = 0;
  uint16_t noOfCardVehicleRecords = 0;
  uint8_t noOfCardPlaceRecords = 0;
  uint8_t noOfCalibrationRecords = 0;
  uint16_t noOfControlActivityRecords = 0;
  uint16_t noOfCompanyActivityRecords = 0;
};

// The fields that a card of `cardType` (a CardType code) has; the others
// stay zero. Type and version are read for every card type.
ApplicationIdentification DecodeApplicationIdentification(Bytes file, uint8_t cardType);

}  // namespace velomir::records
