/*
 * Decodes the second-generation application identification, whose record counts size the
 * application's other tables, and its version-2 companion file. The first decoder picks one of two
 * layouts by the card type byte; the V2 decoder reads one fixed layout.
 */
#include "records/g2_application_identification.h"

namespace velomir::records {

G2ApplicationIdentification DecodeG2ApplicationIdentification(Bytes file) {
  namespace f = g2_application_identification;
  G2ApplicationIdentification a;
  a.typeOfTachographCardId = Read8(file, f::typeOfTachographCardId);
  a.cardStructureVersion = Read16(file, f::cardStructureVersion);
  a.noOfEventsPerType = Read8(file, f::noOfEventsPerType);
  a.noOfFaultsPerType = Read8(file, f::noOfFaultsPerType);
  a.activityStructureLength = Read16(file, f::activityStructureLength);
  a.noOfCardVehicleRecords = Read16(file, f::noOfCardVehicleRecords);
  a.noOfCardPlaceRecords = Read16(file, f::noOfCardPlaceRecords);
  // From offset 11 the workshop layout differs: noOfCalibrationRecords comes first, so
  // noOfGNSSADRecords sits at 13, where a driver card keeps noOfSpecificConditionRecords. Reading
  // the driver layout here would shift every later count.
  if (a.typeOfTachographCardId == kCardWorkshop) {
    namespace w = g2_workshop_application_identification;
    a.noOfCalibrationRecords = Read16(file, w::noOfCalibrationRecords);
    a.noOfGNSSADRecords = Read16(file, w::noOfGNSSADRecords);
    a.noOfSpecificConditionRecords = Read16(file, w::noOfSpecificConditionRecords);
    a.noOfCardVehicleUnitRecords = Read16(file, w::noOfCardVehicleUnitRecords);
    return a;
  }
  // Any type other than workshop takes this path, and noOfCalibrationRecords stays 0.
  a.noOfGNSSADRecords = Read16(file, f::noOfGNSSADRecords);
  a.noOfSpecificConditionRecords = Read16(file, f::noOfSpecificConditionRecords);
  a.noOfCardVehicleUnitRecords = Read16(file, f::noOfCardVehicleUnitRecords);
  return a;
}

G2ApplicationIdentificationV2 DecodeG2ApplicationIdentificationV2(Bytes file) {
  namespace f = g2_application_identification_v2;
  return {Read16(file, f::lengthOfFollowingData), Read16(file, f::noOfBorderCrossingRecords),
          Read16(file, f::noOfLoadUnloadRecords), Read16(file, f::noOfLoadTypeEntryRecords),
          Read16(file, f::vuConfigurationLengthRange)};
}

}  // namespace velomir::records
