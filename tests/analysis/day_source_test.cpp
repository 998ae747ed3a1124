// The days of a driver card's analysis: from the first application alone,
// or, with DF Tachograph_G2, the union of both applications by date with a
// date of both taken from the second; the analysis JSON says which.
#include <gtest/gtest.h>

#include <memory>

#include "analysis/analysis.h"
#include "cli/analysis_json.h"
#include "records/card_snapshot.h"
#include "sim/card_builders.h"
#include "sim/g2_card_builders.h"
#include "views/screen.h"

namespace velomir::analysis {
namespace {

// The test dates are kDay, kDay + one day and kDay + two days.
const uint32_t kDay = sim::UtcSeconds(2024, 3, 4);
constexpr uint32_t kOneDay = 86400;
constexpr uint16_t kArea = 400;

// One record with the given distance, holding a single driving period from 00:00 lasting `minutes`
// with rest after it, so the day's driving total equals `minutes` in the expectations below.
sim::DailyRecord Driving(uint32_t day, uint16_t distance, int minutes) {
  return {day,
          0x0001,
          distance,
          {sim::ActivityChange(0, 0, 0, 3, 0), sim::ActivityChange(0, 0, 0, 0, minutes)}};
}

// Copies at most N bytes into the fixed slot; longer data is cut off, and with shorter data the
// rest of the slot keeps its earlier contents.
template <std::size_t N>
void Fill(std::array<uint8_t, N>& slot, const sim::FileBytes& bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), N), slot.begin());
}

// A driver card whose first application holds `first`; with `second`, a
// second application holding those days.
std::unique_ptr<CardData> Card(uint8_t cardType, const std::vector<sim::DailyRecord>& first,
                               const std::vector<sim::DailyRecord>* second) {
  auto data = std::make_unique<CardData>();
  data->counts.cardType = cardType;
  data->counts.activityStructureLength = kArea;
  const sim::FileBytes gen1 = sim::ActivityFile(kArea + 4, kArea, 0, first);
  // A workshop card gets the same first-application activity, but in its workshop snapshot.
  if (cardType == kCardDriver) {
    Fill(data->snapshot.driver.EF_Driver_Activity_Data, gen1);
  } else {
    Fill(data->snapshot.workshop.EF_Driver_Activity_Data, gen1);
  }
  if (second) {
    sim::G2ApplicationCounts counts;
    // This length differs from counts.activityStructureLength by 100, so reading the second
    // application with the first application's length would fail to match the expected days.
    counts.activityStructureLength = kArea + 100;  // its own length
    Fill(data->snapshot.g2.EF_Application_Identification, sim::G2ApplicationIdentification(counts));
    Fill(data->snapshot.g2.EF_Driver_Activity_Data,
         sim::ActivityFile(kArea + 104, kArea + 100, 0, *second));
  }
  return data;
}

// oneDateLess leaves kDay only in the first application (100, 60); kDay + one day comes from the
// second (222, 150), and kDay + two days only from the second (333, 30).
TEST(DaySource, UnionByDateTheSecondPreferred) {
  const std::vector<sim::DailyRecord> first = {Driving(kDay, 100, 60),
                                               Driving(kDay + kOneDay, 200, 120)};
  const std::vector<sim::DailyRecord> sameDates = {Driving(kDay, 111, 90),
                                                   Driving(kDay + kOneDay, 222, 150)};
  const std::vector<sim::DailyRecord> oneDateLess = {Driving(kDay + kOneDay, 222, 150),
                                                     Driving(kDay + 2 * kOneDay, 333, 30)};
  const struct {
    const char* name;
    uint8_t cardType;
    const std::vector<sim::DailyRecord>* second;
    DaySource source;
    bool hasSecond;
    std::vector<int> distances;  // oldest first
    std::vector<int> driving;
    const char* key;  // of the analysis JSON, "" for none
  } cases[] = {
      {"first only",
       kCardDriver,
       nullptr,
       DaySource::FirstGeneration,
       false,
       {100, 200},
       {60, 120},
       ""},
      {"both hold every date",
       kCardDriver,
       &sameDates,
       DaySource::SecondGeneration,
       true,
       {111, 222},
       {90, 150},
       "g2"},
      {"a date only the first holds",
       kCardDriver,
       &oneDateLess,
       DaySource::Both,
       true,
       {100, 222, 333},
       {60, 150, 30},
       "g2+g1"},
      // A workshop card's second application is not one of its day sources.
      {"workshop",
       kCardWorkshop,
       &sameDates,
       DaySource::FirstGeneration,
       false,
       {100, 200},
       {60, 120},
       ""},
  };
  for (const auto& c : cases) {
    const auto data = Card(c.cardType, first, c.second);
    // Default settings for every case.
    const std::optional<CardAnalysis> found = AnalyseCard(*data, {});
    ASSERT_TRUE(found) << c.name;
    EXPECT_EQ(found->daySource, c.source) << c.name;
    EXPECT_EQ(found->hasSecondGeneration, c.hasSecond) << c.name;
    std::vector<int> distances, driving;
    for (const DayTotals& d : found->days) {
      distances.push_back(d.distance);
      driving.push_back(d.driving);
    }
    EXPECT_EQ(distances, c.distances) << c.name;
    EXPECT_EQ(driving, c.driving) << c.name;
    const std::optional<nlohmann::json> json = AnalysisJson(NewScreen(), *data);
    ASSERT_TRUE(json) << c.name;
    // An empty key string means the JSON must have no daySource field at all.
    if (*c.key == '\0') {
      EXPECT_FALSE(json->contains("daySource")) << c.name;
    } else {
      EXPECT_EQ(json->at("daySource"), c.key) << c.name;
    }
  }
}

}  // namespace
}  // namespace velomir::analysis
