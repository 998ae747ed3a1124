/*
 * Decodes EF_Application_Identification into one struct. Type and version are read for every card;
 * the rest are read only for the card types whose layout holds them, and the other members stay
 * zero.
 */
#include "records/application_identification.h"

namespace velomir::records {

ApplicationIdentification DecodeApplicationIdentification(Bytes file, uint8_t cardType) {
  namespace f = application_identification;
  ApplicationIdentification a;
  a.typeOfTachographCardId = Read8(file, f::typeOfTachographCardId);
  a.cardStructureVersion = Read16(file, f::cardStructureVersion);
  switch (cardType) {
    case kCardWorkshop:
      a.noOfCalibrationRecords = Read8(file, f::noOfCalibrationRecords);
      // The workshop layout is the driver layout plus the calibration count at byte 10, so after
      // reading that count it goes on into the driver fields.
      [[fallthrough]];
    case kCardDriver:
      a.noOfEventsPerType = Read8(file, f::noOfEventsPerType);
      a.noOfFaultsPerType = Read8(file, f::noOfFaultsPerType);
      a.activityStructureLength = Read16(file, f::activityStructureLength);
      a.noOfCardVehicleRecords = Read16(file, f::noOfCardVehicleRecords);
      a.noOfCardPlaceRecords = Read8(file, f::noOfCardPlaceRecords);
      break;
    // Control and company cards read the same bytes 3 and 4, each into the member of its own type.
    case kCardControl: a.noOfControlActivityRecords = Read16(file, f::noOfActivityRecords); break;
    case kCardCompany: a.noOfCompanyActivityRecords = Read16(file, f::noOfActivityRecords); break;
    default: break;
  }
  return a;
}

}  // namespace velomir::records
