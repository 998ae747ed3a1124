// The layouts of the second-generation application: each decoder gives back
// what the builders wrote, coordinates keep their sign and their unknown
// values, and a table is cut to the records that lie wholly in its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/encodings.h"
#include "records/g2_application_identification.h"
#include "records/g2_operations.h"
#include "records/g2_places.h"
#include "records/g2_vehicles.h"
#include "sim/card_builders.h"
#include "sim/g2_card_builders.h"

namespace velomir::records {
namespace {

// Offsets from this day give the records below distinct timestamps.
const uint32_t kDay = sim::UtcSeconds(2024, 5, 6);

TEST(G2ApplicationIdentification, CountsAndVersion) {
  sim::G2ApplicationCounts counts;
  // Place records take two bytes here, so 0x0102 checks that both bytes are read. The counts not
  // set here come back as the builder's defaults listed below.
  counts.placeRecords = 0x0102;  // two bytes wide, unlike the first generation's
  counts.gnssRecords = 300;
  counts.vehicleUnitRecords = 0xABCD;
  const G2ApplicationIdentification a =
      DecodeG2ApplicationIdentification(sim::G2ApplicationIdentification(counts));
  EXPECT_EQ(a.typeOfTachographCardId, kCardDriver);
  EXPECT_EQ(a.noOfEventsPerType, 12);
  EXPECT_EQ(a.noOfFaultsPerType, 24);
  EXPECT_EQ(a.activityStructureLength, 13776);
  EXPECT_EQ(a.noOfCardVehicleRecords, 200);
  EXPECT_EQ(a.noOfCardPlaceRecords, 0x0102);
  EXPECT_EQ(a.noOfGNSSADRecords, 300);
  EXPECT_EQ(a.noOfSpecificConditionRecords, 112);
  EXPECT_EQ(a.noOfCardVehicleUnitRecords, 0xABCD);

  const struct {
    uint16_t version;
    bool version2;
  } versions[] = {{0x0100, false}, {0x0101, true},  {0x0102, true},
                  {0x0001, false}, {0x0201, false}, {0x0000, false}};
  for (const auto& v : versions) {
    counts.structureVersion = v.version;
    EXPECT_EQ(
        DecodeG2ApplicationIdentification(sim::G2ApplicationIdentification(counts)).IsVersion2(),
        v.version2)
        << std::hex << v.version;
  }

  // The length of the following data comes first: 8 for the four two-byte counts. The counts
  // follow in the order the builder takes them.
  const G2ApplicationIdentificationV2 v2 =
      DecodeG2ApplicationIdentificationV2(sim::G2ApplicationIdentificationV2({7, 8, 9, 10}));
  EXPECT_EQ(v2.lengthOfFollowingData, 8);
  EXPECT_EQ(v2.noOfBorderCrossingRecords, 7);
  EXPECT_EQ(v2.noOfLoadUnloadRecords, 8);
  EXPECT_EQ(v2.noOfLoadTypeEntryRecords, 9);
  EXPECT_EQ(v2.vuConfigurationLengthRange, 10);
  // A file cut short reads its missing counts as zero.
  EXPECT_EQ(DecodeG2ApplicationIdentification(sim::FileBytes{1, 1, 1}).noOfEventsPerType, 0);
}

TEST(GeoCoordinates, SignAndRange) {
  const struct {
    std::vector<uint8_t> bytes;
    int32_t latitude, longitude;
    bool known;
  } cases[] = {
      {{0x00, 0xD8, 0x9D, 0x00, 0x91, 0xFB}, 55453, 37371, true},
      {{0xFF, 0x27, 0x63, 0xFF, 0x6E, 0x05}, -55453, -37371, true},  // south, west
      {{0x01, 0x5F, 0x90, 0x02, 0xBF, 0x20}, 90000, 180000, true},   // the poles' edge
      {{0x01, 0x5F, 0x91, 0x00, 0x00, 0x00}, 90001, 0, false},       // past 90°
      {{0x00, 0x00, 0x3C, 0x00, 0x00, 0x00}, 60, 0, true},           // 0°06,0'
      {{0x7F, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF}, 0x7FFFFF, 0x7FFFFF, false},
      {{0x00, 0x02, 0x58, 0x00, 0x00, 0x00}, 600, 0, false},  // 60 minutes
  };
  for (const auto& c : cases) {
    const GeoCoordinates g = DecodeGeoCoordinates(Bytes(c.bytes.data(), c.bytes.size()));
    EXPECT_EQ(g.latitude, c.latitude);
    EXPECT_EQ(g.longitude, c.longitude);
    EXPECT_EQ(g.Known(), c.known) << c.latitude << " " << c.longitude;
  }
}

TEST(G2Places, PlaceWithItsPositionAndAccumulatedDriving) {
  // The fields come back below as the timestamp, accuracy, latitude, longitude and authentication
  // status.
  const sim::GnssPlace at{kDay + 600, 12, 55453, -1234, 1};
  const sim::FileBytes places = sim::G2PlacesFile(
      1, {{{kDay, 1, 0x2B, 0x05, 123456}, {}}, {{kDay + 600, 2, 0x09, 0, 7}, at}});
  // The builder writes the whole table, a 2-byte head and 112 records of 21 bytes, though only two
  // places are given.
  ASSERT_EQ(places.size(), 2u + 112 * 21);
  const G2Table<G2PlaceRecord> table = ReadG2Places(places, 112);
  EXPECT_EQ(table.pointerNewestRecord, 1);
  // The reader is given 112 and returns every slot, not just the two written. The first place
  // carries no GNSS position, given as {}.
  ASSERT_EQ(table.records.size(), 112u);
  EXPECT_EQ(table.records[0].place.entryTime, kDay);
  EXPECT_EQ(table.records[0].place.entryTypeDailyWorkPeriod, 1);
  EXPECT_EQ(table.records[0].place.dailyWorkPeriodCountry, 0x2B);
  EXPECT_EQ(table.records[0].place.dailyWorkPeriodRegion, 0x05);
  EXPECT_EQ(table.records[0].place.vehicleOdometerValue, 123456u);
  const GNSSPlaceRecord& gnss = table.records[1].entryGNSSPlaceRecord;
  EXPECT_EQ(gnss.timeStamp, kDay + 600);
  EXPECT_EQ(gnss.gnssAccuracy, 12);
  EXPECT_EQ(gnss.geoCoordinates.latitude, 55453);
  EXPECT_EQ(gnss.geoCoordinates.longitude, -1234);

  const sim::FileBytes driving =
      sim::GnssPlacesFile(0, {{{kDay + 3 * 3600, 3, -55453, 37371, 0}, 654321}});
  // A single GnssPlace supplies both the record's own timestamp and its GNSS place's timestamp.
  const G2Table<GNSSAccumulatedDrivingRecord> ad = ReadGNSSAccumulatedDriving(driving, 336);
  ASSERT_EQ(ad.records.size(), 336u);
  EXPECT_EQ(ad.records[0].timeStamp, kDay + 3 * 3600);
  EXPECT_EQ(ad.records[0].gnssPlaceRecord.timeStamp, kDay + 3 * 3600);
  EXPECT_EQ(ad.records[0].gnssPlaceRecord.gnssAccuracy, 3);
  EXPECT_EQ(ad.records[0].gnssPlaceRecord.geoCoordinates.latitude, -55453);
  EXPECT_EQ(ad.records[0].vehicleOdometerValue, 654321u);

  // Only the timestamp and status of each place come back, as the record's time and authentication
  // status.
  const sim::FileBytes statuses = sim::AuthenticationFile(0, {at, {kDay, 0, 0, 0, 0}}, 112);
  const G2Table<AuthStatusRecord> auth = ReadAuthStatuses(statuses, 112);
  EXPECT_EQ(auth.records[0].time, kDay + 600);
  EXPECT_EQ(auth.records[0].authenticationStatus, 1);
  EXPECT_EQ(auth.records[1].authenticationStatus, 0);
}

TEST(G2Vehicles, VehicleWithItsVinAndVehicleUnits) {
  const sim::FileBytes vehicles = sim::G2VehiclesFile(
      0, {{{100, 350, kDay, kDay + 7200, 0x2B, "А123ВС77", 0x1234}, "XTC652004K1234567"}});
  // 9602 bytes is a 2-byte head and 200 records of 48 bytes.
  ASSERT_EQ(vehicles.size(), 9602u);
  const G2Table<G2VehicleRecord> table = ReadG2VehiclesUsed(vehicles, 200);
  const CardVehicleRecord& v = table.records[0].vehicle;
  EXPECT_EQ(v.vehicleOdometerBegin, 100u);
  EXPECT_EQ(v.vehicleOdometerEnd, 350u);
  EXPECT_EQ(v.vehicleFirstUse, kDay);
  EXPECT_EQ(v.vehicleLastUse, kDay + 7200);
  // The registration number comes back padded with trailing spaces to its fixed width.
  EXPECT_EQ(FixedText(v.vehicleRegistrationNumber), "А123ВС77     ");
  EXPECT_EQ(v.vuDataBlockCounter, 0x1234);
  EXPECT_EQ(FixedText(table.records[0].vehicleIdentificationNumber), "XTC652004K1234567");

  const sim::FileBytes units = sim::VehicleUnitsFile(0, {{kDay, 0x21, 2, "0301"}});
  // 2002 bytes is a 2-byte head and 200 records of 10 bytes.
  ASSERT_EQ(units.size(), 2002u);
  const CardVehicleUnitRecord u = ReadVehicleUnitsUsed(units, 200).records[0];
  EXPECT_EQ(u.timeStamp, kDay);
  EXPECT_EQ(u.manufacturerCode, 0x21);
  EXPECT_EQ(u.deviceID, 2);
  EXPECT_EQ(FixedText(u.vuSoftwareVersion), "0301");
}

TEST(G2Operations, BorderCrossingsLoadUnloadAndLoadTypes) {
  const sim::GnssPlace post{kDay + 100, 9, 54380, 31200, 1};
  const sim::FileBytes crossings = sim::BorderCrossingsFile(0, {{0x2B, 0x09, post, 4242}});
  // 19042 bytes is a 2-byte head and 1120 records of 17 bytes.
  ASSERT_EQ(crossings.size(), 19042u);
  const CardBorderCrossingRecord b = ReadBorderCrossings(crossings, 1120).records[0];
  EXPECT_EQ(b.countryLeft, 0x2B);
  EXPECT_EQ(b.countryEntered, 0x09);
  EXPECT_EQ(b.gnssPlaceAuthRecord.timeStamp, kDay + 100);
  EXPECT_EQ(b.gnssPlaceAuthRecord.gnssAccuracy, 9);
  EXPECT_EQ(b.gnssPlaceAuthRecord.geoCoordinates.longitude, 31200);
  EXPECT_EQ(b.gnssPlaceAuthRecord.authenticationStatus, 1);
  EXPECT_EQ(b.vehicleOdometerValue, 4242u);

  const sim::FileBytes operations = sim::LoadUnloadFile(0, {{3, post, 77}});
  // 32482 bytes is a 2-byte head and 1624 records of 20 bytes.
  ASSERT_EQ(operations.size(), 32482u);
  const CardLoadUnloadRecord l = ReadLoadUnloadOperations(operations, 1624).records[0];
  EXPECT_EQ(l.timeStamp, kDay + 100);
  EXPECT_EQ(l.operationType, 3);
  EXPECT_EQ(l.gnssPlaceAuthRecord.geoCoordinates.latitude, 54380);
  EXPECT_EQ(l.gnssPlaceAuthRecord.authenticationStatus, 1);
  EXPECT_EQ(l.vehicleOdometerValue, 77u);

  const sim::FileBytes types = sim::LoadTypeEntriesFile(0, {{kDay, 2}, {kDay + 60, 1}});
  const G2Table<CardLoadTypeEntryRecord> t = ReadLoadTypeEntries(types, 336);
  // Records come back in file order, so record 1 is the second entry given.
  EXPECT_EQ(t.records[1].timeStamp, kDay + 60);
  EXPECT_EQ(t.records[1].loadTypeEntered, 1);
}

// Whatever the count, a table holds only the records inside its file.
TEST(G2Tables, CountCutToTheFile) {
  // With ten slots this is a 2-byte head and ten 20-byte records.
  const sim::FileBytes operations = sim::LoadUnloadFile(0, {}, 10);  // 2 + 200 bytes
  const struct {
    int count;
    std::size_t fileSize;
    std::size_t held;
  } cases[] = {{10, 202, 10}, {65535, 202, 10}, {10, 201, 9},
               {10, 1, 0},    {0, 202, 0},      {-3, 202, 0}};
  for (const auto& c : cases) {
    // Each case views a prefix of the same bytes. The table holds the lesser of the count and the
    // whole records in the view; a zero or negative count, or a view too short for the head, gives
    // none. With 201 bytes, 199 follow the head, which is room for 9 records.
    const Bytes file(operations.data(), c.fileSize);
    EXPECT_EQ(ReadLoadUnloadOperations(file, c.count).records.size(), c.held)
        << c.count << " " << c.fileSize;
  }
}

}  // namespace
}  // namespace velomir::records
