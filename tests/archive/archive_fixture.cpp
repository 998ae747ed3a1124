/*
 * Prepares each archive test on its engine and builds the card files the tests archive. SetUp
 * gives every test its own temporary folder, named by process id and test name. For SQLite the
 * target is a file in that folder; for PostgreSQL it is the connection string from the
 * environment, and that server's public schema is dropped and recreated so each test starts empty.
 * OpenStore and OpenDatabase open fresh connections to that target, recording a failure and
 * returning null rather than aborting. CardFileWith swaps a variant download's event, fault,
 * vehicle, place and condition files for the records of HistoryA or HistoryB.
 */
#include "tests/archive/archive_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "archive/postgres_database.h"
#include "archive/sqlite_database.h"
#include "ddd/ddd_file.h"
#include "records/card_files.h"

namespace velomir::archive {

namespace fs = std::filesystem;

void ArchiveTest::SetUp() {
  std::string name = "velomir-archive-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Parameterized test names carry a '/' before the parameter's name, which would otherwise make a
  // nested folder.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  dir_ = fs::temp_directory_path() / name;
  // Clears any folder left behind by an earlier run with the same process id and test name.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  if (GetParam() == Engine::Sqlite) {
    target_ = Path("archive.sqlite");
    return;
  }
  const char* conninfo = std::getenv("VELOMIR_TEST_POSTGRES");
  // ASSERT_* only returns from SetUp; gtest then marks the test failed and skips its body.
  ASSERT_TRUE(conninfo && *conninfo)
      << "VELOMIR_TEST_POSTGRES is not set: run the tests under tests/archive/with_postgres.sh "
         "(ctest does)";
  target_ = conninfo;
  auto db = OpenPostgres(target_);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SqlDatabase>>(db))
      << std::get<DatabaseError>(db).what;
  auto& connection = *std::get<std::unique_ptr<SqlDatabase>>(db);
  // CASCADE drops every table along with the schema, so the next OpenStore migrates an empty
  // database from the start.
  const auto error =
      connection.RunScript("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public");
  ASSERT_FALSE(error) << error->what;
}

void ArchiveTest::TearDown() { fs::remove_all(dir_); }

std::unique_ptr<ArchiveStore> ArchiveTest::OpenStore() {
  auto opened = OpenArchive(LocationOf(target_));
  // A string alternative holds the reason the archive could not be opened or migrated.
  if (auto* failure = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *failure;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<ArchiveStore>>(opened));
}

std::unique_ptr<SqlDatabase> ArchiveTest::OpenDatabase() {
  // The same target_ serves both engines: a file path for SQLite, a connection string for
  // PostgreSQL.
  auto db = GetParam() == Engine::Sqlite ? OpenSqlite(target_) : OpenPostgres(target_);
  if (auto* error = std::get_if<DatabaseError>(&db)) {
    ADD_FAILURE() << error->what;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<SqlDatabase>>(db));
}

std::string ArchiveTest::WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = Path(name);
  // Creating the parent folders lets name include subfolders.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

std::string CardFileWith(const sim::DriverVariant& variant, const HistoryFiles& h) {
  CardDownload download = sim::DriverVariantDownload(variant);
  // The index of the newest record, kept at 0 for an empty list so the unsigned subtraction cannot
  // wrap; two vehicles give 1.
  const auto newest = [](std::size_t count) { return count == 0 ? 0 : count - 1; };
  download.Put({ef::Events_Data,
                sim::EventFaultFile(sizeof(DriverSlots::EF_Events_Data), 12, h.events),
                std::nullopt});
  download.Put({ef::Faults_Data,
                sim::EventFaultFile(sizeof(DriverSlots::EF_Faults_Data), 24, h.faults),
                std::nullopt});
  download.Put({ef::Vehicle_Used,
                sim::VehiclesFile(sizeof(DriverSlots::EF_Vehicle_Used),
                                  static_cast<uint16_t>(newest(h.vehicles.size())), h.vehicles),
                std::nullopt});
  download.Put({ef::Places,
                sim::PlacesFile(sizeof(DriverSlots::EF_Places),
                                static_cast<uint8_t>(newest(h.places.size())), h.places),
                std::nullopt});
  download.Put({ef::Specific_Conditions,
                sim::ConditionsFile(sizeof(DriverSlots::EF_Specific_Conditions), h.conditions),
                std::nullopt});
  return WriteDddFile(download);
}

Bytes BytesOf(const std::string& file) {
  // Reads the string's chars as unsigned bytes of the same length.
  return Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

namespace {
sim::EventRecord Event(uint8_t type, uint32_t begin, uint32_t end, const char* registration) {
  return {type, begin, end, 0x2b, registration};
}
}  // namespace

HistoryFiles HistoryA() {
  HistoryFiles h;
  h.events = {{Event(0x03, Day2024(5, 20) + 7 * kHour, Day2024(5, 20) + 8 * kHour, "ARCH-A0"),
               Event(0x03, Day2024(6, 2) + 7 * kHour, Day2024(6, 2) + 8 * kHour, "ARCH-A1")},
              {},
              {Event(0x06, Day2024(6, 3) + 9 * kHour, Day2024(6, 3) + 10 * kHour, "ARCH-AB")}};
  // The fault reuses ARCH-A1, so the same registration appears in two kinds of record.
  h.faults = {{Event(0x31, Day2024(6, 4) + 9 * kHour, Day2024(6, 4) + 11 * kHour, "ARCH-A1")}};
  h.vehicles = {
      {1000, 1200, Day2024(6, 2) + 6 * kHour, Day2024(6, 3) + 17 * kHour, 0x2b, "ARCH-A1", 1},
      {1200, 1300, Day2024(6, 4) + 6 * kHour, Day2024(6, 5) + 17 * kHour, 0x2b, "ARCH-AB", 2}};
  h.places = {{Day2024(6, 2) + 6 * kHour, 0, 0x2b, 0, 1000},
              {Day2024(6, 5) + 17 * kHour, 1, 0x2b, 0, 1300}};
  h.conditions = {{Day2024(6, 3) + 12 * kHour, 1}};
  return h;
}
HistoryFiles HistoryB() {
  HistoryFiles h;
  h.events = {{},
              {Event(0x05, Day2024(6, 8) + 9 * kHour, Day2024(6, 8) + 9 * kHour + 60, "ARCH-B1")},
              {Event(0x06, Day2024(6, 3) + 9 * kHour, Day2024(6, 3) + 12 * kHour, "ARCH-AB")}};
  h.vehicles = {
      {1200, 1500, Day2024(6, 4) + 6 * kHour, Day2024(6, 6) + 17 * kHour, 0x2b, "ARCH-AB", 3},
      {1500, 1700, Day2024(6, 7) + 6 * kHour, Day2024(6, 10) + 17 * kHour, 0x2b, "ARCH-B1", 4}};
  h.places = {{Day2024(6, 8) + 6 * kHour, 0, 0x2b, 0, 1500}};
  h.conditions = {{Day2024(6, 9) + 12 * kHour, 2}};
  return h;
}

}  // namespace velomir::archive
