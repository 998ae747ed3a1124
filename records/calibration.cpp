/*
 * Finds calibration records in EF_Calibration and decodes each one field by field.
 * CalibrationRecordsHeld bounds the indexes given to CalibrationRecordBytes, and
 * DecodeCalibrationRecord decodes the bytes that call returns.
 */
#include "records/calibration.h"

#include "records/cyclic_tables.h"

namespace velomir::records {

WorkshopCardCalibrationRecord DecodeCalibrationRecord(Bytes record) {
  namespace f = calibration_record;
  WorkshopCardCalibrationRecord c;
  c.calibrationPurpose = Read8(record, f::calibrationPurpose);
  // Text fields keep the bytes of their field undecoded; the code page at byte 19 is not read, so
  // the registration number starts at 20.
  c.vehicleIdentificationNumber = Slice(record, f::vehicleIdentificationNumber);
  c.vehicleRegistrationNation = Read8(record, f::vehicleRegistrationNation);
  c.vehicleRegistrationNumber = Slice(record, f::vehicleRegistrationNumber);
  c.wVehicleCharacteristicConstant = Read16(record, f::wVehicleCharacteristicConstant);
  c.kConstantOfRecordingEquipment = Read16(record, f::kConstantOfRecordingEquipment);
  c.lTyreCircumference = Read16(record, f::lTyreCircumference);
  c.tyreSize = Slice(record, f::tyreSize);
  c.authorisedSpeed = Read8(record, f::authorisedSpeed);
  // The odometer values are 3-byte fields, widened into 32-bit members.
  c.oldOdometerValue = Read24(record, f::oldOdometerValue);
  c.newOdometerValue = Read24(record, f::newOdometerValue);
  c.oldTimeValue = Read32(record, f::oldTimeValue);
  c.newTimeValue = Read32(record, f::newTimeValue);
  c.nextCalibrationDate = Read32(record, f::nextCalibrationDate);
  c.vuPartNumber = Slice(record, f::vuPartNumber);
  c.vuSerialNumber = Slice(record, f::vuSerialNumber);
  c.sensorSerialNumber = Slice(record, f::sensorSerialNumber);
  return c;
}

int CalibrationRecordsHeld(Bytes file, uint8_t noOfCalibrationRecords) {
  // The card's count is cut to what a 3-byte head and 105-byte records fit in the file's size: a
  // 213-byte file with a count of 5 holds 2.
  return RecordsInSlot(noOfCalibrationRecords, file.size(), calibration_file::kHeadSize,
                       calibration_record::kSize);
}

Bytes CalibrationRecordBytes(Bytes file, int index) {
  // A negative index returns empty bytes here, before the cast would turn it into a huge size_t.
  if (index < 0) return {};
  return RecordAt(file, calibration_file::kHeadSize, calibration_record::kSize,
                  static_cast<std::size_t>(index));
}

}  // namespace velomir::records
