// An import killed (SIGKILL) at any statement of its transaction leaves the
// archive as it was or with the whole file: the kill falls at each statement
// in turn, through a seam around the engine, not at a random moment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/postgres_database.h"
#include "archive/sqlite_database.h"
#include "tests/archive/archive_fixture.h"

namespace velomir::archive {
namespace {

// Passes every call to the engine; the process kills itself when call
// number `killAt` (counted from 1; 0 never) has returned.
class KillAt : public SqlDatabase {
 public:
  KillAt(std::unique_ptr<SqlDatabase> inner, int killAt)
      : inner_(std::move(inner)), killAt_(killAt) {}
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
    if (!counting) return;
    if (++calls == killAt_) ::kill(::getpid(), SIGKILL);
  }
  std::unique_ptr<SqlDatabase> inner_;
  int killAt_;
};

class KillTest : public ArchiveTest {
 protected:
  // Opens the archive through KillAt; the calls of the import are counted
  // from after the migrations.
  std::pair<std::unique_ptr<ArchiveStore>, KillAt*> Open(int killAt) {
    auto wrapper = std::make_unique<KillAt>(OpenDatabase(), killAt);
    KillAt* seam = wrapper.get();
    auto store = ArchiveStore::Open(std::move(wrapper));
    if (!std::holds_alternative<std::unique_ptr<ArchiveStore>>(store)) return {nullptr, nullptr};
    seam->counting = true;
    return {std::move(std::get<std::unique_ptr<ArchiveStore>>(store)), seam};
  }
};

TEST_P(KillTest, AnImportKilledAtAnyStatementLeavesNoHalfFile) {
  const std::string earlier = CardFile(FirstOfTwo());
  const std::string file = CardFile(SecondOfTwo());
  int statements = 0;
  {
    // The statements of the import, counted on a throwaway archive.
    auto [store, seam] = Open(0);
    ASSERT_TRUE(store);
    ASSERT_TRUE(std::holds_alternative<AddOutcome>(store->Add(BytesOf(file), {}, TestRoots())));
    statements = seam->calls;
  }
  ASSERT_GT(statements, 20);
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
    const auto report = std::get<CheckReport>(store->Check());
    EXPECT_TRUE(report.problems.empty()) << report.problems.at(0).what;
    EXPECT_EQ(report.files, killAt == statements ? 2 : 1);  // the last statement is the COMMIT
    const auto holder = std::get<std::vector<std::string>>(store->HoldersOfCard(kTwoDownloadsCard));
    const auto days = std::get<std::vector<ArchivedDay>>(store->Days(holder.at(0), 0, UINT32_MAX));
    EXPECT_EQ(days.size(), killAt == statements ? 11u : 6u);
    const auto again = std::get<AddOutcome>(store->Add(BytesOf(file), {}, TestRoots()));
    EXPECT_EQ(again.status,
              killAt == statements ? AddOutcome::Status::Duplicate : AddOutcome::Status::Added);
  }
}

// Cuts the server's side of the connection when call `cutAt` has
// returned, as a server that goes away does.
class CutAt : public SqlDatabase {
 public:
  CutAt(std::unique_ptr<SqlDatabase> inner, std::unique_ptr<SqlDatabase> other, int cutAt)
      : inner_(std::move(inner)), other_(std::move(other)), cutAt_(cutAt) {}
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
  int64_t backend = 0;  // the process id of inner_'s server
  bool counting = false;

 private:
  void Step() {
    if (counting && ++calls_ == cutAt_) {
      other_->Run("SELECT pg_terminate_backend($1::integer)::integer", {backend});
    }
  }
  std::unique_ptr<SqlDatabase> inner_;
  std::unique_ptr<SqlDatabase> other_;
  int cutAt_;
  int calls_ = 0;
};

class ServerGoneTest : public ArchiveTest {};

// The server gone in the middle of an import: the import fails with the
// server's words and the archive holds what it held.
TEST_P(ServerGoneTest, AnImportCutOffLeavesTheArchiveAsItWas) {
  const std::string earlier = CardFile(FirstOfTwo());
  const std::string file = CardFile(SecondOfTwo());
  for (const int cutAt : {1, 10, 100}) {
    SCOPED_TRACE("cut after statement " + std::to_string(cutAt));
    SetUp();
    {
      auto store = OpenStore();
      ASSERT_TRUE(store);
      store->Add(BytesOf(earlier), {}, TestRoots());
    }
    auto wrapper = std::make_unique<CutAt>(OpenDatabase(), OpenDatabase(), cutAt);
    CutAt* seam = wrapper.get();
    auto opened = ArchiveStore::Open(std::move(wrapper));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ArchiveStore>>(opened));
    auto& store = *std::get<std::unique_ptr<ArchiveStore>>(opened);
    auto pid = store.database().Run("SELECT pg_backend_pid()", {});
    seam->backend = AsInt(std::get<std::vector<Row>>(pid).at(0).at(0));
    seam->counting = true;
    auto added = store.Add(BytesOf(file), {}, TestRoots());
    ASSERT_TRUE(std::holds_alternative<DatabaseError>(added));
    EXPECT_FALSE(std::get<DatabaseError>(added).what.empty());

    auto after = OpenStore();
    ASSERT_TRUE(after);
    const auto report = std::get<CheckReport>(after->Check());
    EXPECT_EQ(report.files, 1);
    EXPECT_TRUE(report.problems.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Postgres, ServerGoneTest, ::testing::Values(Engine::Postgres), EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, KillTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace velomir::archive
