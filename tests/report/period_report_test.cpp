// The report's value from a few days of activity: the period cut to the
// days asked for, the days without a record listed (never shown as rest),
// the unknown time, the vehicles of each day, the infringements with their
// marks, the fortnight sums; and the texts that decide dates and due days.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "report/period_report.h"
#include "report/report_texts.h"
#include "sim/card_builders.h"

namespace velomir::report {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kDay = 86400;

records::CardActivityDailyRecord Day(uint32_t day, const std::vector<uint16_t>& changes) {
  records::CardActivityDailyRecord record;
  record.day = day;
  record.distance = 300;
  for (uint16_t c : changes) record.changes.push_back(records::DecodeActivityChange(c));
  return record;
}

// Rest until 06:00, driving for `driving` minutes, rest to the end of the day.
records::CardActivityDailyRecord Driving(uint32_t day, int driving) {
  return Day(day, {sim::ActivityChange(0, 0, 0, 0, 0), sim::ActivityChange(0, 0, 0, 3, 360),
                   sim::ActivityChange(0, 0, 0, 0, 360 + driving)});
}

records::CardVehicleRecord Vehicle(uint32_t first, uint32_t last, const char* number) {
  records::CardVehicleRecord v;
  v.vehicleFirstUse = first;
  v.vehicleLastUse = last;
  v.vehicleRegistrationNation = 0x2B;  // RUS
  static std::deque<std::string>
      numbers;  // the records view their bytes; a deque keeps them in place
  numbers.emplace_back(number);
  v.vehicleRegistrationNumber =
      Bytes(reinterpret_cast<const uint8_t*>(numbers.back().data()), numbers.back().size());
  return v;
}

class PeriodReportTest : public ::testing::Test {
 protected:
  const uint32_t feb26 = sim::UtcSeconds(2024, 2, 26);  // a Monday, before the period
  const uint32_t mar3 = sim::UtcSeconds(2024, 3, 3);
  const uint32_t mar4 = sim::UtcSeconds(2024, 3, 4);  // Monday
  const uint32_t mar6 = sim::UtcSeconds(2024, 3, 6);
  // The card's days, newest first as it holds them: 5 March is missing.
  const std::vector<records::CardActivityDailyRecord> activity{
      Driving(mar6, 11 * 60), Driving(mar4, 4 * 60), Driving(feb26, 10 * 60 + 30)};

  PeriodReport Build() {
    ReportOptions options;
    options.from = mar3 + 3600;  // any time of the day
    options.to = mar6 + 23 * 3600;
    const std::vector<records::CardVehicleRecord> vehicles{
        Vehicle(mar4 + 10 * 3600, mar4 + 18 * 3600, "A001AA77"),
        Vehicle(mar4 + 20 * 3600, records::kStillInUseTime, "B002BB77   "),
        Vehicle(mar6 + kDay, mar6 + kDay + 3600, "C003CC77"),  // the next day
        Vehicle(0, 0, "EMPTY")};
    return BuildPeriodReport({}, {}, activity, vehicles, options);
  }
};

TEST_F(PeriodReportTest, DaysOfThePeriodWithGapsVehiclesAndMarks) {
  const PeriodReport r = Build();
  EXPECT_EQ(r.from, mar3);
  EXPECT_EQ(r.to, mar6);
  ASSERT_EQ(r.days.size(), 2u);
  EXPECT_EQ(r.days[0].totals.day, mar4);
  EXPECT_EQ(r.days[0].totals.driving, 240);
  EXPECT_EQ(r.days[1].totals.driving, 660);
  EXPECT_EQ(r.days[1].periods.size(), 3u);
  // Before the card's first day and the day it lacks: missing, not rest.
  EXPECT_THAT(r.missingDays, ElementsAre(mar3, mar4 + kDay));
  // The card's line knows nothing of 27 February to 3 March and of 5 March;
  // the first is cut to the period.
  ASSERT_EQ(r.unknown.size(), 2u);
  EXPECT_EQ(r.unknown[0].start * 60, mar3);
  EXPECT_EQ(r.unknown[0].end * 60, mar4);
  EXPECT_EQ(r.unknown[1].start * 60, mar4 + kDay);
  EXPECT_EQ(r.unknown[1].end * 60, mar6);
  EXPECT_THAT(r.days[0].vehicles, ElementsAre("RUS A001AA77", "RUS B002BB77"));
  EXPECT_THAT(r.days[1].vehicles, ElementsAre("RUS B002BB77"));  // still in use
  // 26 February's 10:30 lies before the period: not reported. 6 March's
  // 11 hours exceed the daily limit and break the break rule.
  ASSERT_EQ(r.infringements.size(), 2u);
  for (const analysis::Infringement& i : r.infringements) EXPECT_GE(i.start * 60, mar6);
  EXPECT_THAT(r.days[1].infringements, ElementsAre(1, 2));
  EXPECT_TRUE(r.days[0].infringements.empty());
}

TEST_F(PeriodReportTest, WeeksOfThePeriodWithTheFortnightBeforeThem) {
  const PeriodReport r = Build();
  ASSERT_EQ(r.weeks.size(), 2u);  // 3 March is the Sunday of 26 February's week
  EXPECT_EQ(r.weeks[0].monday * 60, feb26);
  EXPECT_EQ(r.weeks[0].driving, 630);
  EXPECT_EQ(r.weeks[0].twoWeekDriving, 630);
  EXPECT_EQ(r.weeks[1].monday * 60, mar4);
  EXPECT_EQ(r.weeks[1].driving, 900);
  EXPECT_EQ(r.weeks[1].twoWeekDriving, 1530);
  EXPECT_EQ(r.weeks[1].rest, 2 * 1440 - 900);
  EXPECT_EQ(r.weeks[1].twoWeekRest, 3 * 1440 - 1530);
  // 4 March 10:00 until the unknown 5 March: the longest rest begun that week.
  EXPECT_EQ(r.weeks[1].longestRest, 14 * 60);
}

TEST_F(PeriodReportTest, GapRowsJoinNeighbouringMissingDays) {
  PeriodReport r;
  r.missingDays = {mar3, mar3 + kDay, mar3 + 2 * kDay, mar6 + kDay};
  const std::vector<Cells> rows = GapRows(r);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_THAT(rows[0], ElementsAre("Нет записи дня на карте", "03.03.2024", "05.03.2024", "3 дн."));
  EXPECT_THAT(rows[1], ElementsAre("Нет записи дня на карте", "07.03.2024", "07.03.2024", "1 дн."));
}

TEST(ReportDates, IsoDatesAreReadOnlyWhenTheyExist) {
  const struct {
    const char* text;
    std::optional<uint32_t> time;
  } cases[] = {
      {"2024-02-29", sim::UtcSeconds(2024, 2, 29)},
      {"1970-01-01", 0u},
      {"2105-12-31", sim::UtcSeconds(2105, 12, 31)},
      {"2023-02-29", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"1969-12-31", std::nullopt},
      {"2106-12-31", std::nullopt},
      {"24-01-01", std::nullopt},
      {"2024-01-01x", std::nullopt},
      {"2024/01/01", std::nullopt},
      {"2024-0a-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIsoDate(c.text), c.time) << c.text;
}

TEST(ReportDates, NextDownloadIsDue28DaysAfterTheDownload) {
  const uint32_t download = sim::UtcSeconds(2024, 5, 14, 10, 37);
  EXPECT_EQ(NextDownloadDue(download), sim::UtcSeconds(2024, 6, 11, 10, 37));
  EXPECT_EQ(NextDownloadDue(0), 0u);  // no download time: no due date
  EXPECT_EQ(NextDownloadDue(UINT32_MAX - 28 * 86400), UINT32_MAX);
  EXPECT_EQ(NextDownloadDue(UINT32_MAX - 28 * 86400 + 1), 0u);  // past what TimeReal holds
  EXPECT_EQ(WeekdayText(sim::UtcSeconds(2024, 3, 4)), "пн");
  EXPECT_EQ(WeekdayText(sim::UtcSeconds(2024, 3, 10, 23, 59)), "вс");
}

TEST(ReportTexts, WithoutAVerificationNothingIsConfirmed) {
  Source folder;
  EXPECT_EQ(VerdictText(folder), "подписи не проверялись (данные без подписей карты)");
  EXPECT_EQ(VerdictText(std::vector<Source>{}),
            "подлинность не подтверждена: нет источника данных");
  Source unchecked;
  unchecked.signatures = SignatureReport{};  // nothing verified valid
  EXPECT_THAT(VerdictText(unchecked), ::testing::StartsWith("подлинность не подтверждена: "));
  EXPECT_THAT(
      VerdictText(std::vector<Source>{folder, unchecked}),
      ::testing::StartsWith("подлинность не подтверждена (источник 1 — подписи не проверялись"));
}

}  // namespace
}  // namespace velomir::report
