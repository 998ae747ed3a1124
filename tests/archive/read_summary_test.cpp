// The depot terminal's summary of a read on both engines: the new days of
// a second download of the same card, the infringements that fall on them
// only (found with the archived days before them), the next due date, and
// a read that is not verified, refused or not archived said so.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "archive/read_summary.h"
#include "ddd/ddd_file.h"
#include "download/authenticity.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"
#include "tests/archive/archive_fixture.h"

namespace velomir::archive {
namespace {

using analysis::Rule;
using Archived = ReadSummary::Archived;

constexpr uint32_t kDay = 86400;

Source ReadAt(uint32_t at) { return {Source::Kind::Read, "Virtual Reader 0", at}; }

// 3 June of the first download: driving 06:00-10:30, a 45-minute break,
// then driving 11:15-17:00, 10 h 15 in all (Regulation (EC) No 561/2006,
// Art. 6(1): 10 h at most).
sim::DriverVariant FirstWithALongDay() {
  sim::DriverVariant v = FirstOfTwo();
  enum { kRest = 0, kDriving = 3 };
  sim::DailyRecord& day = v.days.at(3);
  EXPECT_EQ(day.day, Day2024(6, 3));
  day.changes = {sim::ActivityChange(0, 0, 1, kRest, 0),
                 sim::ActivityChange(0, 0, 0, kDriving, 6 * 60),
                 sim::ActivityChange(0, 0, 0, kRest, 10 * 60 + 30),
                 sim::ActivityChange(0, 0, 0, kDriving, 11 * 60 + 15),
                 sim::ActivityChange(0, 0, 1, kRest, 17 * 60)};
  return v;
}

std::vector<uint32_t> DaysOfJune(int first, int last) {
  std::vector<uint32_t> days;
  for (int d = first; d <= last; ++d) days.push_back(Day2024(6, d));
  return days;
}

class ReadSummaryTest : public ArchiveTest {
 protected:
  ReadSummary Summarise(const CardDownload& download, uint32_t at, const TrustRoots& roots,
                        ReadSummarySettings settings = {}) {
    return SummariseRead(*store_, download, VerifyCardFile(download, roots), ReadAt(at), roots,
                         settings);
  }
  void SetUp() override {
    ArchiveTest::SetUp();
    store_ = OpenStore();
    ASSERT_TRUE(store_);
  }
  std::unique_ptr<ArchiveStore> store_;
};

TEST_P(ReadSummaryTest, SecondDownloadBringsOnlyItsNewDaysAndTheirInfringements) {
  const CardDownload first = sim::DriverVariantDownload(FirstWithALongDay());
  const uint32_t firstRead = Day2024(6, 5) + 18 * 3600;
  const ReadSummary one = Summarise(first, firstRead, TestRoots());
  EXPECT_EQ(one.archived, Archived::Added);
  EXPECT_EQ(one.archiveText, "Выгрузка сохранена в архив");
  EXPECT_EQ(one.cardNumber, kTwoDownloadsCard);
  EXPECT_EQ(one.surname, "Смирнов");
  EXPECT_EQ(one.firstNames, "Сергей Николаевич");
  std::vector<uint32_t> all = {Day2024(5, 31)};
  for (uint32_t d : DaysOfJune(1, 5)) all.push_back(d);
  EXPECT_EQ(one.newDays, all);
  EXPECT_EQ(DayRangesText(one.newDays), "31.05.2024 – 05.06.2024");
  ASSERT_FALSE(one.infringements.empty());
  for (const analysis::Infringement& i : one.infringements) {  // all on the long day
    EXPECT_LT(i.start, Day2024(6, 4) / 60) << analysis::RuleKey(i.rule);
    EXPECT_GT(i.end, Day2024(6, 3) / 60) << analysis::RuleKey(i.rule);
  }
  EXPECT_EQ(one.infringements.front().rule, Rule::DailyDriving);
  // Due 28 days after the UTC date of the read.
  ASSERT_TRUE(one.nextDue);
  EXPECT_EQ(one.nextDue->day, Day2024(7, 3));
  EXPECT_FALSE(one.nextDue->overdue);

  // The second download holds 5 June again, with another distance: the
  // day the first download cut short is new, the days before it are not.
  // Its days alone hold no infringement; with the archived days before
  // them the weekly rest due by 8 June 06:00 never comes (Art. 8(6)).
  // The long day of 3 June is no longer news.
  const CardDownload second = sim::DriverVariantDownload(SecondOfTwo());
  const uint32_t secondRead = Day2024(6, 10) + 18 * 3600;
  const ReadSummary two = Summarise(second, secondRead, TestRoots());
  EXPECT_EQ(two.archived, Archived::Added);
  EXPECT_EQ(two.newDays, DaysOfJune(5, 10));
  ASSERT_EQ(two.infringements.size(), 1u);
  EXPECT_EQ(two.infringements[0].rule, Rule::WeeklyRest);
  EXPECT_EQ(two.infringements[0].limitKind, analysis::Limit::WeeklyRestInterval);
  ASSERT_TRUE(two.nextDue);
  EXPECT_EQ(two.nextDue->day, Day2024(7, 8));

  // The same card read again unchanged: nothing new, nothing to report.
  const ReadSummary again = Summarise(second, secondRead + 3600, TestRoots());
  EXPECT_EQ(again.archived, Archived::Duplicate);
  EXPECT_EQ(again.archiveText, "Выгрузка уже в архиве");
  EXPECT_TRUE(again.newDays.empty());
  EXPECT_TRUE(again.infringements.empty());
}

// An older download archived after a newer one brings no day the newer
// one holds, only the dates the archive lacked.
TEST_P(ReadSummaryTest, OlderDownloadAfterANewerOneBringsOnlyTheDatesLacking) {
  Summarise(sim::DriverVariantDownload(SecondOfTwo()), Day2024(6, 10) + 18 * 3600, TestRoots());
  const ReadSummary older =
      Summarise(sim::DriverVariantDownload(FirstOfTwo()), Day2024(6, 5) + 18 * 3600, TestRoots());
  std::vector<uint32_t> lacking = {Day2024(5, 31)};
  for (uint32_t d : DaysOfJune(1, 4)) lacking.push_back(d);
  EXPECT_EQ(older.newDays, lacking);
}

TEST_P(ReadSummaryTest, DueDaysFollowTheSettingAndOnlyADriverCardIsDue) {
  ReadSummarySettings settings;
  settings.dueDays = 7;
  const ReadSummary driver = Summarise(sim::DriverVariantDownload(FirstOfTwo()),
                                       Day2024(6, 5) + 23 * 3600 + 59 * 60, TestRoots(), settings);
  ASSERT_TRUE(driver.nextDue);
  EXPECT_EQ(driver.nextDue->day, Day2024(6, 12));

  const ReadSummary workshop =
      Summarise(sim::SignedDownloadOf(sim::SampleWorkshopCard(), kCardWorkshop), Day2024(6, 5),
                TestRoots(), settings);
  EXPECT_EQ(workshop.archived, Archived::Added) << workshop.archiveText;
  EXPECT_FALSE(workshop.nextDue);
}

// Archived with its verdict whatever it is, but authentic only when every
// file is verified valid to a trusted root.
TEST_P(ReadSummaryTest, OnlyAVerifiedReadIsAuthentic) {
  CardDownload altered = sim::DriverVariantDownload(FirstOfTwo());
  for (DownloadedFile& file : altered.files) {
    if (file.fileId == 0x0502) file.bytes.at(0) ^= 0x01;
  }
  const CardDownload plain = sim::DriverVariantDownload(SecondOfTwo());
  const struct {
    const CardDownload* download;
    TrustRoots roots;
    Verdict verdict;
    bool authentic;
  } cases[] = {
      {&plain, TestRoots(), Verdict::Valid, true},
      {&plain, TrustRoots(), Verdict::Unverified, false},  // the TEST chain under the EU root
      {&altered, TestRoots(), Verdict::Invalid, false},
  };
  uint32_t at = Day2024(6, 11);
  for (const auto& c : cases) {
    const ReadSummary s = Summarise(*c.download, at += 3600, c.roots);
    EXPECT_EQ(s.verification.verdict, c.verdict) << s.verification.look.text;
    EXPECT_EQ(s.authentic, c.authentic) << s.verification.look.text;
    EXPECT_NE(s.archived, Archived::Failed) << s.archiveText;
  }
}

TEST_P(ReadSummaryTest, RefusedDownloadIsSaidSoAndBringsNothing) {
  CardDownload none;
  none.cardType = kCardControl;
  const ReadSummary s = Summarise(none, Day2024(6, 11), TestRoots());
  EXPECT_EQ(s.archived, Archived::Refused);
  EXPECT_EQ(s.archiveText.rfind("Выгрузка не сохранена в архив: ", 0), 0u) << s.archiveText;
  EXPECT_FALSE(s.authentic);
  EXPECT_TRUE(s.newDays.empty());
  EXPECT_FALSE(s.nextDue);
}

// Passes every call to the engine; the first BeginWrite after `arm` runs
// `before` first: another writer that comes just before the store's own.
class BeforeWrite : public SqlDatabase {
 public:
  explicit BeforeWrite(std::unique_ptr<SqlDatabase> inner) : inner_(std::move(inner)) {}
  Engine engine() const override { return inner_->engine(); }
  std::variant<std::vector<Row>, DatabaseError> Run(const std::string& sql,
                                                    const std::vector<Value>& params) override {
    return inner_->Run(sql, params);
  }
  std::optional<DatabaseError> RunScript(const std::string& sql) override {
    return inner_->RunScript(sql);
  }
  std::optional<DatabaseError> BeginWrite() override {
    if (before) std::exchange(before, nullptr)();
    return inner_->BeginWrite();
  }
  std::function<void()> before;

 private:
  std::unique_ptr<SqlDatabase> inner_;
};

// Another importer stores a download of the same driver while the
// terminal stores its read: the days it brought are not the terminal's
// news. Either the very file read (then the read is a duplicate), or an
// older download that holds the same records of the same dates.
TEST_P(ReadSummaryTest, AnotherWriterBetweenTheReadsOfTheArchiveBringsItsOwnDays) {
  const CardDownload read = sim::DriverVariantDownload(FirstOfTwo());
  sim::DriverVariant older = FirstOfTwo();
  older.lastCardDownload = Day2024(6, 5) + 17 * 3600;
  const struct {
    const char* what;
    std::string otherFile;
    Archived archived;
  } cases[] = {
      {"the same file", WriteDddFile(read), Archived::Duplicate},
      {"an older download of the same days", CardFile(older), Archived::Added},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto wrapper = std::make_unique<BeforeWrite>(OpenDatabase());
    BeforeWrite* seam = wrapper.get();
    auto opened = ArchiveStore::Open(std::move(wrapper));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ArchiveStore>>(opened));
    ArchiveStore& terminal = *std::get<std::unique_ptr<ArchiveStore>>(opened);
    seam->before = [&] {
      auto other = OpenStore();
      ASSERT_TRUE(other);
      auto added =
          other->Add(BytesOf(c.otherFile), {Source::Kind::Import, "/depot/a.ddd", 1}, TestRoots());
      ASSERT_TRUE(std::holds_alternative<AddOutcome>(added));
      EXPECT_EQ(std::get<AddOutcome>(added).status, AddOutcome::Status::Added);
    };
    const ReadSummary s = SummariseRead(terminal, read, VerifyCardFile(read, TestRoots()),
                                        ReadAt(Day2024(6, 6) + 6 * 3600), TestRoots(), {});
    EXPECT_FALSE(seam->before);  // the other writer came
    EXPECT_EQ(s.archived, c.archived) << s.archiveText;
    EXPECT_TRUE(s.newDays.empty()) << DayRangesText(s.newDays);
    EXPECT_TRUE(s.infringements.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReadSummaryTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

TEST(ReadSummary, ArchiveThatCannotBeOpenedIsSaidSo) {
  const CardDownload download = sim::DriverVariantDownload(FirstOfTwo());
  const std::string corrupt = ::testing::TempDir() + "/velomir-read-summary-corrupt.sqlite";
  {
    std::FILE* file = std::fopen(corrupt.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fputs("not an SQLite database, and long enough to be looked at as one.....", file);
    std::fclose(file);
  }
  const ReadSummary s =
      SummariseRead(LocationOf(corrupt), download, VerifyCardFile(download, TestRoots()),
                    ReadAt(Day2024(6, 5)), TestRoots(), {});
  std::remove(corrupt.c_str());
  EXPECT_EQ(s.archived, Archived::Failed);
  EXPECT_EQ(s.archiveText.rfind("Выгрузка не сохранена в архив: ", 0), 0u) << s.archiveText;
  EXPECT_EQ(s.cardNumber, kTwoDownloadsCard);  // the holder is still named
  EXPECT_TRUE(s.authentic);
  EXPECT_TRUE(s.newDays.empty());
  EXPECT_FALSE(s.nextDue);
}

TEST(ReadSummary, DayRangesJoinConsecutiveDays) {
  const uint32_t d = Day2024(6, 1);
  const struct {
    std::vector<uint32_t> days;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{d}, "01.06.2024"},
      {{d, d + kDay, d + 2 * kDay, d + 4 * kDay}, "01.06.2024 – 03.06.2024, 05.06.2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(DayRangesText(c.days), c.text);
}

}  // namespace
}  // namespace velomir::archive
