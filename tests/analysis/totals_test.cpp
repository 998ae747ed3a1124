// The day totals: every minute of a day's change periods counted once, by
// activity or as time without the card; and in the screen JSON of the
// sample cards, every day's totals equal the sums of the periods that the
// day view lists for that day.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/analysis.h"
#include "cli/screen_json.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"
#include "views/card_views.h"

namespace velomir::analysis {
namespace {

const uint32_t kDay = sim::UtcSeconds(2024, 3, 4);

records::CardActivityDailyRecord Day(uint32_t day, const std::vector<uint16_t>& changes) {
  records::CardActivityDailyRecord record;
  record.day = day;
  record.distance = 250;
  for (uint16_t c : changes) record.changes.push_back(records::DecodeActivityChange(c));
  return record;
}

TEST(DayTotals, EveryMinuteOnceByActivityOrWithoutTheCard) {
  const records::CardActivityDailyRecord day =
      Day(kDay, {sim::ActivityChange(0, 0, 0, 0, 0), sim::ActivityChange(0, 0, 0, 3, 360),
                 sim::ActivityChange(0, 1, 0, 2, 600), sim::ActivityChange(1, 0, 0, 1, 700),
                 sim::ActivityChange(0, 0, 1, 3, 800),     // driving, but without the card
                 sim::ActivityChange(0, 0, 0, 0, 2000)});  // past the day: no time
  const DayTotals t = TotalsOfDay(day);
  EXPECT_EQ(t.rest, 360);
  EXPECT_EQ(t.driving, 240);
  EXPECT_EQ(t.work, 100);
  EXPECT_EQ(t.availability, 100);
  EXPECT_EQ(t.nocard, 640);
  EXPECT_EQ(t.distance, 250);
  EXPECT_EQ(t.rest + t.driving + t.work + t.availability + t.nocard, 1440);

  // Entered by hand while the card was out: counted as what it records.
  const DayTotals manual = TotalsOfDay(
      Day(kDay, {sim::ActivityChange(0, 0, 1, 0, 0), sim::ActivityChange(0, 1, 1, 2, 300),
                 sim::ActivityChange(0, 1, 1, 3, 400), sim::ActivityChange(0, 0, 0, 0, 500)}));
  EXPECT_EQ(manual.nocard, 300);
  EXPECT_EQ(manual.work, 100);
  EXPECT_EQ(manual.driving, 100);
  EXPECT_EQ(manual.rest, 940);

  // A change stored before the one ahead of it lasts no time.
  const DayTotals back = TotalsOfDay(
      Day(kDay, {sim::ActivityChange(0, 0, 0, 3, 600), sim::ActivityChange(0, 0, 0, 2, 300)}));
  EXPECT_EQ(back.driving, 0);
  EXPECT_EQ(back.work, 840);
}

TEST(DayTotals, WeeksAndMissingDays) {
  std::vector<records::CardActivityDailyRecord> newestFirst;
  // Sunday 10 March, then (Monday 11 missing) Tuesday 12 and Wednesday 13.
  for (uint32_t d : {9u, 8u, 6u}) {
    newestFirst.push_back(Day(kDay + d * 86400, {sim::ActivityChange(0, 0, 0, 3, 0),
                                                 sim::ActivityChange(0, 0, 0, 0, 120)}));
  }
  const CardAnalysis a = AnalyseActivity(newestFirst, {});
  ASSERT_EQ(a.days.size(), 3u);
  EXPECT_EQ(a.days.front().day, kDay + 6 * 86400);  // oldest first
  EXPECT_EQ(a.missingDays, 1);                      // Monday 11 March
  ASSERT_EQ(a.weeks.size(), 2u);
  EXPECT_EQ(a.weeks[0].driving, 120);
  EXPECT_EQ(a.weeks[1].driving, 240);
  EXPECT_EQ(a.weeks[1].twoWeekDriving, 360);
  EXPECT_EQ(a.weeks[1].daysWorked, 2);
  EXPECT_EQ(a.weeks[1].distance, 500);
}

// The minutes of each activity in the day view's rows (time, activity,
// crew, slot, card), each row lasting until the next or the end of the day.
std::map<std::string, int> SumsOfDayView(const Grid& grid) {
  std::map<std::string, int> sums;
  const int rows = grid.RowCount() - 2;
  auto minute = [&](int row) {
    if (row > rows) return 1440;
    const std::string t(grid.Cell(0, row));
    return std::min(1440, std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2)));
  };
  for (int r = 1; r <= rows; ++r) {
    const int length = std::max(0, minute(r + 1) - std::max(minute(r), 0));
    // Without the card, a "2" (driving status known) marks an entry by hand.
    const bool nocard = grid.Cell(4, r) == "-" && grid.Cell(2, r) != "2";
    const std::string key(nocard ? "nocard" : grid.Cell(1, r));
    sums[key] += length;
  }
  return sums;
}

TEST(DayTotals, TheScreenJsonEqualsTheDayViewOfEveryDay) {
  for (const uint8_t type : {kCardDriver, kCardWorkshop}) {
    auto data = std::make_unique<CardData>();
    sim::LoadIntoCardData(type == kCardDriver ? sim::SampleDriverCard() : sim::SampleWorkshopCard(),
                          type, *data);
    Screen screen = NewScreen();
    type == kCardDriver ? ShowDriverCard(screen, *data) : ShowWorkshopCard(screen, *data);
    const nlohmann::json json = ScreenJson(screen, *data, {}, {});
    const nlohmann::json& days = json.at("analysis").at("days");
    ASSERT_EQ(days.size(), screen.ComboBox3.items.size());
    for (const nlohmann::json& day : days) {
      const std::string date = day.at("date");
      ShowActivityDay(screen, *RecordSlotsOf(*data), data->counts, date);
      std::map<std::string, int> sums = SumsOfDayView(screen.StringGrid2);
      EXPECT_EQ(day.at("driving"), sums["Управление"]) << date;
      EXPECT_EQ(day.at("work"), sums["Работа"]) << date;
      EXPECT_EQ(day.at("availability"), sums["Готовность"]) << date;
      EXPECT_EQ(day.at("rest"), sums["Отдых"]) << date;
      EXPECT_EQ(day.at("nocard"), sums["nocard"]) << date;
      EXPECT_EQ(day.at("distance").get<int>(), std::stoi(screen.Edit10)) << date;
    }
  }
}

}  // namespace
}  // namespace velomir::analysis
