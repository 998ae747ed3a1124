// The store on both engines: a file kept once with its index, the merged
// history across downloads, the check, the migrations, two writers.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "archive/merged_download.h"
#include "archive/schema.h"
#include "records/activity_area.h"
#include "records/card_files.h"
#include "tests/archive/archive_fixture.h"

namespace velomir::archive {
namespace {

using Status = AddOutcome::Status;

Source Imported(const std::string& path, uint32_t at = 1700000000) {
  return {Source::Kind::Import, path, at};
}

template <typename T>
T Ok(Result<T> result) {
  if (auto* error = std::get_if<DatabaseError>(&result)) {
    ADD_FAILURE() << error->what;
    return T{};
  }
  return std::move(std::get<T>(result));
}

int64_t Count(ArchiveStore& store, const std::string& sql) {
  auto rows = Ok(store.database().Run(sql, {}));
  return rows.empty() ? -1 : AsInt(rows[0][0]);
}

class StoreTest : public ArchiveTest {};

// The same bytes from two places are one file with two sources, given back
// byte for byte; the index holds the holder, the card and the download.
TEST_P(StoreTest, KeepsAFileOnceWithEverySource) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  const std::string file = CardFile(FirstOfTwo());
  const AddOutcome first = Ok(store->Add(BytesOf(file), Imported("/a/one.ddd"), TestRoots()));
  const AddOutcome again = Ok(store->Add(BytesOf(file), Imported("/b/copy.DDD"), TestRoots()));
  EXPECT_EQ(first.status, Status::Added);
  EXPECT_EQ(again.status, Status::Duplicate);
  EXPECT_EQ(again.message, "уже в архиве");
  EXPECT_EQ(first.sha256, Sha256Hex(BytesOf(file)));
  EXPECT_EQ(again.sha256, first.sha256);
  EXPECT_EQ(first.card, kTwoDownloadsCard);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM files"), 1);

  const auto stored = Ok(store->File(first.sha256));
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::string(stored->begin(), stored->end()), file);

  const auto holders = Ok(store->Holders());
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].card, kTwoDownloadsCard);
  EXPECT_EQ(holders[0].surname, "Смирнов");
  EXPECT_EQ(holders[0].firstNames, "Сергей Николаевич");
  EXPECT_EQ(holders[0].downloads, 1);
  EXPECT_EQ(holders[0].oldestDay, Day2024(5, 31));
  EXPECT_EQ(holders[0].newestDay, Day2024(6, 5));

  const auto downloads = Ok(store->Downloads(holders[0].key));
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].verdict, "valid");
  EXPECT_TRUE(downloads[0].complete);
  EXPECT_EQ(downloads[0].downloadTime, Day2024(6, 5) + 18 * 3600);
  EXPECT_EQ(downloads[0].sources,
            (std::vector<Source>{Imported("/a/one.ddd"), Imported("/b/copy.DDD")}));
}

// What is no card download is refused and leaves nothing behind; a file
// altered after signing is kept with the verdict that says so.
TEST_P(StoreTest, RefusesWhatIsNoCardDownloadAndKeepsTheVerdict) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  for (const std::string& bad : {std::string("not a card"), std::string()}) {
    const AddOutcome refused = Ok(store->Add(BytesOf(bad), Imported("/x"), TestRoots()));
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_EQ(refused.message.rfind("Файл не является файлом карты тахографа или повреждён", 0), 0u)
        << refused.message;
  }
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM files"), 0);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM holders"), 0);

  std::string altered = CardFile(FirstOfTwo());
  altered[altered.size() / 2] ^= 0x01;
  ASSERT_EQ(Ok(store->Add(BytesOf(altered), Imported("/y"), TestRoots())).status, Status::Added);
  const auto downloads = Ok(store->Downloads(Ok(store->Holders()).at(0).key));
  EXPECT_EQ(downloads.at(0).verdict, "invalid");
  // The built-in European root does not vouch for the test PKI.
  const std::string other = CardFile(SecondOfTwo());
  ASSERT_EQ(Ok(store->Add(BytesOf(other), Imported("/z"), TrustRoots())).status, Status::Added);
  EXPECT_EQ(Ok(store->Downloads(Ok(store->Holders()).at(0).key)).at(1).verdict, "unverified");
}

// One day per date: the overlapping date comes from the newer download,
// whichever was imported first; the other records are kept once.
TEST_P(StoreTest, MergesDaysOfOverlappingDownloadsNewestWins) {
  const std::string first = CardFile(FirstOfTwo());
  const std::string second = CardFile(SecondOfTwo());
  for (const bool newerFirst : {false, true}) {
    SCOPED_TRACE(newerFirst ? "newer first" : "older first");
    SetUp();
    auto store = OpenStore();
    ASSERT_TRUE(store);
    // Both downloads hold the sample's vehicles, places, events and
    // conditions: the second adds none of them again.
    const char* tables[] = {"vehicles", "places", "events", "conditions"};
    std::vector<int64_t> afterOne;
    for (const std::string* file :
         newerFirst ? std::vector{&second, &first} : std::vector{&first, &second}) {
      ASSERT_EQ(Ok(store->Add(BytesOf(*file), Imported("/f"), TestRoots())).status, Status::Added);
      if (afterOne.empty()) {
        for (const char* table : tables) {
          afterOne.push_back(Count(*store, std::string("SELECT COUNT(*) FROM ") + table));
          EXPECT_GT(afterOne.back(), 0) << table;
        }
      }
    }
    for (std::size_t t = 0; t < std::size(tables); ++t) {
      EXPECT_EQ(Count(*store, std::string("SELECT COUNT(*) FROM ") + tables[t]), afterOne[t])
          << tables[t];
    }
    const std::string holder = Ok(store->HoldersOfCard(kTwoDownloadsCard)).at(0);
    const auto days = Ok(store->Days(holder, 0, UINT32_MAX));
    ASSERT_EQ(days.size(), 11u);  // 31 May to 10 June
    EXPECT_EQ(days.front().day, Day2024(5, 31));
    EXPECT_EQ(days.back().day, Day2024(6, 10));
    const ArchivedDay& june5 = days[5];
    ASSERT_EQ(june5.day, Day2024(6, 5));
    EXPECT_EQ(june5.sha256, Sha256Hex(BytesOf(second)));
    EXPECT_EQ(june5.record.at(10) << 8 | june5.record.at(11), kSecondDistanceOfJune5);
    EXPECT_EQ(Ok(store->Days(holder, Day2024(6, 2), Day2024(6, 4))).size(), 3u);
  }
}

// A renewed card (same first 14 characters) continues its holder; another
// driver is another holder. The holder is found by either number.
TEST_P(StoreTest, HolderIsThePersonAcrossRenewedCards) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  sim::DriverVariant renewed = SecondOfTwo();
  renewed.cardNumber = std::string(kTwoDownloadsCard).substr(0, 14) + "01";
  sim::DriverVariant other = FirstOfTwo();
  other.cardNumber = "RUD0000099887700";
  for (const auto& v : {FirstOfTwo(), renewed, other}) {
    ASSERT_EQ(Ok(store->Add(BytesOf(CardFile(v)), Imported("/f"), TestRoots())).status,
              Status::Added);
  }
  const auto holders = Ok(store->Holders());
  ASSERT_EQ(holders.size(), 2u);
  const auto byOld = Ok(store->HoldersOfCard(kTwoDownloadsCard));
  const auto byNew = Ok(store->HoldersOfCard(renewed.cardNumber));
  const auto byIdentification = Ok(store->HoldersOfCard(renewed.cardNumber.substr(0, 14)));
  ASSERT_EQ(byOld.size(), 1u);
  EXPECT_EQ(byNew, byOld);
  EXPECT_EQ(byIdentification, byOld);
  EXPECT_TRUE(Ok(store->HoldersOfCard("RUD")).empty());
  EXPECT_EQ(Ok(store->Downloads(byOld[0])).size(), 2u);
}

// check finds nothing in a sound archive, and names the file whose bytes
// or whose day in the history no longer match.
TEST_P(StoreTest, CheckNamesEveryFileThatNoLongerMatches) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  const std::string first = CardFile(FirstOfTwo());
  const std::string second = CardFile(SecondOfTwo());
  Ok(store->Add(BytesOf(first), Imported("/1"), TestRoots()));
  Ok(store->Add(BytesOf(second), Imported("/2"), TestRoots()));
  CheckReport report = Ok(store->Check());
  EXPECT_EQ(report.files, 2);
  EXPECT_TRUE(report.problems.empty());

  Blob tampered(first.begin(), first.end());
  tampered[100] ^= 0xFF;
  const std::string sha1 = Sha256Hex(BytesOf(first));
  const std::string sha2 = Sha256Hex(BytesOf(second));
  Ok(store->database().Run("UPDATE files SET bytes = $1 WHERE sha256 = $2", {tampered, sha1}));
  Ok(store->database().Run("UPDATE activity_days SET record = $1 WHERE sha256 = $2 AND day = $3",
                           {Blob(16, 0), sha2, int64_t{Day2024(6, 8)}}));
  report = Ok(store->Check());
  ASSERT_EQ(report.problems.size(), 2u);
  const Problem& bytes = report.problems[sha1 < sha2 ? 0 : 1];
  const Problem& day = report.problems[sha1 < sha2 ? 1 : 0];
  EXPECT_EQ(bytes.sha256, sha1);
  EXPECT_EQ(bytes.what, "байты файла не совпадают с его SHA-256");
  EXPECT_EQ(day.sha256, sha2);
  EXPECT_EQ(day.what, "день 08.06.2024 в истории не совпадает с файлом");
}

// Opening again applies nothing twice; an archive of a newer schema is
// refused and left as it is.
TEST_P(StoreTest, MigrationsRunOnceAndANewerSchemaIsRefused) {
  {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    Ok(store->Add(BytesOf(CardFile(FirstOfTwo())), Imported("/1"), TestRoots()));
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM schema_version"),
            static_cast<int64_t>(Migrations().size()));
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM files"), 1);
  Ok(store->database().Run("INSERT INTO schema_version (version) VALUES (99)", {}));
  store.reset();
  auto opened = OpenArchive(LocationOf(Target()));
  ASSERT_TRUE(std::holds_alternative<std::string>(opened));
  EXPECT_NE(
      std::get<std::string>(opened).find("архив создан более новой версией Velomir (схема 99"),
      std::string::npos)
      << std::get<std::string>(opened);
  EXPECT_NE(std::get<std::string>(opened).find("Архив не изменён"), std::string::npos);
}

// An archive of schema 1 gets the holders' summaries of migration 2 from
// what it already holds.
TEST_P(StoreTest, MigrationTwoSummarisesTheHoldersArchivedBefore) {
  {
    auto db = OpenDatabase();
    ASSERT_TRUE(db);
    ASSERT_FALSE(Migrate(*db, {Migrations().at(0)}));
    for (const char* sql : {
             "INSERT INTO holders VALUES ('2b:RUD00000123456', 43, 'RUD00000123456', 1, "
             "'Петров', 'Сергей', '1978-04-15', '', 0)",
             "INSERT INTO cards VALUES (43, 'RUD0000012345600', '2b:RUD00000123456', 1, 1, 10, 0, "
             "0, '')",
             "INSERT INTO cards VALUES (43, 'RUD0000012345601', '2b:RUD00000123456', 1, 1, 20, 0, "
             "0, '')",
             "INSERT INTO files VALUES ('a', 1, X'00')",
             "INSERT INTO files VALUES ('b', 1, X'00')",
             "INSERT INTO downloads VALUES ('a', '2b:RUD00000123456', 43, 'RUD0000012345600', 500, "
             "'valid', 1, 0)",
             "INSERT INTO downloads VALUES ('b', '2b:RUD00000123456', 43, 'RUD0000012345601', 900, "
             "'valid', 1, 0)",
             "INSERT INTO activity_days VALUES ('2b:RUD00000123456', 86400, 'a', 500, X'00')",
             "INSERT INTO activity_days VALUES ('2b:RUD00000123456', 259200, 'b', 900, X'00')",
         }) {
      std::string text = sql;
      if (GetParam() == Engine::Postgres) {  // bytea literals
        for (std::size_t at; (at = text.find("X'00'")) != std::string::npos;)
          text.replace(at, 5, "'\\x00'");
      }
      auto done = db->Run(text, {});
      ASSERT_TRUE(std::holds_alternative<std::vector<Row>>(done))
          << std::get<DatabaseError>(done).what;
    }
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  const auto holders = Ok(store->Holders());
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].card, "RUD0000012345601");
  EXPECT_EQ(holders[0].downloads, 2);
  EXPECT_EQ(holders[0].lastDownload, 900u);
  EXPECT_EQ(holders[0].oldestDay, 86400u);
  EXPECT_EQ(holders[0].newestDay, 259200u);
}

// Two programs import at once, each its own files and five they share:
// every file is there once, none lost, the shared ones with both sources.
TEST_P(StoreTest, TwoImportingProcessesLoseAndDuplicateNothing) {
  constexpr int kOwn = 8;
  constexpr int kShared = 5;
  std::vector<std::string> files;
  for (int i = 0; i < 2 * kOwn + kShared; ++i) {
    sim::DriverVariant v = FirstOfTwo();
    v.cardNumber = "RUD00000300" + std::to_string(10 + i) + "000";
    files.push_back(CardFile(v));
  }
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      auto opened = OpenArchive(LocationOf(Target()));
      if (!std::holds_alternative<std::unique_ptr<ArchiveStore>>(opened)) ::_exit(3);
      auto& store = *std::get<std::unique_ptr<ArchiveStore>>(opened);
      std::vector<int> mine;
      for (int i = 0; i < kOwn; ++i) mine.push_back(c * kOwn + i);
      for (int i = 0; i < kShared; ++i) mine.push_back(2 * kOwn + i);
      for (int i : mine) {
        auto added =
            store.Add(BytesOf(files[i]), Imported("/child" + std::to_string(c)), TestRoots());
        if (!std::holds_alternative<AddOutcome>(added)) ::_exit(4);
        if (std::get<AddOutcome>(added).status == Status::Refused) ::_exit(5);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto store = OpenStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM files"), 2 * kOwn + kShared);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM downloads"), 2 * kOwn + kShared);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM sources"), 2 * kOwn + 2 * kShared);
  EXPECT_EQ(Ok(store->Holders()).size(), static_cast<std::size_t>(2 * kOwn + kShared));
  EXPECT_TRUE(Ok(store->Check()).problems.empty());
}

// A batch of files in one transaction: a file refused by its parsing, and
// one whose values the database refuses (a trigger stands for any such
// value), are left out alone; the others go in, a duplicate of the batch
// as one more source, each with its own new days.
TEST_P(StoreTest, ABatchLeavesOutARefusedFileAndKeepsTheOthers) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  const char* refuse =
      GetParam() == Engine::Sqlite
          ? "CREATE TRIGGER refuse BEFORE INSERT ON holders WHEN NEW.surname = 'Плохов' "
            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"
          : "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused by the "
            "test' USING ERRCODE = 'check_violation'; END $$ LANGUAGE plpgsql; "
            "CREATE TRIGGER refuse BEFORE INSERT ON holders FOR EACH ROW WHEN "
            "(NEW.surname = 'Плохов') EXECUTE FUNCTION refuse()";
  ASSERT_FALSE(store->database().RunScript(refuse));
  sim::DriverVariant bad = SecondOfTwo();
  bad.cardNumber = "RUD0000044556600";
  bad.surname = "Плохов";
  const std::string first = CardFile(FirstOfTwo());
  const std::string second = CardFile(SecondOfTwo());
  const std::string refusedByTheArchive = CardFile(bad);
  const std::string noCard = "not a card";
  const std::vector<Incoming> batch = {{BytesOf(first), Imported("/in/1.ddd")},
                                       {BytesOf(noCard), Imported("/in/2.ddd")},
                                       {BytesOf(refusedByTheArchive), Imported("/in/3.ddd")},
                                       {BytesOf(second), Imported("/in/4.ddd")},
                                       {BytesOf(first), Imported("/in/copy.ddd")}};
  const std::vector<AddOutcome> outcomes = Ok(store->AddAll(batch, TestRoots()));
  ASSERT_EQ(outcomes.size(), batch.size());
  const Status expected[] = {Status::Added, Status::Refused, Status::Refused, Status::Added,
                             Status::Duplicate};
  for (std::size_t i = 0; i < batch.size(); ++i) {
    EXPECT_EQ(outcomes[i].status, expected[i]) << i << ": " << outcomes[i].message;
    EXPECT_EQ(outcomes[i].sha256, Sha256Hex(batch[i].file)) << i;
  }
  EXPECT_EQ(outcomes[2].message.rfind("архив не принял файл: ", 0), 0u) << outcomes[2].message;
  EXPECT_NE(outcomes[2].message.find("refused by the test"), std::string::npos);
  EXPECT_EQ(outcomes[0].newDays.size(), 6u);  // 31 May to 5 June
  std::vector<uint32_t> june5to10;
  for (int d = 5; d <= 10; ++d) june5to10.push_back(Day2024(6, d));
  EXPECT_EQ(outcomes[3].newDays, june5to10);  // 5 June with its other distance
  EXPECT_TRUE(outcomes[4].newDays.empty());

  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM files"), 2);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM holders"), 1);
  EXPECT_EQ(Count(*store, "SELECT COUNT(*) FROM sources"), 3);
  const CheckReport report = Ok(store->Check());
  EXPECT_EQ(report.files, 2);
  EXPECT_TRUE(report.problems.empty()) << report.problems.at(0).what;
}

// A card may hold two records of one identity (any bytes are possible): the
// first is kept, as a statement a record would keep it, and PostgreSQL's
// multi-row upsert, which refuses to update a row twice, is not given both.
TEST_P(StoreTest, RecordsOfOneIdentityInOneFileAreKeptOnce) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  HistoryFiles twice = HistoryA();
  twice.events[0].push_back(twice.events[0][0]);
  twice.places.push_back(twice.places[0]);
  const AddOutcome added =
      Ok(store->Add(BytesOf(CardFileWith(FirstOfTwo(), twice)), Imported("/t"), TestRoots()));
  ASSERT_EQ(added.status, Status::Added) << added.message;
  const ArchivedHistory history =
      Ok(store->History(Ok(store->HoldersOfCard(kTwoDownloadsCard)).at(0), 0, UINT32_MAX));
  EXPECT_EQ(history.events.size(), 3u);
  EXPECT_EQ(history.places.size(), 2u);
}

std::vector<uint32_t> Times(const std::vector<ArchivedRecord>& records) {
  std::vector<uint32_t> times;
  for (const ArchivedRecord& r : records) times.push_back(r.time);
  return times;
}

// The records of all downloads, each identity once with the newer
// download's bytes whichever came first, cut to the period asked.
TEST_P(StoreTest, HistoryMergesTheRecordsOfEveryDownloadNewestWins) {
  const std::string a = CardFileWith(FirstOfTwo(), HistoryA());
  const std::string b = CardFileWith(SecondOfTwo(), HistoryB());
  for (const bool newerFirst : {false, true}) {
    SCOPED_TRACE(newerFirst ? "newer first" : "older first");
    SetUp();
    auto store = OpenStore();
    ASSERT_TRUE(store);
    for (const std::string* file : newerFirst ? std::vector{&b, &a} : std::vector{&a, &b}) {
      ASSERT_EQ(Ok(store->Add(BytesOf(*file), Imported("/f"), TestRoots())).status, Status::Added);
    }
    const std::string holder = Ok(store->HoldersOfCard(kTwoDownloadsCard)).at(0);
    const ArchivedHistory all = Ok(store->History(holder, 0, UINT32_MAX));
    EXPECT_EQ(Times(all.events),
              (std::vector<uint32_t>{Day2024(5, 20) + 7 * kHour, Day2024(6, 2) + 7 * kHour,
                                     Day2024(6, 3) + 9 * kHour, Day2024(6, 8) + 9 * kHour}));
    ASSERT_EQ(all.events.size(), 4u);
    EXPECT_EQ((std::vector<int>{all.events[0].block, all.events[1].block, all.events[2].block,
                                all.events[3].block}),
              (std::vector<int>{0, 0, 2, 1}));
    // The shared event's end is B's (12:00), at bytes 5..8.
    const std::vector<uint8_t>& shared = all.events[2].record;
    ASSERT_EQ(shared.size(), 24u);
    EXPECT_EQ(uint32_t{shared[5]} << 24 | shared[6] << 16 | shared[7] << 8 | shared[8],
              Day2024(6, 3) + 12 * kHour);
    EXPECT_EQ(Times(all.faults), std::vector<uint32_t>{Day2024(6, 4) + 9 * kHour});
    ASSERT_EQ(all.vehicles.size(), 3u);
    EXPECT_EQ(all.vehicles[1].record.at(30), 3);  // B's block counter of the shared vehicle
    EXPECT_EQ(all.places.size(), 3u);
    EXPECT_EQ(all.conditions.size(), 2u);

    // 6 to 10 June: B's event, the shared vehicle (used until 6 June) and
    // B's vehicle, B's place and condition.
    const ArchivedHistory late = Ok(store->History(holder, Day2024(6, 6), Day2024(6, 10)));
    EXPECT_EQ(Times(late.events), std::vector<uint32_t>{Day2024(6, 8) + 9 * kHour});
    EXPECT_TRUE(late.faults.empty());
    EXPECT_EQ(Times(late.vehicles),
              (std::vector<uint32_t>{Day2024(6, 4) + 6 * kHour, Day2024(6, 7) + 6 * kHour}));
    EXPECT_EQ(Times(late.places), std::vector<uint32_t>{Day2024(6, 8) + 6 * kHour});
    EXPECT_EQ(Times(late.conditions), std::vector<uint32_t>{Day2024(6, 9) + 12 * kHour});
    // The last day counts to its end: the place of 5 June 17:00.
    EXPECT_EQ(Ok(store->History(holder, Day2024(6, 5), Day2024(6, 5))).places.size(), 1u);
  }
}

// Migration 3 gives the records archived before it their bytes and blocks
// from the stored files, the same as an import gives them.
TEST_P(StoreTest, MigrationThreeFillsTheRecordsFromTheStoredFiles) {
  auto store = OpenStore();
  ASSERT_TRUE(store);
  Ok(store->Add(BytesOf(CardFileWith(FirstOfTwo(), HistoryA())), Imported("/a"), TestRoots()));
  Ok(store->Add(BytesOf(CardFileWith(SecondOfTwo(), HistoryB())), Imported("/b"), TestRoots()));
  const std::string holder = Ok(store->HoldersOfCard(kTwoDownloadsCard)).at(0);
  const ArchivedHistory imported = Ok(store->History(holder, 0, UINT32_MAX));
  for (const char* sql :
       {"UPDATE events SET record = NULL, type_block = 0", "UPDATE vehicles SET record = NULL",
        "UPDATE places SET record = NULL", "UPDATE conditions SET record = NULL"}) {
    Ok(store->database().Run(sql, {}));
  }
  EXPECT_TRUE(Ok(store->History(holder, 0, UINT32_MAX)).events.empty());
  ASSERT_FALSE(FillHistoryRecords(store->database()));
  const ArchivedHistory filled = Ok(store->History(holder, 0, UINT32_MAX));
  EXPECT_EQ(filled, imported);
  EXPECT_EQ(filled.events.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// The merged card's activity file holds the period's records as they were
// archived, and the newest that fit when the period is longer than the
// card type's area.
TEST(MergeDaysTest, RebuildsTheActivityFileAndLeavesOutTheOldestThatDoNotFit) {
  const CardDownload base = sim::DriverVariantDownload(FirstOfTwo());
  std::vector<ArchivedDay> days;
  for (int d = 0; d < 600; ++d) {  // 600 working days of 26 bytes: more than 13776
    const sim::DailyRecord r = sim::PlainWorkingDay(Day2024(1, 1) + d * 86400u, d % 500);
    std::vector<uint8_t> bytes(r.Length());
    std::vector<uint8_t> file = sim::ActivityFile(4 + 200, 200, 0, {r});
    std::copy(file.begin() + 4, file.begin() + 4 + r.Length(), bytes.begin());
    days.push_back({r.day, "", bytes});
  }
  for (const std::size_t count : {std::size_t{3}, days.size()}) {
    const std::vector<ArchivedDay> period(days.end() - static_cast<std::ptrdiff_t>(count),
                                          days.end());
    const MergedPeriod merged = MergeDays(base, period);
    const std::size_t fits = 13776 / 26;
    EXPECT_EQ(merged.daysShown, std::min(count, fits));
    EXPECT_EQ(merged.daysLeftOut, count - merged.daysShown);
    EXPECT_EQ(merged.lastDay, days.back().day);
    const DownloadedFile* activity = merged.download.Find(0x0504);
    ASSERT_TRUE(activity);
    const auto read =
        records::ReadActivityDays(Bytes(activity->bytes.data(), activity->bytes.size()), 13776);
    ASSERT_EQ(read.size(), merged.daysShown);
    for (std::size_t i = 0; i < read.size(); ++i) {  // newest first
      const ArchivedDay& want = period[period.size() - 1 - i];
      EXPECT_EQ(read[i].day, want.day);
      EXPECT_EQ(read[i].distance, want.record[10] << 8 | want.record[11]);
      EXPECT_EQ(read[i].changes.size(), 7u);
    }
    EXPECT_EQ(merged.download.Find(0x0501)->bytes[5] << 8 | merged.download.Find(0x0501)->bytes[6],
              13776);
    for (const DownloadedFile& f : merged.download.files) EXPECT_FALSE(f.signature) << f.fileId;
  }
}

// Each file rebuilt from the history keeps the newest records that fit the
// card type, oldest first, and counts the rest; an event stays in its
// type block; the application identification states the new counts.
TEST(MergePeriodTest, RebuildsEachFileWithinTheCardTypesCapacity) {
  const CardDownload base = sim::DriverVariantDownload(FirstOfTwo());
  const auto records = [](std::size_t count, std::size_t size, int block = 0) {
    std::vector<ArchivedRecord> out;
    for (std::size_t i = 0; i < count; ++i) {
      std::vector<uint8_t> bytes(size, static_cast<uint8_t>(i + 1));
      out.push_back({static_cast<uint32_t>(i + 1), block, bytes});
    }
    return out;
  };
  ArchivedHistory history;
  history.events = records(14, 24, 2);                                // 12 per type
  history.events.push_back({99, 7, std::vector<uint8_t>(24, 0xEE)});  // no such block
  history.faults = records(3, 24, 1);
  history.vehicles = records(201, 31);
  history.places = records(113, 10);
  history.places.push_back({500, 0, std::vector<uint8_t>(9, 0xEE)});  // not a place record
  history.conditions = records(57, 5);
  const MergedPeriod merged = MergePeriod(base, {}, history);
  struct Case {
    uint16_t file;
    std::size_t at;    // of the first record kept
    std::size_t size;  // of a record
    std::size_t kept;
    std::size_t firstKept;  // the number of the oldest kept (from 1)
    std::size_t leftOut;
  };
  const Case cases[] = {
      {ef::Events_Data, 2 * 12 * 24, 24, 12, 3, merged.eventsLeftOut},
      {ef::Faults_Data, 1 * 24 * 24, 24, 3, 1, merged.faultsLeftOut},
      {ef::Vehicle_Used, 2, 31, 200, 2, merged.vehiclesLeftOut},
      {ef::Places, 1, 10, 112, 2, merged.placesLeftOut},
      {ef::Specific_Conditions, 0, 5, 56, 2, merged.conditionsLeftOut},
  };
  const std::size_t leftOut[] = {3, 0, 1, 2, 1};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(k.file);
    EXPECT_EQ(k.leftOut, leftOut[c]);
    const DownloadedFile* file = merged.download.Find(k.file);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->signature);
    ASSERT_GE(file->bytes.size(), k.at + k.kept * k.size);
    for (std::size_t i = 0; i < k.kept; ++i) {
      EXPECT_EQ(file->bytes[k.at + i * k.size], k.firstKept + i) << i;
    }
    if (k.at + k.kept * k.size < file->bytes.size()) {
      EXPECT_EQ(file->bytes[k.at + k.kept * k.size], 0);  // nothing after the newest
    }
  }
  EXPECT_EQ(merged.download.Find(ef::Vehicle_Used)->bytes[1], 199);  // the newest's index
  EXPECT_EQ(merged.download.Find(ef::Places)->bytes[0], 111);
  EXPECT_EQ(merged.download.Find(ef::Events_Data)->bytes[0], 0);  // block 0 is empty
  const std::vector<uint8_t>& application =
      merged.download.Find(ef::Application_Identification)->bytes;
  EXPECT_EQ(application[3], 12);
  EXPECT_EQ(application[4], 24);
  EXPECT_EQ(application[7] << 8 | application[8], 200);
  EXPECT_EQ(application[9], 112);
}

}  // namespace
}  // namespace velomir::archive
