// The layouts of a workshop card's second-generation application: its
// identification (its counts after the place records moved by the
// calibrations' count), the 178-byte calibration record with the fields
// only the second generation has, and the additional data of version 2.
#include <gtest/gtest.h>

#include <string>

#include "model/encodings.h"
#include "records/g2_application_identification.h"
#include "records/g2_calibration.h"
#include "sim/card_builders.h"

namespace velomir::records {
namespace {

// The workshop card's counts, written at their offsets; the first byte
// names the layout.
TEST(G2WorkshopApplicationIdentification, CountsInTheWorkshopLayout) {
  namespace w = g2_workshop_application_identification;
  // The file is built at the workshop layout's size, with each field written through that layout's
  // field descriptors. The decoder is therefore checked against exactly the offsets the layout
  // declares.
  sim::FileBytes file(w::kSize);
  sim::Put(file, 0, w::typeOfTachographCardId, kCardWorkshop);
  sim::Put(file, 0, w::cardStructureVersion, 0x0101);
  sim::Put(file, 0, w::noOfEventsPerType, 3);
  sim::Put(file, 0, w::noOfFaultsPerType, 6);
  sim::Put(file, 0, w::activityStructureLength, 492);
  sim::Put(file, 0, w::noOfCardVehicleRecords, 8);
  sim::Put(file, 0, w::noOfCardPlaceRecords, 7);
  sim::Put(file, 0, w::noOfCalibrationRecords, 255);
  // The counts are all distinct, so a count read at a neighbouring offset shows.
  sim::Put(file, 0, w::noOfGNSSADRecords, 24);
  sim::Put(file, 0, w::noOfSpecificConditionRecords, 4);
  sim::Put(file, 0, w::noOfCardVehicleUnitRecords, 5);
  // No card type is passed in: the decoder picks the layout from the first byte. Structure version
  // 0x0101 makes IsVersion2 true.
  const G2ApplicationIdentification a = DecodeG2ApplicationIdentification(file);
  EXPECT_TRUE(a.IsVersion2());
  EXPECT_EQ(a.noOfCardPlaceRecords, 7);
  EXPECT_EQ(a.noOfCalibrationRecords, 255);
  EXPECT_EQ(a.noOfGNSSADRecords, 24);
  EXPECT_EQ(a.noOfSpecificConditionRecords, 4);
  EXPECT_EQ(a.noOfCardVehicleUnitRecords, 5);

  // The same bytes named a driver card's: read in the driver card's layout,
  // and no calibrations.
  sim::Put(file, 0, w::typeOfTachographCardId, kCardDriver);
  // Read in the driver layout, the byte where the workshop layout keeps the calibration count
  // gives the GNSS count, so the 255 comes back as noOfGNSSADRecords.
  const G2ApplicationIdentification d = DecodeG2ApplicationIdentification(file);
  EXPECT_EQ(d.noOfCalibrationRecords, 0);
  EXPECT_EQ(d.noOfGNSSADRecords, 255);
}

TEST(G2CalibrationRecord, EveryFieldAtItsPlace) {
  namespace c = g2_calibration_record;
  namespace e = extended_serial_number;
  sim::FileBytes record(c::kSize);
  // The record shares the first-generation calibration fields at their offsets, and adds the
  // fields only this layout has.
  sim::Put(record, 0, calibration_record::calibrationPurpose, 6);
  sim::PutBytes(record, 0, calibration_record::vehicleIdentificationNumber, "XTC651154N1234567");
  sim::Put(record, 0, calibration_record::oldTimeValue, 0x65000000);
  // Writes one extended serial number at the offset of the given field, adding that offset to the
  // offsets inside the serial number layout. Each of the four serials gets its own number and
  // type, so two read from the same place would show.
  const auto serial = [&record](Field at, uint32_t number, uint8_t type) {
    sim::Put(record, at.offset, e::serialNumber, number);
    sim::Put(record, at.offset, e::monthYear, 0x0623);
    sim::Put(record, at.offset, e::type, type);
    sim::Put(record, at.offset, e::manufacturerCode, 0x21);
  };
  serial(calibration_record::vuSerialNumber, 412200, 6);
  serial(calibration_record::sensorSerialNumber, 7001000, 7);
  serial(c::sensorGNSSSerialNumber, 5300100, 8);
  serial(c::rcmSerialNumber, 880400, 9);
  sim::Put(record, 0, c::vuAbility, 1);
  sim::Put(record, 0, c::noOfSealRecords, 5);
  // The seals follow kSealRecordsStart back to back, so the fifth seal, index 4, starts four seal
  // sizes in.
  const std::size_t lastSeal = c::kSealRecordsStart + 4 * seal_record::kSize;
  sim::Put(record, lastSeal, seal_record::equipmentType, 8);
  sim::Put(record, lastSeal, seal_record::manufacturerCode, 0x5254);
  sim::PutBytes(record, lastSeal, seal_record::sealIdentifier, "RT100004");

  const G2CalibrationRecord r = DecodeG2CalibrationRecord(record);
  EXPECT_EQ(r.base.calibrationPurpose, 6);
  EXPECT_EQ(r.base.oldTimeValue, 0x65000000u);
  EXPECT_EQ(FixedText(r.base.vehicleIdentificationNumber), "XTC651154N1234567");
  EXPECT_EQ(r.vuSerialNumber.serialNumber, 412200u);
  EXPECT_EQ(r.sensorSerialNumber.type, 7);
  EXPECT_EQ(r.sensorGNSSSerialNumber.serialNumber, 5300100u);
  EXPECT_EQ(r.sensorGNSSSerialNumber.monthYear, 0x0623);
  EXPECT_EQ(r.rcmSerialNumber.serialNumber, 880400u);
  EXPECT_EQ(r.rcmSerialNumber.manufacturerCode, 0x21);
  EXPECT_EQ(r.vuAbility, 1);
  EXPECT_EQ(r.noOfSealRecords, 5);
  EXPECT_EQ(r.seals[4].equipmentType, 8);
  EXPECT_EQ(r.seals[4].manufacturerCode, 0x5254);
  // The seal identifier is compared as its raw bytes rather than through FixedText.
  EXPECT_EQ(std::string(r.seals[4].sealIdentifier.begin(), r.seals[4].sealIdentifier.end()),
            "RT100004");
  // An unwritten seal still has its fixed eight-byte identifier and zero fields.
  EXPECT_TRUE(r.seals[0].sealIdentifier.size() == 8 && r.seals[0].equipmentType == 0);
}

// The newest index has two bytes behind the total; a table is cut to the
// records wholly inside the file, whatever the count says.
TEST(G2Calibrations, HeadAndRecordsCutToTheFile) {
  namespace f = g2_calibration_file;
  // The file holds the head, two whole 178-byte records, and 100 bytes too few for a third. The
  // table must stop at two, whatever the stated total of 40 or the limit of 255.
  sim::FileBytes file(f::kHeadSize + 2 * g2_calibration_record::kSize + 100);
  sim::Put(file, 0, f::calibrationTotalNumber, 40);
  // The newest index is two bytes wide; reading only one of them would give 1 rather than 0x0101.
  sim::Put(file, 0, f::calibrationPointerNewestRecord, 0x0101);
  // Writing 7 into the second record, one record size past the head, checks that record 1 starts
  // exactly there.
  sim::Put(file, f::kHeadSize + g2_calibration_record::kSize, calibration_record::oldTimeValue, 7);
  const G2Table<G2CalibrationRecord> table = ReadG2Calibrations(file, 255);
  EXPECT_EQ(table.pointerNewestRecord, 0x0101);
  ASSERT_EQ(table.records.size(), 2u);
  EXPECT_EQ(table.records[1].base.oldTimeValue, 7u);
  // The count passed in also caps the table: 1 gives one record though two fit, and an empty file
  // gives none.
  EXPECT_EQ(ReadG2Calibrations(file, 1).records.size(), 1u);
  EXPECT_TRUE(ReadG2Calibrations({}, 255).records.empty());

  namespace a = calibration_add_data_record;
  // The additional-data file is the generic table head followed by one record, whose fields are
  // read back from the head's end.
  sim::FileBytes added(g2_table::kHeadSize + a::kSize);
  sim::Put(added, g2_table::kHeadSize, a::oldTimeValue, 7);
  sim::Put(added, g2_table::kHeadSize, a::byDefaultLoadType, 2);
  sim::Put(added, g2_table::kHeadSize, a::calibrationCountry, 0x2B);
  sim::Put(added, g2_table::kHeadSize, a::calibrationCountryTimestamp, 9);
  const G2Table<CalibrationAddDataRecord> additions = ReadCalibrationAddData(added, 255);
  ASSERT_EQ(additions.records.size(), 1u);
  EXPECT_EQ(additions.records[0].oldTimeValue, 7u);
  EXPECT_EQ(additions.records[0].byDefaultLoadType, 2);
  EXPECT_EQ(additions.records[0].calibrationCountry, 0x2B);
  EXPECT_EQ(additions.records[0].calibrationCountryTimestamp, 9u);
}

}  // namespace
}  // namespace velomir::records
