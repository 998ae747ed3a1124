#include "tests/archive/archive_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "archive/postgres_database.h"
#include "archive/sqlite_database.h"
#include "ddd/ddd_file.h"
#include "ddd/public_keys.h"
#include "sim/test_pki.h"

namespace velomir::archive {

namespace fs = std::filesystem;

void ArchiveTest::SetUp() {
  std::string name = "velomir-archive-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  dir_ = fs::temp_directory_path() / name;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  if (GetParam() == Engine::Sqlite) {
    target_ = Path("archive.sqlite");
    return;
  }
  const char* conninfo = std::getenv("VELOMIR_TEST_POSTGRES");
  ASSERT_TRUE(conninfo && *conninfo)
      << "VELOMIR_TEST_POSTGRES is not set: run the tests under tests/archive/with_postgres.sh "
         "(ctest does)";
  target_ = conninfo;
  auto db = OpenPostgres(target_);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<SqlDatabase>>(db))
      << std::get<DatabaseError>(db).what;
  auto& connection = *std::get<std::unique_ptr<SqlDatabase>>(db);
  const auto error =
      connection.RunScript("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public");
  ASSERT_FALSE(error) << error->what;
}

void ArchiveTest::TearDown() { fs::remove_all(dir_); }

std::unique_ptr<ArchiveStore> ArchiveTest::OpenStore() {
  auto opened = OpenArchive(LocationOf(target_));
  if (auto* failure = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *failure;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<ArchiveStore>>(opened));
}

std::unique_ptr<SqlDatabase> ArchiveTest::OpenDatabase() {
  auto db = GetParam() == Engine::Sqlite ? OpenSqlite(target_) : OpenPostgres(target_);
  if (auto* error = std::get_if<DatabaseError>(&db)) {
    ADD_FAILURE() << error->what;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<SqlDatabase>>(db));
}

std::string ArchiveTest::WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = Path(name);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

TrustRoots TestRoots() {
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  return TrustRoots(*ParseEuropeanPublicKey(Bytes(key.data(), key.size())));
}

std::string CardFile(const sim::DriverVariant& variant) {
  return WriteDddFile(sim::DriverVariantDownload(variant));
}

Bytes BytesOf(const std::string& file) {
  return Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

uint32_t Day2024(int month, int day) { return sim::UtcSeconds(2024, month, day); }

sim::DriverVariant FirstOfTwo() {
  sim::DriverVariant v;
  v.cardNumber = kTwoDownloadsCard;
  v.surname = "Смирнов";
  v.days = {sim::PlainRestDay(Day2024(5, 31)), sim::PlainRestDay(Day2024(6, 1))};
  for (int d = 2; d <= 5; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 5) + 18 * 3600;
  return v;
}

sim::DriverVariant SecondOfTwo() {
  sim::DriverVariant v = FirstOfTwo();
  v.days = {sim::PlainWorkingDay(Day2024(6, 5), kSecondDistanceOfJune5)};
  for (int d = 6; d <= 10; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 10) + 18 * 3600;
  return v;
}

}  // namespace velomir::archive
