// Where the archive is, what a connection string may hold, the default
// file and its private folder, a damaged file, and the due dates.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive/archive_location.h"
#include "archive/due_dates.h"
#include "archive/postgres_database.h"

namespace velomir::archive {
namespace {

namespace fs = std::filesystem;

TEST(LocationTest, ServerOrFileByTheArgumentsForm) {
  const std::vector<std::pair<std::string, Engine>> cases = {
      {"postgresql://depot.example/archive?sslmode=verify-full", Engine::Postgres},
      {"postgres://depot/archive", Engine::Postgres},
      {"host=depot dbname=archive", Engine::Postgres},
      {"service=velomir", Engine::Postgres},
      {"dbname=archive", Engine::Postgres},
      {"/var/lib/velomir/archive.sqlite", Engine::Sqlite},
      {"archive.sqlite", Engine::Sqlite},
      {"./host=depot", Engine::Sqlite},
      {"postgresql.sqlite", Engine::Sqlite},
  };
  for (const auto& [argument, engine] : cases) {
    EXPECT_EQ(LocationOf(argument).engine, engine) << argument;
    EXPECT_EQ(LocationOf(argument).target, argument);
  }
}

// A password on the command line is seen by every user (ps) and kept in
// the shell's history: refused in either form, without repeating it.
TEST(LocationTest, AConnectionStringWithAPasswordIsRefused) {
  for (const char* conninfo :
       {"postgresql://fleet:s3cret@depot/archive", "postgresql://depot/archive?password=s3cret",
        "host=depot dbname=archive password=s3cret"}) {
    const std::optional<std::string> refusal = RefusedConnectionString(conninfo);
    ASSERT_TRUE(refusal) << conninfo;
    EXPECT_NE(refusal->find("пароль в строке подключения к PostgreSQL не принимается"),
              std::string::npos);
    EXPECT_EQ(refusal->find("s3cret"), std::string::npos);
    auto opened = OpenArchive(LocationOf(conninfo));
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened).find("s3cret"), std::string::npos);
  }
  for (const char* conninfo : {"postgresql://fleet@depot/archive?sslmode=require",
                               "host=depot dbname=archive passfile=/home/a/.pgpass"}) {
    EXPECT_FALSE(RefusedConnectionString(conninfo)) << conninfo;
  }
  EXPECT_TRUE(RefusedConnectionString("host='unterminated"));
}

TEST(LocationTest, DefaultFileFollowsXdgDataHomeThenHome) {
  EXPECT_EQ(DefaultArchiveFile("/data", "/home/a"), "/data/velomir/archive.sqlite");
  // A relative XDG_DATA_HOME is ignored, as the XDG base directories say.
  EXPECT_EQ(DefaultArchiveFile("data", "/home/a"), "/home/a/.local/share/velomir/archive.sqlite");
  EXPECT_EQ(DefaultArchiveFile(nullptr, "/home/a"), "/home/a/.local/share/velomir/archive.sqlite");
  EXPECT_EQ(DefaultArchiveFile(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(DefaultArchiveFile("", "relative"), std::nullopt);
}

class SqliteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velomir-archive-file-" + std::to_string(::getpid()) +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Personal data: the archive's own folder and file are the owner's only.
TEST_F(SqliteFileTest, NewArchiveIsPrivate) {
  const fs::path file = dir_ / "data" / "velomir" / "archive.sqlite";
  ::umask(022);
  auto opened = OpenArchive(LocationOf(file.string()));
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ArchiveStore>>(opened))
      << std::get<std::string>(opened);
  struct stat info {};
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// An empty file name would be SQLite's temporary database, gone when it
// closes: nothing may be archived into it.
TEST(ArchiveLocation, EmptyFileIsNoArchive) {
  auto opened = OpenArchive(Location{Engine::Sqlite, ""});
  ASSERT_TRUE(std::holds_alternative<std::string>(opened));
  EXPECT_EQ(std::get<std::string>(opened), "Архив не открыт: не задан файл архива");
}

// A file that is no SQLite database, or one whose pages are damaged, is
// refused with a message and never replaced or written.
TEST_F(SqliteFileTest, DamagedFileIsRefusedAndLeftAsItWas) {
  const fs::path good = dir_ / "good.sqlite";
  {
    auto opened = OpenArchive(LocationOf(good.string()));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ArchiveStore>>(opened));
  }
  std::string header;
  {
    std::ifstream in(good, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    header = s.str();
  }
  std::string damaged = header;
  for (std::size_t i = 0; i < 16 && i < damaged.size(); ++i) damaged[i] = 'x';
  for (const std::string& bytes : {std::string("Это не база данных, а текст.\n"), damaged}) {
    const fs::path file = dir_ / "bad.sqlite";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    auto opened = OpenArchive(LocationOf(file.string()));
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    const std::string& message = std::get<std::string>(opened);
    EXPECT_EQ(message.rfind("Архив " + file.string() + " не открыт: ", 0), 0u) << message;
    EXPECT_NE(message.find("Архив не изменён"), std::string::npos) << message;
    std::ifstream in(file, std::ios::binary);
    std::stringstream now;
    now << in.rdbuf();
    EXPECT_EQ(now.str(), bytes);
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
  }
}

// Commission Regulation (EU) No 581/2010, Art. 1: due within 28 days of
// the last download; overdue from the day after.
TEST(DueDatesTest, DueOnTheTwentyEighthDayOverdueOnTheTwentyNinth) {
  constexpr uint32_t kDay = 86400;
  const uint32_t last = 1714557600;  // 2024-05-01 10:00 UTC
  const uint32_t midnight = last / kDay * kDay;
  const struct {
    uint32_t now;
    bool overdue;
  } cases[] = {
      {last + 27 * kDay, false},
      {midnight + 28 * kDay + kDay - 1, false},  // the last second of the due day
      {midnight + 29 * kDay, true},
      {last, false},
  };
  for (const auto& c : cases) {
    const Due due = DueOf(last, c.now);
    EXPECT_EQ(due.day, midnight + 28 * kDay);  // 2024-05-29
    EXPECT_EQ(due.overdue, c.overdue) << c.now;
  }
  EXPECT_EQ(DueOf(last, last, 7).day, midnight + 7 * kDay);
}

}  // namespace
}  // namespace velomir::archive
