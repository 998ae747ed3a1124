// The views of the second-generation application: positions in degrees and
// minutes, each grid newest first with its texts, the positions of places
// and of accumulated driving in one list with their authentication, and no
// G2 view for a card without the application.
#include <gtest/gtest.h>

#include "sim/g2_card_builders.h"
#include "tests/views/view_fixture.h"
#include "views/g2_view.h"

namespace velomir::test {
namespace {

const uint32_t kDay = sim::UtcSeconds(2024, 5, 6);

TEST(G2Coordinates, DegreesMinutesAndHemisphere) {
  const struct {
    int32_t latitude, longitude;
    const char* latitudeText;
    const char* longitudeText;
  } cases[] = {
      {55453, 37371, "55°45,3' с.ш.", "37°37,1' в.д."},
      {-3307, -70405, "3°30,7' ю.ш.", "70°40,5' з.д."},
      {0, 180000, "0°00,0' с.ш.", "180°00,0' в.д."},
      {0x7FFFFF, 0x7FFFFF, "нет данных", "нет данных"},
      {45600, 10, "нет данных", "нет данных"},  // 60 minutes: no position
  };
  for (const auto& c : cases) {
    const records::GeoCoordinates g{c.latitude, c.longitude};
    EXPECT_EQ(LatitudeText(g), c.latitudeText);
    EXPECT_EQ(LongitudeText(g), c.longitudeText);
  }
}

std::unique_ptr<CardData> G2Card(uint16_t version) {
  auto data = NewCardData(kCardDriver);
  G2Slots& g2 = data->snapshot.g2;
  sim::G2ApplicationCounts counts;
  counts.structureVersion = version;
  Fill(g2.EF_Application_Identification, sim::G2ApplicationIdentification(counts));
  Fill(g2.EF_Application_Identification_V2, sim::G2ApplicationIdentificationV2({}));
  const sim::GnssPlace begin{kDay + 6 * 3600, 10, 55453, 37371, 1};
  const sim::GnssPlace drive{kDay + 9 * 3600, 4, 54469, 32027, 0};
  Fill(g2.EF_Places, sim::G2PlacesFile(1, {{{kDay + 6 * 3600, 0, 0x2B, 0, 1000}, begin},
                                           {{kDay + 20 * 3600, 1, 0x2B, 0, 1400}, drive}}));
  Fill(g2.EF_Places_Authentication, sim::AuthenticationFile(1, {begin}, 112));
  Fill(g2.EF_GNSS_Places, sim::GnssPlacesFile(0, {{drive, 1180}}));
  Fill(g2.EF_GNSS_Places_Authentication, sim::AuthenticationFile(0, {drive}, 336));
  Fill(g2.EF_Vehicles_Used,
       sim::G2VehiclesFile(
           0, {{{1000, 1400, kDay + 6 * 3600, kDay + 19 * 3600, 0x2B, "А123ВС77", 0x0042},
                "XTC652004K1234567"}}));
  Fill(g2.EF_VehicleUnits_Used, sim::VehicleUnitsFile(0, {{kDay + 6 * 3600, 0x21, 1, "0301"}}));
  Fill(g2.EF_Border_Crossings, sim::BorderCrossingsFile(0, {{0x2B, 0x09, drive, 1200}}));
  Fill(g2.EF_Load_Unload_Operations, sim::LoadUnloadFile(1, {{1, begin, 1004}, {2, drive, 1395}}));
  Fill(g2.EF_Load_Type_Entries, sim::LoadTypeEntriesFile(0, {{kDay + 6 * 3600, 2}}));
  return data;
}

TEST(G2View, EveryGridOfAVersionTwoCard) {
  const auto data = G2Card(0x0101);
  Screen screen = NewScreen();
  ShowG2Records(screen, *data);
  const G2Screen& g2 = screen.g2;
  ASSERT_TRUE(g2.present);
  EXPECT_TRUE(g2.version2);

  EXPECT_EQ(Row(g2.Vehicles, 1),
            (Cells{"06.05.2024    06:00 GMT", "06.05.2024    19:00 GMT", "1000 км", "1400 км",
                   "А123ВС77     ", "RUS", "XTC652004K1234567", "0042"}));
  EXPECT_EQ(g2.Vehicles.RowCount(), 3);
  EXPECT_EQ(Row(g2.VehicleUnits, 1),
            (Cells{"06.05.2024    06:00 GMT", "certSIGN (0x21)", "1", "0301"}));

  // Newest first: the end of the day, the accumulated driving, the begin.
  ASSERT_EQ(g2.Positions.RowCount(), 5);
  EXPECT_EQ(Row(g2.Positions, 1)[0], "06.05.2024    20:00 GMT");
  EXPECT_EQ(Row(g2.Positions, 1)[7], "");  // no authentication record for it
  EXPECT_EQ(Row(g2.Positions, 2),
            (Cells{"06.05.2024    09:00 GMT", "3 ч вождения", "", "54°46,9' с.ш.", "32°02,7' в.д.",
                   "0,4", "1180 км", "не подтверждена", "", "06.05.2024    09:00:00 GMT"}));
  EXPECT_EQ(Row(g2.Positions, 3)[3], "55°45,3' с.ш.");
  EXPECT_EQ(Row(g2.Positions, 3)[7], "подтверждена");
  EXPECT_EQ(Row(g2.Positions, 3)[5], "1,0");
  ASSERT_EQ(Row(g2.Positions, 0).size(), 10u);
  EXPECT_EQ(Row(g2.Positions, 0)[8], "Регион");
  EXPECT_EQ(Row(g2.Positions, 0)[9], "Время_GNSS");
  EXPECT_TRUE(RowIsEmpty(g2.Positions, 4));

  EXPECT_EQ(Row(g2.BorderCrossings, 1),
            (Cells{"06.05.2024    09:00 GMT", "RUS", "BY ", "54°46,9' с.ш.", "32°02,7' в.д.", "0,4",
                   "1200 км", "не подтверждена"}));
  EXPECT_EQ(Row(g2.LoadUnload, 1)[1], "Разгрузка");
  EXPECT_EQ(Row(g2.LoadUnload, 2)[1], "Погрузка");
  EXPECT_EQ(Row(g2.LoadUnload, 2)[6], "подтверждена");
  EXPECT_EQ(Row(g2.LoadTypes, 1), (Cells{"06.05.2024    06:00 GMT", "Груз"}));
}

// GNSSAccuracy is the HDOP times ten, 1 to 100: shown as the HDOP; a byte
// outside the range as itself. The place record's region and the fix time
// stand at the end of the row; a vehicle unit's manufacturer is named where
// the code list names it.
TEST(G2View, HdopRegionFixTimeAndManufacturer) {
  const struct {
    uint8_t accuracy;
    const char* text;
  } cases[] = {{0, "0x00"},   {1, "0,1"},    {12, "1,2"},  {99, "9,9"},
               {100, "10,0"}, {101, "0x65"}, {255, "0xff"}};
  for (const auto& c : cases) {
    auto data = G2Card(0x0100);
    const sim::GnssPlace fix{kDay + 6 * 3600 - 7, c.accuracy, 55453, 37371, 1};
    Fill(data->snapshot.g2.EF_Places,
         sim::G2PlacesFile(0, {{{kDay + 6 * 3600, 0, 0x2B, 0x0A, 1000}, fix}}));
    Fill(data->snapshot.g2.EF_GNSS_Places, sim::GnssPlacesFile(0, {}));
    Fill(data->snapshot.g2.EF_VehicleUnits_Used,
         sim::VehicleUnitsFile(
             0, {{kDay + 6 * 3600, 0xA2, 1, "0301"}, {kDay + 5 * 3600, 0x07, 1, "0301"}}));
    Screen screen = NewScreen();
    ShowG2Records(screen, *data);
    EXPECT_EQ(
        Row(screen.g2.Positions, 1),
        (Cells{"06.05.2024    06:00 GMT", "Ввод карты", "RUS", "55°45,3' с.ш.", "37°37,1' в.д.",
               c.text, "1000 км", "подтверждена", "0x0a", "06.05.2024    05:59:53 GMT"}))
        << int(c.accuracy);
    EXPECT_EQ(screen.g2.VehicleUnits.Cell(1, 1), "Stoneridge Electronics AB (0xa2)");
    EXPECT_EQ(screen.g2.VehicleUnits.Cell(1, 2), "0x07");
  }
}

TEST(G2View, VersionOneAndNoApplication) {
  const auto v1 = G2Card(0x0100);
  Screen screen = NewScreen();
  ShowG2Records(screen, *v1);
  EXPECT_TRUE(screen.g2.present);
  EXPECT_FALSE(screen.g2.version2);
  EXPECT_EQ(screen.g2.Positions.RowCount(), 5);
  EXPECT_TRUE(screen.g2.BorderCrossings == G2Screen{}.BorderCrossings);

  // A first-generation card after it leaves nothing of it.
  const auto gen1 = NewCardData(kCardDriver);
  ShowG2Records(screen, *gen1);
  EXPECT_TRUE(screen.g2 == G2Screen{});
}

}  // namespace
}  // namespace velomir::test
