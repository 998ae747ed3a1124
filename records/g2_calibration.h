// The calibration records of a workshop card's second-generation
// application (DF Tachograph_G2; Annex IC, Appendix 1, as amended by
// Regulation (EU) 2021/1228).
//
//   EF_Calibration (0x050A): calibrationTotalNumber (2 bytes),
//   calibrationPointerNewestRecord (2 bytes), then noOfCalibrationRecords
//   WorkshopCardCalibrationRecord (178 bytes), index 0 first:
//     0 105  the fields of the first generation's record (records/calibration.h),
//            vuSerialNumber and sensorSerialNumber as ExtendedSerialNumber
//   105   8  sensorGNSSSerialNumber, ExtendedSerialNumber
//   113   8  rcmSerialNumber (remote communication module), ExtendedSerialNumber
//   121   1  vuAbility
//   122   1  sealDataCard.noOfSealRecords
//   123  55  sealDataCard.sealRecords: 5 SealRecord (11 bytes):
//              0  1  equipmentType
//              1  2  extendedSealIdentifier.manufacturerCode
//              3  8  extendedSealIdentifier.sealIdentifier
//
//   EF_Calibration_Add_Data (0x0531, version 2 only): a two-byte newest
//   index, then noOfCalibrationRecords WorkshopCardCalibrationAddDataRecord
//   (27 bytes), each beside the calibration record of its index:
//     0  4  oldTimeValue, TimeReal (that of its calibration record)
//     4 17  vehicleIdentificationNumber
//    21  1  byDefaultLoadType
//    22  1  calibrationCountry, NationNumeric
//    23  4  calibrationCountryTimestamp, TimeReal
//
//   ExtendedSerialNumber (8 bytes): serialNumber (4), monthYear (BCD MMYY,
//   2), type (EquipmentType, 1), manufacturerCode (1).
#pragma once

#include <array>
#include <cstdint>

#include "model/card_bytes.h"
#include "records/calibration.h"
#include "records/field.h"
#include "records/g2_table.h"

namespace velomir::records {

namespace g2_calibration_file {
inline constexpr Field calibrationTotalNumber{0, 2};
inline constexpr Field calibrationPointerNewestRecord{2, 2};
inline constexpr std::size_t kHeadSize = 4;
}  // namespace g2_calibration_file

namespace extended_serial_number {
inline constexpr Field serialNumber{0, 4};
inline constexpr Field monthYear{4, 2};
inline constexpr Field type{6, 1};
inline constexpr Field manufacturerCode{7, 1};
inline constexpr std::size_t kSize = 8;
}  // namespace extended_serial_number

namespace seal_record {
inline constexpr Field equipmentType{0, 1};
inline constexpr Field manufacturerCode{1, 2};
inline constexpr Field sealIdentifier{3, 8};
inline constexpr std::size_t kSize = 11;
}  // namespace seal_record

namespace g2_calibration_record {
inline constexpr Field sensorGNSSSerialNumber{105, 8};
inline constexpr Field rcmSerialNumber{113, 8};
inline constexpr Field vuAbility{121, 1};
inline constexpr Field noOfSealRecords{122, 1};
inline constexpr std::size_t kSealRecordsStart = 123;
inline constexpr int kSealRecords = 5;
inline constexpr std::size_t kSize = kSealRecordsStart + kSealRecords * seal_record::kSize;
static_assert(kSize == 178);
}  // namespace g2_calibration_record

namespace calibration_add_data_record {
inline constexpr Field oldTimeValue{0, 4};
inline constexpr Field vehicleIdentificationNumber{4, 17};
inline constexpr Field byDefaultLoadType{21, 1};
inline constexpr Field calibrationCountry{22, 1};
inline constexpr Field calibrationCountryTimestamp{23, 4};
inline constexpr std::size_t kSize = 27;
}  // namespace calibration_add_data_record

struct ExtendedSerialNumber {
  uint32_t serialNumber = 0;
  uint16_t monthYear = 0;  // the BCD bytes MM YY
  uint8_t type = 0;
  uint8_t manufacturerCode = 0;
  // All eight bytes zero: the record names no such equipment.
  bool Empty() const {
    return serialNumber == 0 && monthYear == 0 && type == 0 && manufacturerCode == 0;
  }
};
ExtendedSerialNumber DecodeExtendedSerialNumber(Bytes bytes);

struct SealRecord {
  uint8_t equipmentType = 0;
  uint16_t manufacturerCode = 0;
  Bytes sealIdentifier;
};

struct G2CalibrationRecord {
  // The first generation's fields; its two serial numbers as the bytes
  // they are, decoded again below.
  WorkshopCardCalibrationRecord base;
  ExtendedSerialNumber vuSerialNumber;
  ExtendedSerialNumber sensorSerialNumber;
  ExtendedSerialNumber sensorGNSSSerialNumber;
  ExtendedSerialNumber rcmSerialNumber;
  uint8_t vuAbility = 0;
  uint8_t noOfSealRecords = 0;
  std::array<SealRecord, g2_calibration_record::kSealRecords> seals{};
};
G2CalibrationRecord DecodeG2CalibrationRecord(Bytes record);

struct CalibrationAddDataRecord {
  uint32_t oldTimeValue = 0;
  Bytes vehicleIdentificationNumber;
  uint8_t byDefaultLoadType = 0;
  uint8_t calibrationCountry = 0;
  uint32_t calibrationCountryTimestamp = 0;
};
CalibrationAddDataRecord DecodeCalibrationAddDataRecord(Bytes record);

// The calibration table: its newest index (two bytes here) and the records
// wholly inside the file, at most the count of the application.
G2Table<G2CalibrationRecord> ReadG2Calibrations(Bytes file, int noOfCalibrationRecords);
G2Table<CalibrationAddDataRecord> ReadCalibrationAddData(Bytes file, int noOfCalibrationRecords);

}  // namespace velomir::records
