// Cards whose counts, lengths and pointers do not fit their slots: every
// view ends, reads nothing outside its slot, and shows what the slot can
// hold. (The sanitizer build runs these too.)
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <utility>

#include "view_fixture.h"

namespace velomir {
namespace {

// Seconds per day; the record dates step by this amount from kFirst.
constexpr uint32_t kDay = 86400;
const uint32_t kFirst = sim::UtcSeconds(2023, 6, 1);

// The whole display of the card, then every filter entry, every list row
// and every tab, as a user could click them.
void RunEverything(Screen& screen, CardData& data) {
  // Only driver and workshop cards get a full display; any other card type only runs the handlers
  // below.
  if (data.counts.cardType == kCardDriver) ShowDriverCard(screen, data);
  if (data.counts.cardType == kCardWorkshop) ShowWorkshopCard(screen, data);
  // Faults are shown first and events last, so the grid the checks read holds events.
  for (int kind : {1, 0}) {
    screen.ComboBox1.current = kind;
    ComboBox1Change(screen, data);
  }
  const std::pair<ComboBox Screen::*, void (*)(Screen&, const CardData&)> filters[] = {
      {&Screen::ComboBox3, &ComboBox3Change},
      {&Screen::ComboBox4, &ComboBox4Change},
      {&Screen::ComboBox5, &ComboBox5Change},
      {&Screen::ComboBox6, &ComboBox6Change}};
  // Index -1 tries no selection, then each entry the display filled is tried in turn.
  for (auto [box, handler] : filters) {
    for (int i = -1; i < static_cast<int>((screen.*box).items.size()); ++i) {
      (screen.*box).current = i;
      handler(screen, data);
    }
  }
  // The loop goes one row past the grid's count, a click below the last row.
  for (int row = 0; row <= screen.StringGrid10.RowCount(); ++row) {
    StringGrid10MouseUp(screen, data, 0, row);
  }
  for (int tab = 0; tab < 8; ++tab) {
    screen.TabIndex = tab;
    TabControl1Change(screen, data);
  }
}

// A driver card with `days` records from position `start` of an area of
// `length` bytes, every table full.
std::unique_ptr<CardData> Driver(uint16_t length = 13776, uint16_t start = 13700, int days = 40) {
  // Each day's record carries distance i + 1, so 40 days sum to 1 + ... + 40 = 820 km. Each record
  // also has two activity changes, which makes it 16 bytes. Starting at 13700 in an area of 13776
  // bytes, the 640 bytes of 40 records run past the end and wrap.
  auto data = test::NewCardData(kCardDriver);
  DriverSlots& d = data->snapshot.driver;
  sim::ApplicationCounts counts;
  counts.eventsPerType = 12;
  counts.faultsPerType = 24;
  counts.activityStructureLength = length;
  counts.vehicleRecords = 200;
  counts.placeRecords = 112;
  test::Fill(d.EF_Application_Identification, sim::DriverApplicationIdentification(counts));
  std::vector<sim::DailyRecord> records;
  for (int i = 0; i < days; ++i) {
    records.push_back({kFirst + i * kDay,
                       0,
                       static_cast<uint16_t>(i + 1),
                       {sim::ActivityChange(0, 0, 0, 3, i), sim::ActivityChange(0, 0, 0, 0, 600)}});
  }
  // The file is built at 13780 bytes, the size the sample driver card gives this file.
  test::Fill(d.EF_Driver_Activity_Data, sim::ActivityFile(13780, length, start, records));
  std::vector<sim::VehicleRecord> vehicles(200);
  for (int i = 0; i < 200; ++i) vehicles[i].firstUse = kFirst + i * kDay;
  // There are 200 vehicle records a day apart, with newest index 199, in 2 + 200 × 31 = 6202
  // bytes.
  test::Fill(d.EF_Vehicle_Used, sim::VehiclesFile(6202, 199, vehicles));
  std::vector<sim::PlaceRecord> places(112);
  for (int i = 0; i < 112; ++i) places[i].time = kFirst + i * kDay;
  // There are 112 places, with newest index 111, in 1 + 112 × 10 = 1121 bytes.
  test::Fill(d.EF_Places, sim::PlacesFile(1121, 111, places));
  d.EF_Events_Data.fill(0x01);
  d.EF_Faults_Data.fill(0x31);
  return data;
}

// These counts are far above what the workshop slots hold; the first case checks that each table
// is cut to its slot.
std::unique_ptr<CardData> Workshop() {
  auto data = test::NewCardData(kCardWorkshop);
  WorkshopSlots& w = data->snapshot.workshop;
  sim::ApplicationCounts counts;
  counts.cardType = kCardWorkshop;
  counts.eventsPerType = 255;
  counts.faultsPerType = 255;
  counts.activityStructureLength = 60000;
  counts.vehicleRecords = 60000;
  counts.placeRecords = 255;
  counts.calibrationRecords = 255;
  test::Fill(w.EF_Application_Identification, sim::WorkshopApplicationIdentification(counts));
  std::vector<sim::CalibrationRecord> calibrations(255);
  for (int i = 0; i < 255; ++i) calibrations[i].timeOld = kFirst + i * 3600;
  test::Fill(w.EF_Calibration, sim::CalibrationFile(255, 255, calibrations));
  // The 250 bytes, 2 + 8 × 31, hold eight records, and the newest index 60000 lies outside them.
  // The list starts with 08.06.2023, kFirst plus 7 days, which is the eighth record.
  std::vector<sim::VehicleRecord> vehicles(9);  // a ninth record would lie past the slot
  for (int i = 0; i < 9; ++i) vehicles[i].firstUse = kFirst + i * kDay;
  test::Fill(w.EF_Vehicle_Used, sim::VehiclesFile(250, 60000, vehicles));
  std::vector<sim::PlaceRecord> places(9);
  for (int i = 0; i < 9; ++i) places[i].time = kFirst + i * kDay;
  // Places work the same way: 1 + 8 × 10 = 81 bytes hold eight of the nine records given, and
  // newest index 255 lies outside them.
  test::Fill(w.EF_Places, sim::PlacesFile(81, 255, places));
  w.EF_Events_Data.fill(0x05);
  return data;
}

// Sets the 16-bit value at a position of the driver card's activity area.
void PokeArea(CardData& data, uint16_t length, uint32_t position, uint16_t value) {
  // The slot is copied out so PutAreaU16 can place the value at an area position, then written
  // back whole.
  sim::FileBytes file(data.snapshot.driver.EF_Driver_Activity_Data.begin(),
                      data.snapshot.driver.EF_Driver_Activity_Data.end());
  sim::PutAreaU16(file, length, position, value);
  test::Fill(data.snapshot.driver.EF_Driver_Activity_Data, file);
}

// Writes the oldest and newest positions, high byte first, into bytes 0 to 3 of the activity slot.
void SetHead(CardData& data, uint16_t oldest, uint16_t newest) {
  auto& slot = data.snapshot.driver.EF_Driver_Activity_Data;
  slot[0] = oldest >> 8;
  slot[1] = oldest & 0xFF;
  slot[2] = newest >> 8;
  slot[3] = newest & 0xFF;
}

// make builds a fresh card for each run. check reads the screen only after RunEverything has gone
// through every view.
struct MalformedCase {
  const char* name;
  std::function<std::unique_ptr<CardData>()> make;
  std::function<void(const Screen&)> check;
};

const MalformedCase kCases[] = {
    {"counts above the workshop slots are cut to them", [] { return Workshop(); },
     [](const Screen& s) {
       EXPECT_EQ(s.StringGrid1.RowCount(), 6 * 3 + 2);  // the events, 3 per type
       EXPECT_EQ(s.ComboBox5.items.size(), 8u);
       EXPECT_EQ(s.ComboBox5.items[0], "08.06.2023");
       EXPECT_EQ(s.ComboBox6.items.size(), 8u);
       EXPECT_EQ(s.ComboBox6.items[0], "08.06.2023");
       EXPECT_EQ(s.StringGrid10.RowCount(), 256);
       // The newest index 255 names no record of the slot: labels, no values.
       EXPECT_EQ(s.StringGrid9.Cell(0, 1), "Цель калибровки");
       EXPECT_EQ(s.StringGrid9.Cell(1, 1), "");
     }},
    {"event counts above the driver slots are cut to 12 and 24",
     [] {
       auto d = Driver();
       // Bytes 3 and 4 hold the events and faults per type. Events are shown last: six types of 12
       // give 72 rows.
       d->snapshot.driver.EF_Application_Identification[3] = 200;
       d->snapshot.driver.EF_Application_Identification[4] = 255;
       return d;
     },
     [](const Screen& s) { EXPECT_EQ(s.StringGrid1.RowCount(), 72 + 2); }},
    {"vehicle and place counts above the slots, newest past the table",
     [] {
       auto d = Driver();
       auto& a = d->snapshot.driver.EF_Application_Identification;
       // Bytes 7 to 9 raise the vehicle and place counts. A first byte of 0xFF puts each table's
       // newest index beyond its records. 17.12.2023 is kFirst plus 199 days, so the list still
       // begins with index 199.
       a[7] = 0xFF;
       a[8] = 0xFF;
       a[9] = 0xFF;
       d->snapshot.driver.EF_Vehicle_Used[0] = 0xFF;
       d->snapshot.driver.EF_Places[0] = 0xFF;
       return d;
     },
     [](const Screen& s) {
       ASSERT_EQ(s.ComboBox5.items.size(), 200u);
       EXPECT_EQ(s.ComboBox5.items[0], "17.12.2023");  // index 199 first
       EXPECT_EQ(s.ComboBox6.items.size(), 112u);
     }},
    {"activity length above the slot is cut to it",
     [] {
       auto d = Driver();
       // Bytes 5 and 6 hold the activity length. 0xFFFF is cut to the slot, and all 40 days still
       // show with their 820 km.
       d->snapshot.driver.EF_Application_Identification[5] = 0xFF;
       d->snapshot.driver.EF_Application_Identification[6] = 0xFF;
       return d;
     },
     [](const Screen& s) {
       EXPECT_EQ(s.ComboBox3.items.size(), 40u);
       EXPECT_EQ(s.Edit11, "820 км");
     }},
    {"activity length 0 holds no record", [] { return Driver(0, 0, 3); },
     [](const Screen& s) {
       EXPECT_TRUE(s.ComboBox3.items.empty());
       EXPECT_EQ(s.Edit11, "0 км");
     }},
    {"activity length below one record", [] { return Driver(5, 0, 1); },
     [](const Screen& s) { EXPECT_LE(s.ComboBox3.items.size(), 1u); }},
    {"newest position outside the area",
     [] {
       auto d = Driver(1000, 0, 5);
       // With a length of 1000, positions run from 0 to 999, so a newest position of 1000 names no
       // record.
       SetHead(*d, 0, 1000);
       return d;
     },
     [](const Screen& s) { EXPECT_TRUE(s.ComboBox3.items.empty()); }},
    {"previous length 0 stops the walk",
     [] {
       // Records lie at 0, 16, 32, 48 and 64, with the newest at 64. The walk reads 64, then 48,
       // whose previous length of 0 ends it: two entries.
       auto d = Driver(1000, 0, 5);
       PokeArea(*d, 1000, 16 * 3, 0);  // the fourth record (16 bytes each)
       return d;
     },
     [](const Screen& s) { EXPECT_EQ(s.ComboBox3.items.size(), 2u); }},
    {"previous length beyond the area stops the walk",
     [] {
       auto d = Driver(1000, 0, 5);
       // The record at 64 claims a previous record 1001 bytes back, more than the area holds, so
       // only the newest shows.
       PokeArea(*d, 1000, 16 * 4, 1001);
       return d;
     },
     [](const Screen& s) { EXPECT_EQ(s.ComboBox3.items.size(), 1u); }},
    {"a cycle that misses the oldest position visits each record once",
     [] {
       auto d = Driver(32, 0, 2);  // records at 0 and 16 fill the area
       PokeArea(*d, 32, 0, 16);    // back from 0 leads to 16 again
       SetHead(*d, 7, 16);         // and no record starts at 7
       return d;
     },
     [](const Screen& s) {
       // The walk reads 16, then 0, and stops before reaching 16 again. Edit10 shows the older
       // day's 1 km.
       EXPECT_EQ(s.ComboBox3.items, (std::vector<std::string>{"02.06.2023", "01.06.2023"}));
       EXPECT_EQ(s.Edit10, "1 км");  // the last filter entry, the older record
     }},
    {"record length below 12 shows no change",
     [] {
       auto d = Driver(1000, 0, 1);
       // Position 2 of the record at 0 holds its length. 5 is below the 12-byte head, so no change
       // is read and the grid keeps two rows.
       PokeArea(*d, 1000, 2, 5);
       return d;
     },
     [](const Screen& s) {
       EXPECT_EQ(s.ComboBox3.items.size(), 1u);
       EXPECT_EQ(s.StringGrid2.RowCount(), 2);
     }},
};

class MalformedCardTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCardTest, EveryViewEndsInsideItsSlots) {
  auto data = GetParam().make();
  Screen screen = NewScreen();
  RunEverything(screen, *data);
  GetParam().check(screen);
}

// Test names may hold only letters, digits and underscores. The cast keeps isalnum defined for
// bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedCardTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char c : std::string(info.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

TEST(MalformedActivityTest, RecordLengthsOutsideTheAreaAreCut) {
  for (const auto& [length, rows] :
       {std::pair{0, 2}, {5, 2}, {11, 2}, {12, 2}, {16, 4}, {65535, (100 - 12) / 2 + 2}}) {
    auto data = Driver(100, 0, 1);
    PokeArea(*data, 100, 2, static_cast<uint16_t>(length));
    Screen screen = NewScreen();
    ShowDriverCard(screen, *data);
    EXPECT_EQ(screen.StringGrid2.RowCount(), rows) << "length " << length;
  }
}

// Random bytes in every slot of both card types, the counts included.
TEST(MalformedActivityTest, RandomSlotsEnd) {
  // A fixed seed gives the same bytes on each run, so a failure repeats. The top byte is taken
  // because the low bits of such a generator repeat soon.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state >> 24);
  };
  for (int round = 0; round < 30; ++round) {
    // Both card types get every listed slot randomized, driver and workshop slots alike, counts
    // included.
    for (uint8_t type : {kCardDriver, kCardWorkshop}) {
      auto data = test::NewCardData(type);
      auto randomize = [&](auto& slot) {
        for (auto& byte : slot) byte = next();
      };
      DriverSlots& d = data->snapshot.driver;
      WorkshopSlots& w = data->snapshot.workshop;
      randomize(d.EF_Application_Identification);
      randomize(d.EF_Identification);
      randomize(d.EF_Events_Data);
      randomize(d.EF_Driver_Activity_Data);
      randomize(d.EF_Vehicle_Used);
      randomize(d.EF_Places);
      randomize(d.EF_Specific_Conditions);
      randomize(w.EF_Application_Identification);
      randomize(w.EF_Identification);
      randomize(w.EF_Driver_Activity_Data);
      randomize(w.EF_Vehicle_Used);
      randomize(w.EF_Places);
      randomize(w.EF_Calibration);
      randomize(data->snapshot.shared.EF_Control_Activity_Data);
      Screen screen = NewScreen();
      RunEverything(screen, *data);
      // Each listed day needs a record of at least 12 bytes inside an area of at most 13776 bytes,
      // so there can be no more than 1148 entries.
      EXPECT_LE(screen.ComboBox3.items.size(), 13776u / 12);
    }
  }
}

}  // namespace
}  // namespace velomir
