/*
 * Decodes a workshop card's second-generation calibration records and their version-2 additional
 * data, each table from its own file. ReadG2Calibrations walks its file by hand because its head
 * is four bytes, while ReadCalibrationAddData uses the generic two-byte-head reader. Both take the
 * same noOfCalibrationRecords, so records of equal index belong together.
 */
#include "records/g2_calibration.h"

#include "records/cyclic_tables.h"

namespace velomir::records {

ExtendedSerialNumber DecodeExtendedSerialNumber(Bytes bytes) {
  namespace f = extended_serial_number;
  return {Read32(bytes, f::serialNumber), Read16(bytes, f::monthYear), Read8(bytes, f::type),
          Read8(bytes, f::manufacturerCode)};
}

G2CalibrationRecord DecodeG2CalibrationRecord(Bytes record) {
  namespace f = g2_calibration_record;
  G2CalibrationRecord c;
  // The first generation's decoder gets the whole 178-byte record; the two serial numbers it holds
  // are decoded again from their slices as ExtendedSerialNumber.
  c.base = DecodeCalibrationRecord(record);
  c.vuSerialNumber = DecodeExtendedSerialNumber(Slice(record, calibration_record::vuSerialNumber));
  c.sensorSerialNumber =
      DecodeExtendedSerialNumber(Slice(record, calibration_record::sensorSerialNumber));
  c.sensorGNSSSerialNumber = DecodeExtendedSerialNumber(Slice(record, f::sensorGNSSSerialNumber));
  c.rcmSerialNumber = DecodeExtendedSerialNumber(Slice(record, f::rcmSerialNumber));
  c.vuAbility = Read8(record, f::vuAbility);
  c.noOfSealRecords = Read8(record, f::noOfSealRecords);
  // All five seal slots are decoded whatever noOfSealRecords says. Slot i starts at 123 + 11 × i,
  // so slot 4 covers bytes 167 to 177, the record's last. In a cut record, Slice cuts
  // sealIdentifier at the record's end.
  for (int i = 0; i < f::kSealRecords; ++i) {
    const Bytes seal =
        RecordAt(record, f::kSealRecordsStart, seal_record::kSize, static_cast<std::size_t>(i));
    c.seals[i] = {Read8(seal, seal_record::equipmentType),
                  Read16(seal, seal_record::manufacturerCode),
                  Slice(seal, seal_record::sealIdentifier)};
  }
  return c;
}

CalibrationAddDataRecord DecodeCalibrationAddDataRecord(Bytes record) {
  namespace f = calibration_add_data_record;
  return {Read32(record, f::oldTimeValue), Slice(record, f::vehicleIdentificationNumber),
          Read8(record, f::byDefaultLoadType), Read8(record, f::calibrationCountry),
          Read32(record, f::calibrationCountryTimestamp)};
}

G2Table<G2CalibrationRecord> ReadG2Calibrations(Bytes file, int noOfCalibrationRecords) {
  // The head has the total number before the newest index: the table
  // reader takes the index from two bytes further on.
  G2Table<G2CalibrationRecord> table;
  table.pointerNewestRecord = Read16(file, g2_calibration_file::calibrationPointerNewestRecord);
  // Records follow the four-byte head, so record i starts at 4 + 178 × i.
  const int held = RecordsInSlot(noOfCalibrationRecords, file.size(),
                                 g2_calibration_file::kHeadSize, g2_calibration_record::kSize);
  table.records.reserve(held);
  for (int i = 0; i < held; ++i) {
    table.records.push_back(DecodeG2CalibrationRecord(
        RecordAt(file, g2_calibration_file::kHeadSize, g2_calibration_record::kSize, i)));
  }
  return table;
}

G2Table<CalibrationAddDataRecord> ReadCalibrationAddData(Bytes file, int noOfCalibrationRecords) {
  return ReadG2Table<CalibrationAddDataRecord>(file, noOfCalibrationRecords,
                                               calibration_add_data_record::kSize,
                                               DecodeCalibrationAddDataRecord);
}

}  // namespace velomir::records
