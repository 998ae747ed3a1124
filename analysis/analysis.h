// The analysis of a driver's activity: the totals of every day on the card,
// a summary week by week, and the infringements of the driving and rest
// rules. The window, the screen JSON and the workbook export read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/day_totals.h"
#include "analysis/infringement.h"
#include "analysis/timeline.h"
#include "records/activity_area.h"

namespace velomir::analysis {

// Where the days of a driver card's analysis come from: its first
// application, its second, or the second with the dates only the first
// holds.
enum class DaySource : uint8_t { FirstGeneration, SecondGeneration, Both };
// "g1", "g2", "g2+g1".
const char* DaySourceKey(DaySource source);

struct CardAnalysis {
  std::vector<DayTotals> days;  // one per date on the card, oldest first
  std::vector<WeekSummary> weeks;
  std::vector<Infringement> infringements;
  int missingDays = 0;       // days between the first and the last without a record
  bool withoutCard = false;  // the card was out for some time of a day
  DaySource daySource = DaySource::FirstGeneration;
  bool hasSecondGeneration = false;  // the card holds DF Tachograph_G2
};

CardAnalysis AnalyseActivity(const std::vector<records::CardActivityDailyRecord>& newestFirst,
                             const AnalysisSettings& settings);

// "DD.MM.YYYY HH:MM" (UTC) of a minute.
std::string MinuteText(Minute minute);
// "hh:mm" of a number of minutes (hours beyond 99 keep their digits).
std::string DurationText(int minutes);

}  // namespace velomir::analysis

namespace velomir {
struct CardData;
}

namespace velomir::analysis {

// The analysis of the activity file of the driver or workshop card loaded
// (counts.cardType 1 or 2); nothing for other card types. A driver card
// with DF Tachograph_G2 is analysed over the union of both applications'
// days by date, a date in both taken from the second, which records the
// same day in its own file.
std::optional<CardAnalysis> AnalyseCard(const CardData& data, const AnalysisSettings& settings);

}  // namespace velomir::analysis
