// EF_Calibration (0x050A) of a workshop card: the total number of
// calibrations, the index of the newest record, then noOfCalibrationRecords
// 105-byte records, index 0 first.
//
//   WorkshopCardCalibrationRecord (105 bytes):
//     0  1  calibrationPurpose
//     1 17  vehicleIdentificationNumber
//    18  1  registration nation, NationNumeric
//    19  1  code page of the registration number
//    20 13  registration number
//    33  2  wVehicleCharacteristicConstant
//    35  2  kConstantOfRecordingEquipment
//    37  2  lTyreCircumference, 1/8 mm
//    39 15  tyreSize
//    54  1  authorisedSpeed, km/h
//    55  3  oldOdometerValue, km
//    58  3  newOdometerValue, km
//    61  4  oldTimeValue, TimeReal
//    65  4  newTimeValue, TimeReal
//    69  4  nextCalibrationDate, TimeReal
//    73 16  vuPartNumber
//    89  8  vuSerialNumber
//    97  8  sensorSerialNumber
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace calibration_file {
inline constexpr Field calibrationTotalNumber{0, 2};
inline constexpr Field calibrationPointerNewestRecord{2, 1};
inline constexpr std::size_t kHeadSize = 3;
}  // namespace calibration_file

namespace calibration_record {
inline constexpr Field calibrationPurpose{0, 1};
inline constexpr Field vehicleIdentificationNumber{1, 17};
inline constexpr Field vehicleRegistrationNation{18, 1};
inline constexpr Field vehicleRegistrationNumber{20, 13};
inline constexpr Field wVehicleCharacteristicConstant{33, 2};
inline constexpr Field kConstantOfRecordingEquipment{35, 2};
inline constexpr Field lTyreCircumference{37, 2};
inline constexpr Field tyreSize{39, 15};
inline constexpr Field authorisedSpeed{54, 1};
inline constexpr Field oldOdometerValue{55, 3};
inline constexpr Field newOdometerValue{58, 3};
inline constexpr Field oldTimeValue{61, 4};
inline constexpr Field newTimeValue{65, 4};
inline constexpr Field nextCalibrationDate{69, 4};
inline constexpr Field vuPartNumber{73, 16};
inline constexpr Field vuSerialNumber{89, 8};
inline constexpr Field sensorSerialNumber{97, 8};
inline constexpr std::size_t kSize = 105;
}  // namespace calibration_record

// EF_WorkShop_Card_Download (0x0509, 2 bytes): NoOfCalibrationsSinceDownload.
namespace workshop_card_download {
inline constexpr Field noOfCalibrationsSinceDownload{0, 2};
inline constexpr std::size_t kSize = 2;
}  // namespace workshop_card_download

struct WorkshopCardCalibrationRecord {
  uint8_t calibrationPurpose = 0;
  Bytes vehicleIdentificationNumber;
  uint8_t vehicleRegistrationNation = 0;
  Bytes vehicleRegistrationNumber;
  uint16_t wVehicleCharacteristicConstant = 0;
  uint16_t kConstantOfRecordingEquipment = 0;
  uint16_t lTyreCircumference = 0;
  Bytes tyreSize;
  uint8_t authorisedSpeed = 0;
  uint32_t oldOdometerValue = 0;
  uint32_t newOdometerValue = 0;
  uint32_t oldTimeValue = 0;
  uint32_t newTimeValue = 0;
  uint32_t nextCalibrationDate = 0;
  Bytes vuPartNumber;
  Bytes vuSerialNumber;
  Bytes sensorSerialNumber;
};
WorkshopCardCalibrationRecord DecodeCalibrationRecord(Bytes record);

// The number of records the file holds: the card's count cut to the slot.
int CalibrationRecordsHeld(Bytes file, uint8_t noOfCalibrationRecords);
// Record `index` of the file (an index at or past the records held gives
// the empty bytes of nothing: every number zero, every text empty).
Bytes CalibrationRecordBytes(Bytes file, int index);

}  // namespace velomir::records
