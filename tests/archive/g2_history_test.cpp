// The history of a driver card's second application on both engines: its
// days and records of every kind kept across downloads, each identity once
// with the newest download's bytes; migration 4 filling it for what was
// archived before; the merged card's DF Tachograph_G2 rebuilt from it
// within the application's capacities.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/archive_queries.h"
#include "archive/merged_download.h"
#include "archive/schema.h"
#include "cli/archive_command.h"
#include "ddd/ddd_file.h"
#include "model/encodings.h"
#include "model/file_system.h"
#include "records/activity_area.h"
#include "records/card_files.h"
#include "records/identification.h"
#include "sim/fake_pcsc.h"
#include "sim/g2_card_builders.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"
#include "tests/archive/archive_fixture.h"

namespace velomir::archive {
namespace {

using nlohmann::json;

template <typename T>
T Ok(Result<T> result) {
  if (auto* error = std::get_if<DatabaseError>(&result)) {
    ADD_FAILURE() << error->what;
    return T{};
  }
  return std::move(std::get<T>(result));
}

// The second application's records of a download (the first's are the
// variant's).
struct G2Parts {
  std::vector<sim::DailyRecord> days;
  std::vector<std::vector<sim::EventRecord>> events;  // by type block, of 11
  std::vector<std::vector<sim::EventRecord>> faults;  // of 2
  std::vector<sim::G2VehicleRecord> vehicles;
  std::vector<sim::G2PlaceRecord> places;
  std::vector<sim::GnssDrivingRecord> driving;
  std::vector<sim::VehicleUnitRecord> units;
  std::vector<sim::ConditionRecord> conditions;
  std::vector<sim::BorderCrossingRecord> crossings;
  std::vector<sim::LoadUnloadRecord> operations;
  std::vector<sim::LoadTypeEntry> loadTypes;
};

uint16_t Newest(std::size_t count) { return static_cast<uint16_t>(count == 0 ? 0 : count - 1); }

// The sample gen2 driver card under the variant's holder with its days in
// DF Tachograph and `g2` in DF Tachograph_G2, signed as the card signs.
std::string G2CardFile(const sim::DriverVariant& variant, const G2Parts& g2) {
  sim::CardImage image = sim::SampleDriverG2Card();
  for (auto* files : {&image.files, &image.g2Files}) {
    sim::FileBytes& identification = files->at(ef::Identification).bytes;
    sim::PutBytes(identification, 0, records::card_identification::cardNumber, variant.cardNumber,
                  ' ');
    sim::PutText(identification, 0, records::driver_holder::holderSurname, variant.surname, ' ',
                 sim::TextCoding::Iso8859_5);
    sim::Put(files->at(ef::Driver_Card_Download).bytes, 0, records::kLastCardDownload,
             variant.lastCardDownload);
  }
  const std::size_t activity = sizeof(DriverSlots::EF_Driver_Activity_Data);
  image.files.at(ef::Driver_Activity_Data).bytes =
      sim::ActivityFile(activity, 13776, 0, variant.days);
  auto& f = image.g2Files;
  f[ef::Driver_Activity_Data].bytes = sim::ActivityFile(activity, 13776, 0, g2.days);
  f[ef::Events_Data].bytes = sim::EventFaultFile(11 * 12 * 24, 12, g2.events);
  f[ef::Faults_Data].bytes = sim::EventFaultFile(2 * 24 * 24, 24, g2.faults);
  f[ef::Vehicle_Used].bytes = sim::G2VehiclesFile(Newest(g2.vehicles.size()), g2.vehicles);
  f[ef::Places].bytes = sim::G2PlacesFile(Newest(g2.places.size()), g2.places);
  std::vector<sim::GnssPlace> positions;
  for (const sim::G2PlaceRecord& p : g2.places) positions.push_back(p.gnss);
  f[ef::Places_Authentication].bytes =
      sim::AuthenticationFile(Newest(positions.size()), positions, 112);
  f[ef::GNSS_Places].bytes = sim::GnssPlacesFile(Newest(g2.driving.size()), g2.driving);
  positions.clear();
  for (const sim::GnssDrivingRecord& d : g2.driving) positions.push_back(d.gnss);
  f[ef::GNSS_Places_Authentication].bytes =
      sim::AuthenticationFile(Newest(positions.size()), positions, 336);
  f[ef::VehicleUnits_Used].bytes = sim::VehicleUnitsFile(Newest(g2.units.size()), g2.units);
  f[ef::Specific_Conditions].bytes =
      sim::G2ConditionsFile(Newest(g2.conditions.size()), g2.conditions);
  f[ef::Border_Crossings].bytes =
      sim::BorderCrossingsFile(Newest(g2.crossings.size()), g2.crossings);
  f[ef::Load_Unload_Operations].bytes =
      sim::LoadUnloadFile(Newest(g2.operations.size()), g2.operations);
  f[ef::Load_Type_Entries].bytes =
      sim::LoadTypeEntriesFile(Newest(g2.loadTypes.size()), g2.loadTypes);
  return WriteDddFile(sim::SignedDownloadOf(image, kCardDriver));
}

uint32_t At(int month, int day, int hour, int minute = 0) {
  return Day2024(month, day) + static_cast<uint32_t>(hour) * kHour +
         static_cast<uint32_t>(minute) * 60;
}

sim::EventRecord Event(uint8_t type, uint32_t begin, uint32_t end, const char* registration) {
  return {type, begin, end, 0x2b, registration};
}

sim::GnssPlace Position(uint32_t time, int32_t latitude, uint8_t authenticated) {
  return {time, 9, latitude, 37371, authenticated};
}

// The second-application days of the first download: 1 to 5 June; of the
// second: 5 to 10 June, its 5 June another distance than either's first
// application gives.
constexpr uint16_t kG2DistanceOfJune5 = 251;

// Each download's own records of every kind, and one of each of some
// kinds both hold (the second's with a later end or last use). The first's
// registrations G2-A1, the second's G2-B1, the shared ones G2-AB; the
// first's place is not authenticated, the second's is.
G2Parts PartsA() {
  G2Parts g;
  for (int d = 1; d <= 5; ++d) g.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  g.events.resize(11);
  g.events[6] = {Event(0x0B, At(6, 2, 7), At(6, 2, 7, 1), "G2-A1")};
  g.events[8] = {Event(0x0E, At(6, 3, 9), At(6, 3, 10), "G2-AB")};
  g.faults = {{Event(0x36, At(6, 4, 9), At(6, 4, 11), "G2-A1")}};
  g.vehicles = {{{1000, 1200, At(6, 2, 6), At(6, 3, 17), 0x2b, "G2-A1", 1}, "VINA0000000000001"},
                {{1200, 1300, At(6, 4, 6), At(6, 5, 17), 0x2b, "G2-AB", 2}, "VINS0000000000003"}};
  g.places = {{{At(6, 2, 6), 0, 0x2b, 0, 1000}, Position(At(6, 2, 6), 55453, 0)}};
  g.driving = {{Position(At(6, 2, 9), 54469, 1), 1100}};
  g.units = {{At(6, 2, 6), 0x21, 1, "A001"}, {At(6, 4, 6), 0x31, 1, "S003"}};
  g.conditions = {{At(6, 3, 12), 0x03}, {At(6, 3, 15), 0x04}};
  g.crossings = {{0x2b, 0x09, Position(At(6, 2, 10), 54380, 1), 1050}};
  g.operations = {{1, Position(At(6, 2, 6, 35), 55453, 1), 1004}};
  g.loadTypes = {{At(6, 2, 6, 5), 2}};
  return g;
}

G2Parts PartsB() {
  G2Parts g;
  g.days.push_back(sim::PlainWorkingDay(Day2024(6, 5), kG2DistanceOfJune5));
  for (int d = 6; d <= 10; ++d) g.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  g.events.resize(11);
  g.events[7] = {Event(0x0D, At(6, 8, 9), At(6, 8, 9, 30), "G2-B1")};
  g.events[8] = {Event(0x0E, At(6, 3, 9), At(6, 3, 12), "G2-AB")};
  g.faults = {{}, {Event(0x39, At(6, 9, 9), At(6, 9, 10), "G2-B1")}};
  g.vehicles = {{{1200, 1500, At(6, 4, 6), At(6, 6, 17), 0x2b, "G2-AB", 3}, "VINS0000000000003"},
                {{1500, 1700, At(6, 7, 6), At(6, 10, 17), 0x2b, "G2-B1", 4}, "VINB0000000000002"}};
  g.places = {{{At(6, 8, 6), 0, 0x09, 0, 1500}, Position(At(6, 8, 6), 53540, 1)}};
  g.driving = {{Position(At(6, 8, 9), 53129, 1), 1550}};
  g.units = {{At(6, 4, 6), 0x31, 1, "S003"}, {At(6, 7, 6), 0x18, 2, "B002"}};
  g.conditions = {{At(6, 9, 12), 0x01}};
  g.crossings = {{0x09, 0x2b, Position(At(6, 9, 16), 54380, 1), 1650}};
  g.operations = {{1, Position(At(6, 8, 6, 35), 53540, 1), 1504},
                  {2, Position(At(6, 8, 16, 35), 53540, 1), 1540}};
  g.loadTypes = {{At(6, 8, 6, 5), 1}};
  return g;
}

class G2HistoryTest : public ArchiveTest {
 protected:
  // `archive show --card ... --screen -` of the test's archive.
  json Show(const std::vector<std::string>& period = {}) {
    std::ostringstream out;
    std::ostringstream err;
    sim::FakePcsc pcsc;
    RealFileSystem files;
    CliServices cli{pcsc, files, out, err};
    ArchiveServices services{cli, [] { return Day2024(6, 20); }, false, std::nullopt, std::nullopt};
    std::vector<std::string> args = {"show", "--card", kTwoDownloadsCard, "--screen", "-"};
    args.insert(args.end(), period.begin(), period.end());
    args.insert(args.end(), {"--archive", Target()});
    EXPECT_EQ(RunArchive(args, services), 0) << err.str();
    return json::parse(out.str());
  }
  void AddBoth(bool newerFirst) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    const std::string a = G2CardFile(FirstOfTwo(), PartsA());
    const std::string b = G2CardFile(SecondOfTwo(), PartsB());
    for (const std::string* file : newerFirst ? std::vector{&b, &a} : std::vector{&a, &b}) {
      ASSERT_EQ(Ok(store->Add(BytesOf(*file), {Source::Kind::Import, "/f", 1}, TestRoots())).status,
                AddOutcome::Status::Added);
    }
  }
};

// The rows of a grid that hold a record: those after its header with a
// first cell.
std::vector<json> RecordRows(const json& grid) {
  std::vector<json> rows;
  for (std::size_t r = 1; r < grid.size(); ++r) {
    if (!grid[r][0].get<std::string>().empty()) rows.push_back(grid[r]);
  }
  return rows;
}

std::size_t Mentions(const json& part, const std::string& what) {
  const std::string text = part.dump();
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The merged card's second application holds the days and the records of
// both downloads, each identity once, the newer download's where both
// hold it, whichever was archived first.
TEST_P(G2HistoryTest, MergedSecondApplicationHoldsEveryDownloadNewestWins) {
  for (const bool newerFirst : {false, true}) {
    SCOPED_TRACE(newerFirst ? "newer first" : "older first");
    SetUp();
    AddBoth(newerFirst);
    const json screen = Show();
    const json& g2 = screen.at("g2");
    struct Case {
      const char* grid;
      std::size_t records;  // the first's own + the second's own + shared
    };
    for (const Case& c :
         {Case{"events", 3}, Case{"faults", 2}, Case{"vehicles", 3}, Case{"positions", 4},
          Case{"vehicleUnits", 3}, Case{"conditions", 3}, Case{"borderCrossings", 2},
          Case{"loadUnload", 3}, Case{"loadTypes", 2}}) {
      EXPECT_EQ(RecordRows(g2.at(c.grid)).size(), c.records) << c.grid;
    }
    for (const char* own : {"G2-A1", "G2-B1", "VINA0000000000001", "VINB0000000000002", "A001",
                            "B002", "55°45,3'", "53°54,0'"}) {
      EXPECT_GT(Mentions(g2, own), 0u) << own;
    }
    // The shared event ends as the second download says (12:00).
    bool sharedEvent = false;
    for (const json& row : RecordRows(g2.at("events"))) {
      if (row[3].get<std::string>().rfind("G2-AB", 0) != 0) continue;
      sharedEvent = true;
      EXPECT_NE(row[2].get<std::string>().find("03.06.2024    12:00"), std::string::npos) << row;
    }
    EXPECT_TRUE(sharedEvent);
    // Each place keeps its own authentication.
    for (const json& row : RecordRows(g2.at("positions"))) {
      const std::string latitude = row[3];
      if (latitude.rfind("55°45,3'", 0) == 0) {
        EXPECT_EQ(row[7], "не подтверждена");
      }
      if (latitude.rfind("53°54,0'", 0) == 0) {
        EXPECT_EQ(row[7], "подтверждена");
      }
    }
    // Days 1 to 10 June; 5 June is the second download's.
    const json& days = g2.at("activityDays");
    ASSERT_EQ(days.size(), 10u);
    EXPECT_EQ(days[0]["date"], "10.06.2024");
    EXPECT_EQ(days[9]["date"], "01.06.2024");
    EXPECT_EQ(days[5]["date"], "05.06.2024");
    EXPECT_NE(days[5]["distance"].get<std::string>().find("251"), std::string::npos) << days[5];
    EXPECT_EQ(screen["analysis"]["daySource"], "g2+g1");  // 31 May from the first application
  }
}

// A period keeps the records of its days only, as the first application's.
TEST_P(G2HistoryTest, PeriodKeepsTheRecordsOfItsDays) {
  AddBoth(false);
  const json g2 = Show({"--from", "2024-06-06", "--to", "2024-06-10"}).at("g2");
  EXPECT_EQ(g2.at("activityDays").size(), 5u);
  EXPECT_EQ(Mentions(g2, "G2-A1"), 0u) << g2;
  EXPECT_EQ(Mentions(g2, "A001"), 0u);
  EXPECT_GT(Mentions(g2, "G2-B1"), 0u);
  EXPECT_EQ(RecordRows(g2.at("vehicles")).size(), 2u);  // the shared one used until 6 June
  EXPECT_EQ(RecordRows(g2.at("loadUnload")).size(), 2u);
}

// Migration 4 gives the downloads archived before it their second
// application's history from the stored files, the same as an import
// gives it; archive check compares its days with the file.
TEST_P(G2HistoryTest, MigrationFourFillsTheHistoryFromTheStoredFiles) {
  AddBoth(false);
  auto store = OpenStore();
  ASSERT_TRUE(store);
  const std::string holder = Ok(store->HoldersOfCard(kTwoDownloadsCard)).at(0);
  const ArchivedG2History imported = Ok(store->G2History(holder, 0, UINT32_MAX));
  ASSERT_EQ(imported.days.size(), 10u);
  EXPECT_EQ(imported.Of(G2Kind::Event).size(), 3u);
  EXPECT_EQ(imported.Of(G2Kind::Place).at(0).authentication.size(), 5u);
  // Back to schema 3.
  for (const char* sql : {"DROP TABLE g2_records", "DROP TABLE g2_activity_days",
                          "DELETE FROM schema_version WHERE version = 4"}) {
    Ok(store->database().Run(sql, {}));
  }
  store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(Ok(store->G2History(holder, 0, UINT32_MAX)), imported);
  EXPECT_TRUE(Ok(store->Check()).problems.empty());

  Ok(store->database().Run("UPDATE g2_activity_days SET record = $1 WHERE day = $2",
                           {Blob{0, 0, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8}, int64_t{Day2024(6, 7)}}));
  const CheckReport report = Ok(store->Check());
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].what,
            "день 07.06.2024 2-го поколения в истории не совпадает с файлом");
}

INSTANTIATE_TEST_SUITE_P(Engines, G2HistoryTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// Each file of the second application rebuilt from the history keeps the
// newest records that fit the driver card, oldest first, with their
// authentication beside them, and counts the rest; the identifications
// state the new counts; a card of version 1 has no room for the records
// of version 2.
TEST(MergeG2Test, RebuildsEachFileWithinTheApplicationsCapacity) {
  const CardDownload base = sim::SignedDownloadOf(sim::SampleDriverG2Card(), kCardDriver);
  ArchivedG2History history;
  const auto fill = [&history](G2Kind kind, std::size_t count, std::size_t size, int block = 0) {
    for (std::size_t i = 0; i < count; ++i) {
      const auto n = static_cast<uint8_t>(i + 1);
      history.Of(kind).push_back({static_cast<uint32_t>(i + 1), block,
                                  std::vector<uint8_t>(size, n), std::vector<uint8_t>(5, n)});
    }
  };
  fill(G2Kind::Event, 13, 24, 9);  // 12 per type
  fill(G2Kind::Fault, 2, 24, 1);
  fill(G2Kind::Vehicle, 201, 48);
  fill(G2Kind::Place, 114, 21);
  fill(G2Kind::GnssPlace, 336, 18);
  fill(G2Kind::VehicleUnit, 3, 10);
  fill(G2Kind::Condition, 113, 5);
  fill(G2Kind::BorderCrossing, 1121, 17);
  fill(G2Kind::LoadUnload, 2, 20);
  fill(G2Kind::LoadType, 337, 5);
  history.Of(G2Kind::Condition).push_back({900, 0, std::vector<uint8_t>(4, 0xEE), {}});

  struct Case {
    G2Kind kind;
    uint16_t file;
    std::size_t at;  // of the first record kept
    std::size_t size;
    std::size_t kept;
    std::size_t firstKept;  // the number of the oldest kept (from 1)
    std::size_t leftOut;
    uint16_t authentication;  // its file, or 0
  };
  const Case cases[] = {
      {G2Kind::Event, ef::Events_Data, 9 * 12 * 24, 24, 12, 2, 1, 0},
      {G2Kind::Fault, ef::Faults_Data, 24 * 24, 24, 2, 1, 0, 0},
      {G2Kind::Vehicle, ef::Vehicle_Used, 2, 48, 200, 2, 1, 0},
      {G2Kind::Place, ef::Places, 2, 21, 112, 3, 2, ef::Places_Authentication},
      {G2Kind::GnssPlace, ef::GNSS_Places, 2, 18, 336, 1, 0, ef::GNSS_Places_Authentication},
      {G2Kind::VehicleUnit, ef::VehicleUnits_Used, 2, 10, 3, 1, 0, 0},
      {G2Kind::Condition, ef::Specific_Conditions, 2, 5, 112, 2, 2, 0},
      {G2Kind::BorderCrossing, ef::Border_Crossings, 2, 17, 1120, 2, 1, 0},
      {G2Kind::LoadUnload, ef::Load_Unload_Operations, 2, 20, 2, 1, 0, 0},
      {G2Kind::LoadType, ef::Load_Type_Entries, 2, 5, 336, 2, 1, 0},
  };
  MergedPeriod merged = MergePeriod(base, {}, {});
  MergeG2(merged, history);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(merged.g2LeftOut[static_cast<std::size_t>(c.kind) - 1], c.leftOut);
    const G2DownloadedFile* file = merged.download.FindG2(c.file);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->signature);
    ASSERT_GE(file->bytes.size(), c.at + c.kept * c.size);
    for (std::size_t i = 0; i < c.kept; ++i) {
      EXPECT_EQ(file->bytes[c.at + i * c.size], static_cast<uint8_t>(c.firstKept + i)) << i;
    }
    if (c.at + c.kept * c.size < file->bytes.size()) {
      EXPECT_EQ(file->bytes[c.at + c.kept * c.size], 0);  // nothing after the newest
    }
    if (c.at == 2) {
      EXPECT_EQ(file->bytes[0] << 8 | file->bytes[1], c.kept - 1);  // the newest
    }
    if (c.authentication == 0) continue;
    const G2DownloadedFile* status = merged.download.FindG2(c.authentication);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->bytes.size(), 2 + c.kept * 5);
    EXPECT_EQ(status->bytes[2], static_cast<uint8_t>(c.firstKept));
    EXPECT_EQ(status->bytes[2 + (c.kept - 1) * 5], static_cast<uint8_t>(c.firstKept + c.kept - 1));
  }
  const std::vector<uint8_t>& counts =
      merged.download.FindG2(ef::Application_Identification)->bytes;
  EXPECT_EQ(counts, (std::vector<uint8_t>{counts[0], counts[1], counts[2], 12, 24, 0x35, 0xD0, 0,
                                          200, 0, 112, 0x01, 0x50, 0, 112, 0, 200}));
  const std::vector<uint8_t>& v2 = merged.download.FindG2(ef::Application_Identification_V2)->bytes;
  EXPECT_EQ(v2[2] << 8 | v2[3], 1120);
  EXPECT_EQ(v2[4] << 8 | v2[5], 1624);
  EXPECT_EQ(v2[6] << 8 | v2[7], 336);
  const auto messages = LeftOutMessages(merged);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "Файлы 2-го поколения карты вмещают не все записи периода; более ранние не показаны: "
            "1 событий, 1 записей о транспортных средствах, 2 записей о местах, 2 особых условий, "
            "1 пересечений границ, 1 записей о типе груза");

  // A card of version 1 holds no file of version 2: those records left
  // out, the others merged.
  CardDownload v1 = base;
  v1.g2Files.erase(std::remove_if(v1.g2Files.begin(), v1.g2Files.end(),
                                  [](const G2DownloadedFile& f) {
                                    const CatalogueFile* row = FindCardFile(kGen2Files, f.fileId);
                                    return row && row->version2;
                                  }),
                   v1.g2Files.end());
  MergedPeriod older = MergePeriod(v1, {}, {});
  MergeG2(older, history);
  EXPECT_EQ(older.g2LeftOut[static_cast<std::size_t>(G2Kind::BorderCrossing) - 1], 1121u);
  EXPECT_EQ(older.g2LeftOut[static_cast<std::size_t>(G2Kind::LoadUnload) - 1], 2u);
  EXPECT_FALSE(older.download.FindG2(ef::Border_Crossings));
  EXPECT_FALSE(older.download.FindG2(ef::Places_Authentication));
  EXPECT_EQ(older.g2LeftOut[static_cast<std::size_t>(G2Kind::Place) - 1], 2u);
}

// The second application's days: the newest that fit its area, the rest
// left out and said so; a first-generation card's merged download is the
// first application's alone.
TEST(MergeG2Test, DaysFitTheAreaAndAFirstGenerationCardStaysAsItIs) {
  const CardDownload base = sim::SignedDownloadOf(sim::SampleDriverG2Card(), kCardDriver);
  ArchivedG2History history;
  for (int d = 0; d < 600; ++d) {  // 600 working days of 26 bytes: more than 13776
    const sim::DailyRecord r = sim::PlainWorkingDay(Day2024(1, 1) + d * 86400u);
    const std::vector<uint8_t> file = sim::ActivityFile(4 + 200, 200, 0, {r});
    history.days.push_back({r.day, "", {file.begin() + 4, file.begin() + 4 + r.Length()}});
  }
  MergedPeriod merged = MergePeriod(base, {}, {});
  MergeG2(merged, history);
  const std::size_t fits = 13776 / 26;
  EXPECT_EQ(merged.g2DaysShown, fits);
  EXPECT_EQ(merged.g2DaysLeftOut, 600 - fits);
  EXPECT_EQ(merged.g2LastDay, history.days.back().day);
  const G2DownloadedFile* activity = merged.download.FindG2(ef::Driver_Activity_Data);
  ASSERT_TRUE(activity);
  const auto read =
      records::ReadActivityDays(Bytes(activity->bytes.data(), activity->bytes.size()), 13776);
  ASSERT_EQ(read.size(), fits);
  EXPECT_EQ(read.front().day, history.days.back().day);
  EXPECT_EQ(read.back().day, history.days[600 - fits].day);
  const auto messages = LeftOutMessages(merged);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "Период сокращён во 2-м поколении: область активности карты "
            "вмещает дни с " +
                DateText(merged.g2FirstDay) + " по " + DateText(merged.g2LastDay) + "; " +
                std::to_string(600 - fits) + " более ранних дней не показаны");

  const CardDownload first = sim::DriverVariantDownload(FirstOfTwo());
  MergedPeriod gen1 = MergePeriod(first, {}, {});
  const CardDownload before = gen1.download;
  MergeG2(gen1, history);
  EXPECT_EQ(gen1.download, before);
  EXPECT_EQ(gen1.g2DaysShown, 0u);
}

}  // namespace
}  // namespace velomir::archive
