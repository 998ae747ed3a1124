// The record tables of the card files: each decoder gives back what the
// sample builders wrote, in table order, and a count larger than the slot
// holds is cut to the records that lie wholly inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/encodings.h"
#include "records/calibration.h"
#include "records/control_activity.h"
#include "records/events_faults.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"
#include "sim/card_builders.h"

namespace velomir::records {
namespace {

// A fixed day in seconds, so every time below reads as an offset from it.
const uint32_t kDay = sim::UtcSeconds(2024, 3, 4);

TEST(EventRecords, BlocksOfRecordsInFileOrder) {
  std::vector<std::vector<sim::EventRecord>> blocks(6);
  blocks[0].push_back({0x05, kDay + 60, kDay + 120, 0x2B, "А123ВС77"});
  blocks[5].push_back({0x17, kDay, 0, 0x11, "ABCDEFGHIJKLM"});
  // The builder lays out six blocks of 12 slots in 1728 bytes: 1728 / 6 = 288 bytes a block and
  // 288 / 12 = 24 bytes a record; slots not given stay zero, as records[1] shows.
  const sim::FileBytes file = sim::EventFaultFile(1728, 12, blocks);
  // The result runs block after block, so its size is 6 × 12 = 72 and block b, slot s sits at
  // index 12b + s.
  const std::vector<CardEventRecord> records = ReadEventRecords(file, kEventTypeBlocks, 12);
  ASSERT_EQ(records.size(), 72u);
  EXPECT_EQ(records[0].eventType, 0x05);
  EXPECT_EQ(records[0].eventBeginTime, kDay + 60);
  EXPECT_EQ(records[0].eventEndTime, kDay + 120);
  EXPECT_EQ(records[0].vehicleRegistrationNation, 0x2B);
  // The registration text is 13 wide and keeps its blank padding: 8 characters plus 5 blanks.
  EXPECT_EQ(FixedText(records[0].vehicleRegistrationNumber), "А123ВС77     ");
  EXPECT_EQ(records[1].eventType, 0);
  EXPECT_EQ(records[60].eventType, 0x17);  // block 5, record 0
  EXPECT_EQ(FixedText(records[60].vehicleRegistrationNumber), "ABCDEFGHIJKLM");

  // 100 per type cannot fit 6 blocks of a 1728-byte file: 12 do.
  EXPECT_EQ(ReadEventRecords(file, kEventTypeBlocks, 100).size(), 72u);
  // A count of 255 is cut the same way, to the 72 records the 1728 bytes hold.
  EXPECT_EQ(ReadEventRecords(file, kFaultTypeBlocks, 255).size(), 72u);
}

TEST(VehicleRecords, EveryFieldAndTheNewestPointer) {
  const std::vector<sim::VehicleRecord> written = {
      {16777215, 12, kDay + 3600, 0, 0x2B, "В718ОА154", 0x1234},
      {100, 200, kDay + 7200, kDay + 9000, 0x11, "AB", 7},
  };
  // The file is a 2-byte head with the newest-record pointer, here 1, then 31-byte records: (6202
  // − 2) / 31 = 200 fit.
  const sim::FileBytes file = sim::VehiclesFile(6202, 1, written);
  const CardVehiclesUsed table = ReadVehiclesUsed(file, 2);
  EXPECT_EQ(table.vehiclePointerNewestRecord, 1);
  ASSERT_EQ(table.records.size(), 2u);
  const CardVehicleRecord& v = table.records[0];
  // 16777215 is 0xFFFFFF, so every bit of the odometer's low three bytes must come back.
  EXPECT_EQ(v.vehicleOdometerBegin, 16777215u);
  EXPECT_EQ(v.vehicleOdometerEnd, 12u);
  EXPECT_EQ(v.vehicleFirstUse, kDay + 3600);
  EXPECT_EQ(v.vehicleLastUse, 0u);
  EXPECT_EQ(v.vehicleRegistrationNation, 0x2B);
  // 13 wide with blank padding: 9 characters plus 4 blanks.
  EXPECT_EQ(FixedText(v.vehicleRegistrationNumber), "В718ОА154    ");
  EXPECT_EQ(v.vuDataBlockCounter, 0x1234);
  EXPECT_EQ(table.records[1].vehicleLastUse, kDay + 9000);

  // A count of 300 in a 6202-byte file: 200 records fit behind the head.
  EXPECT_EQ(ReadVehiclesUsed(file, 300).records.size(), 200u);
  // A file cut inside record 1 holds record 0 only.
  const sim::FileBytes cut(file.begin(), file.begin() + 2 + 31 + 20);
  // 2 + 31 + 20 bytes: the head, all of record 0 and only 20 of record 1's 31, so record 1 is
  // dropped rather than read in part.
  EXPECT_EQ(ReadVehiclesUsed(cut, 2).records.size(), 1u);
}

TEST(PlaceAndConditionRecords, EveryField) {
  // A 1-byte head with the newest-record pointer, then 112 records of 10 bytes: 1 + 112 × 10 =
  // 1121.
  const sim::FileBytes places =
      sim::PlacesFile(1121, 1, {{kDay + 600, 1, 0x2B, 0xFF, 123456}, {kDay + 900, 3, 0x11, 0, 7}});
  const CardPlaceDailyWorkPeriod table = ReadPlaces(places, 112);
  EXPECT_EQ(table.placePointerNewestRecord, 1);
  // All 112 slots come back though only two were written; the rest decode as zero, as records[2]
  // shows.
  ASSERT_EQ(table.records.size(), 112u);
  EXPECT_EQ(table.records[0].entryTime, kDay + 600);
  EXPECT_EQ(table.records[0].entryTypeDailyWorkPeriod, 1);
  EXPECT_EQ(table.records[0].dailyWorkPeriodCountry, 0x2B);
  EXPECT_EQ(table.records[0].dailyWorkPeriodRegion, 0xFF);
  EXPECT_EQ(table.records[0].vehicleOdometerValue, 123456u);
  EXPECT_EQ(table.records[1].entryTypeDailyWorkPeriod, 3);
  EXPECT_EQ(table.records[2].entryTime, 0u);
  // 255 asked for is cut to the 112 records the 1121 bytes hold.
  EXPECT_EQ(ReadPlaces(places, 255).records.size(), 112u);

  const sim::FileBytes conditions = sim::ConditionsFile(10, {{kDay + 60, 1}, {kDay + 120, 2}});
  // Whatever count the driver constant asks for, reading stops at the two 5-byte records the 10
  // bytes hold.
  const std::vector<SpecificConditionRecord> records =
      ReadSpecificConditions(conditions, kDriverSpecificConditionRecords);
  ASSERT_EQ(records.size(), 2u);  // the workshop file holds two
  EXPECT_EQ(records[1].entryTime, kDay + 120);
  EXPECT_EQ(records[1].specificConditionType, 2);
}

TEST(ControlActivityRecord, EveryField) {
  const sim::FileBytes file = sim::ControlActivityFile(
      {0x90, kDay + 3600, 3, 0x2B, "RUC0000004217001", 0x11, "А123ВС77", kDay, kDay + 86400});
  const CardControlActivityDataRecord r = DecodeControlActivityRecord(file);
  EXPECT_EQ(r.controlType, 0x90);
  EXPECT_EQ(r.controlTime, kDay + 3600);
  EXPECT_EQ(r.cardType, 3);
  EXPECT_EQ(r.cardIssuingMemberState, 0x2B);
  EXPECT_EQ(FixedText(r.cardNumber), "RUC0000004217001");
  EXPECT_EQ(r.vehicleRegistrationNation, 0x11);
  // Padded to 13: 8 characters plus 5 blanks, though the card number above fills its 16 with none.
  EXPECT_EQ(FixedText(r.vehicleRegistrationNumber), "А123ВС77     ");
  EXPECT_EQ(r.controlDownloadPeriodBegin, kDay);
  EXPECT_EQ(r.controlDownloadPeriodEnd, kDay + 86400);
}

TEST(CalibrationRecords, EveryFieldAndTheRecordsHeld) {
  sim::CalibrationRecord c;
  c.purpose = 4;
  c.vin = "XTC651154N1234567";
  c.nation = 0x2B;
  c.registration = "Е245КХ54";
  c.w = 8001;
  c.k = 8002;
  c.l = 16007;
  c.tyreSize = "315/80 R22.5";
  c.authorisedSpeed = 90;
  c.odometerOld = 100113;
  c.odometerNew = 100114;
  c.timeOld = kDay;
  c.timeNew = kDay + 120;
  c.nextCalibration = kDay + 86400;
  c.vuPartNumber = "1381.3800010-01";
  c.vuSerialNumber = "00412200";
  c.sensorSerialNumber = "S7001000";
  const sim::FileBytes file = sim::CalibrationFile(300, 0, {c, c});
  // Only two records are written, yet all 255 slots count as held: the count goes by the bytes
  // present, not by which slots were filled.
  EXPECT_EQ(CalibrationRecordsHeld(file, 255), 255);
  // 3 + 105 + 104 bytes: a 3-byte head, one whole 105-byte record and one byte short of the next,
  // so 1.
  EXPECT_EQ(CalibrationRecordsHeld(Bytes(file.data(), 3 + 105 + 104), 255), 1);

  // Index 1 is the second copy of c, read from its own 105 bytes.
  const WorkshopCardCalibrationRecord r = DecodeCalibrationRecord(CalibrationRecordBytes(file, 1));
  EXPECT_EQ(r.calibrationPurpose, 4);
  EXPECT_EQ(FixedText(r.vehicleIdentificationNumber), "XTC651154N1234567");
  EXPECT_EQ(r.vehicleRegistrationNation, 0x2B);
  // 13 wide: 8 characters plus 5 blanks.
  EXPECT_EQ(FixedText(r.vehicleRegistrationNumber), "Е245КХ54     ");
  EXPECT_EQ(r.wVehicleCharacteristicConstant, 8001);
  EXPECT_EQ(r.kConstantOfRecordingEquipment, 8002);
  EXPECT_EQ(r.lTyreCircumference, 16007);
  EXPECT_EQ(FixedText(r.tyreSize), "315/80 R22.5   ");  // blank-padded
  EXPECT_EQ(r.authorisedSpeed, 90);
  EXPECT_EQ(r.oldOdometerValue, 100113u);
  EXPECT_EQ(r.newOdometerValue, 100114u);
  EXPECT_EQ(r.oldTimeValue, kDay);
  EXPECT_EQ(r.newTimeValue, kDay + 120);
  EXPECT_EQ(r.nextCalibrationDate, kDay + 86400);
  EXPECT_EQ(FixedText(r.vuPartNumber), "1381.3800010-01");
  EXPECT_EQ(FixedText(r.vuSerialNumber), "00412200");
  EXPECT_EQ(FixedText(r.sensorSerialNumber), "S7001000");

  // Past the end of the slot: every number zero, every text empty.
  const WorkshopCardCalibrationRecord none =
      DecodeCalibrationRecord(CalibrationRecordBytes(file, 255));
  // With slots 0 to 254 held, 255 is the first index past them.
  EXPECT_EQ(none.oldTimeValue, 0u);
  EXPECT_TRUE(none.vuPartNumber.empty());
}

}  // namespace
}  // namespace velomir::records
