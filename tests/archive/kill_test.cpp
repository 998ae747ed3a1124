// An import killed (SIGKILL) at any statement of its transaction leaves the
// archive as it was or with the whole file: the kill falls at each statement
// in turn, through a seam around the engine, not at a random moment. The
// same seam cuts a PostgreSQL server off or stops it in the middle of an
// import, and SQLite's page limit fills the disk: the archive stays as it
// was.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "archive/postgres_database.h"
#include "archive/sqlite_database.h"
#include "tests/archive/archive_fixture.h"

namespace velomir::archive {
namespace {

// Passes every call to the engine; once counting, runs `then` when call
// number `at` (counted from 1; 0 never) has returned: the process kills
// itself, the server's side of the connection is cut, the server stops.
class AfterCall : public SqlDatabase {
 public:
  AfterCall(std::unique_ptr<SqlDatabase> inner, int at, std::function<void()> then)
      : inner_(std::move(inner)), at_(at), then_(std::move(then)) {}
  Engine engine() const override { return inner_->engine(); }
  std::variant<std::vector<Row>, DatabaseError> Run(const std::string& sql,
                                                    const std::vector<Value>& params) override {
    auto result = inner_->Run(sql, params);
    Step();
    return result;
  }
  std::optional<DatabaseError> RunScript(const std::string& sql) override {
    auto result = inner_->RunScript(sql);
    Step();
    return result;
  }
  std::optional<DatabaseError> BeginWrite() override {
    auto result = inner_->BeginWrite();
    Step();
    return result;
  }
  int calls = 0;
  bool counting = false;

 private:
  void Step() {
    if (counting && ++calls == at_) then_();
  }
  std::unique_ptr<SqlDatabase> inner_;
  int at_;
  std::function<void()> then_;
};

// The archive through AfterCall, counting from after the migrations.
std::pair<std::unique_ptr<ArchiveStore>, AfterCall*> OpenThrough(std::unique_ptr<SqlDatabase> db,
                                                                 int at,
                                                                 std::function<void()> then) {
  auto wrapper = std::make_unique<AfterCall>(std::move(db), at, std::move(then));
  AfterCall* seam = wrapper.get();
  auto store = ArchiveStore::Open(std::move(wrapper));
  if (!std::holds_alternative<std::unique_ptr<ArchiveStore>>(store)) return {nullptr, nullptr};
  seam->counting = true;
  return {std::move(std::get<std::unique_ptr<ArchiveStore>>(store)), seam};
}

// The statements of an import of the file, counted on a throwaway archive.
int StatementsOf(std::unique_ptr<SqlDatabase> db, const std::string& file) {
  auto [store, seam] = OpenThrough(std::move(db), 0, [] {});
  if (!store) return 0;
  if (!std::holds_alternative<AddOutcome>(store->Add(BytesOf(file), {}, TestRoots()))) return 0;
  return seam->calls;
}

// The archive holds the earlier download only, sound: the import that
// failed left nothing of itself; and the file goes in whole now.
void ExpectAsItWas(ArchiveStore& store, const std::string& file) {
  const auto report = std::get<CheckReport>(store.Check());
  EXPECT_EQ(report.files, 1);
  EXPECT_TRUE(report.problems.empty()) << report.problems.at(0).what;
  const auto holder = std::get<std::vector<std::string>>(store.HoldersOfCard(kTwoDownloadsCard));
  EXPECT_EQ(std::get<std::vector<ArchivedDay>>(store.Days(holder.at(0), 0, UINT32_MAX)).size(), 6u);
  EXPECT_EQ(std::get<AddOutcome>(store.Add(BytesOf(file), {}, TestRoots())).status,
            AddOutcome::Status::Added);
}

class KillTest : public ArchiveTest {
 protected:
  std::pair<std::unique_ptr<ArchiveStore>, AfterCall*> Open(int killAt) {
    return OpenThrough(OpenDatabase(), killAt, [] { ::kill(::getpid(), SIGKILL); });
  }
};

TEST_P(KillTest, AnImportKilledAtAnyStatementLeavesNoHalfFile) {
  const std::string earlier = CardFile(FirstOfTwo());
  const std::string file = CardFile(SecondOfTwo());
  const int statements = StatementsOf(OpenDatabase(), file);
  // BEGIN, a savepoint, the file, the holder, card, download and source,
  // the days held, the history, the summary, RELEASE and COMMIT.
  ASSERT_GE(statements, 14);
  std::vector<int> points = {1, 2, 3, statements - 1, statements};
  for (int k = 5; k < statements - 1; k += statements / 12) points.push_back(k);
  for (const int killAt : points) {
    SCOPED_TRACE("killed at statement " + std::to_string(killAt) + " of " +
                 std::to_string(statements));
    SetUp();  // an archive that holds the earlier download only
    {
      auto store = OpenStore();
      ASSERT_TRUE(store);
      store->Add(BytesOf(earlier), {}, TestRoots());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto [store, seam] = Open(killAt);
      if (!store) ::_exit(3);
      store->Add(BytesOf(file), {}, TestRoots());
      ::_exit(4);  // the kill did not come
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    auto store = OpenStore();
    ASSERT_TRUE(store);
    if (killAt < statements) {
      ExpectAsItWas(*store, file);
      continue;
    }
    // The last statement is the COMMIT: the whole file is in.
    const auto report = std::get<CheckReport>(store->Check());
    EXPECT_TRUE(report.problems.empty()) << report.problems.at(0).what;
    EXPECT_EQ(report.files, 2);
    const auto holder = std::get<std::vector<std::string>>(store->HoldersOfCard(kTwoDownloadsCard));
    EXPECT_EQ(std::get<std::vector<ArchivedDay>>(store->Days(holder.at(0), 0, UINT32_MAX)).size(),
              11u);
    EXPECT_EQ(std::get<AddOutcome>(store->Add(BytesOf(file), {}, TestRoots())).status,
              AddOutcome::Status::Duplicate);
  }
}

// A batch of three files (two of the holder, one of another) killed at any
// statement of its transaction: none of them is in, or, at the COMMIT,
// all three.
TEST_P(KillTest, ABatchKilledAtAnyStatementLeavesAllItsFilesOut) {
  const std::string earlier = CardFile(FirstOfTwo());
  sim::DriverVariant other = FirstOfTwo();
  other.cardNumber = "RUD0000055667700";
  sim::DriverVariant renewed = SecondOfTwo();
  renewed.lastCardDownload += 3600;
  const std::vector<std::string> files = {CardFile(SecondOfTwo()), CardFile(other),
                                          CardFile(renewed)};
  std::vector<Incoming> batch;
  for (const std::string& file : files) batch.push_back({BytesOf(file), {}});
  int statements = 0;
  {
    auto [store, seam] = Open(0);
    ASSERT_TRUE(store);
    ASSERT_TRUE(std::holds_alternative<std::vector<AddOutcome>>(store->AddAll(batch, TestRoots())));
    statements = seam->calls;
  }
  std::vector<int> points = {1, 2, statements - 1, statements};
  for (int k = 3; k < statements - 1; k += std::max(1, statements / 10)) points.push_back(k);
  for (const int killAt : points) {
    SCOPED_TRACE("killed at statement " + std::to_string(killAt) + " of " +
                 std::to_string(statements));
    SetUp();
    {
      auto store = OpenStore();
      ASSERT_TRUE(store);
      store->Add(BytesOf(earlier), {}, TestRoots());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto [store, seam] = Open(killAt);
      if (!store) ::_exit(3);
      store->AddAll(batch, TestRoots());
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    auto store = OpenStore();
    ASSERT_TRUE(store);
    const auto report = std::get<CheckReport>(store->Check());
    EXPECT_TRUE(report.problems.empty()) << report.problems.at(0).what;
    EXPECT_EQ(report.files, killAt < statements ? 1 : 4);
    EXPECT_EQ(std::get<std::vector<HolderSummary>>(store->Holders()).size(),
              killAt < statements ? 1u : 2u);
  }
}

class ServerGoneTest : public ArchiveTest {};

// The server gone in the middle of an import, its side of the connection
// cut or the whole server stopped at once (as a crash or a power cut stops
// it): the import fails with a message, and the archive holds what it
// held.
TEST_P(ServerGoneTest, AnImportCutOffLeavesTheArchiveAsItWas) {
  const char* stop = std::getenv("VELOMIR_TEST_POSTGRES_STOP");
  const char* start = std::getenv("VELOMIR_TEST_POSTGRES_START");
  ASSERT_TRUE(stop && start) << "run the tests under tests/archive/with_postgres.sh";
  const std::string earlier = CardFile(FirstOfTwo());
  const std::string file = CardFile(SecondOfTwo());
  const int statements = StatementsOf(OpenDatabase(), file);
  ASSERT_GT(statements, 3);
  for (const bool serverStops : {false, true}) {
    for (const int cutAt : {1, statements / 2, statements - 1}) {
      SCOPED_TRACE((serverStops ? "server stopped after statement " : "cut after statement ") +
                   std::to_string(cutAt));
      SetUp();
      {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->Add(BytesOf(earlier), {}, TestRoots());
      }
      std::shared_ptr<SqlDatabase> other = OpenDatabase();
      int64_t backend = 0;  // the process id of the import's server
      bool stopped = false;
      auto [store, seam] = OpenThrough(OpenDatabase(), cutAt, [&] {
        if (serverStops) {
          stopped = std::system(stop) == 0;
        } else {
          other->Run("SELECT pg_terminate_backend($1::integer)::integer", {backend});
        }
      });
      ASSERT_TRUE(store);
      seam->counting = false;
      backend =
          AsInt(std::get<std::vector<Row>>(store->database().Run("SELECT pg_backend_pid()", {}))
                    .at(0)
                    .at(0));
      seam->counting = true;
      auto added = store->Add(BytesOf(file), {}, TestRoots());
      if (serverStops) {
        EXPECT_TRUE(stopped);
        ASSERT_EQ(std::system(start), 0);
      }
      ASSERT_TRUE(std::holds_alternative<DatabaseError>(added));
      const std::string& what = std::get<DatabaseError>(added).what;
      EXPECT_EQ(what.rfind("соединение с сервером PostgreSQL прервано (", 0), 0u) << what;

      auto after = OpenStore();
      ASSERT_TRUE(after);
      ExpectAsItWas(*after, file);
    }
  }
}

class FullDiskTest : public ArchiveTest {};

// The disk full in the middle of an import (SQLite's max_page_count: the
// file may grow by a few pages only): the import fails with a message
// that says so, and the archive holds what it held.
TEST_P(FullDiskTest, AnImportOnAFullDiskLeavesTheArchiveAsItWas) {
  const std::string earlier = CardFile(FirstOfTwo());
  const std::string file = CardFile(SecondOfTwo());
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->Add(BytesOf(earlier), {}, TestRoots());
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  auto pages = std::get<std::vector<Row>>(store->database().Run("PRAGMA page_count", {}));
  const int64_t now = AsInt(pages.at(0).at(0));
  ASSERT_FALSE(store->database().RunScript("PRAGMA max_page_count = " + std::to_string(now + 2)));
  auto added = store->Add(BytesOf(file), {}, TestRoots());
  ASSERT_TRUE(std::holds_alternative<DatabaseError>(added));
  const std::string& what = std::get<DatabaseError>(added).what;
  EXPECT_EQ(what.rfind("на диске нет места для архива (", 0), 0u) << what;
  store.reset();

  auto after = OpenStore();  // a new connection: no limit
  ASSERT_TRUE(after);
  ExpectAsItWas(*after, file);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, FullDiskTest, ::testing::Values(Engine::Sqlite), EngineName);

INSTANTIATE_TEST_SUITE_P(Postgres, ServerGoneTest, ::testing::Values(Engine::Postgres), EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, KillTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace velomir::archive
