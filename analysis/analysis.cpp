#include "analysis/analysis.h"

#include "analysis/rules_check.h"
#include "model/encodings.h"
#include "records/card_snapshot.h"

namespace velomir::analysis {

CardAnalysis AnalyseActivity(const std::vector<records::CardActivityDailyRecord>& newestFirst,
                             const AnalysisSettings& settings) {
  CardAnalysis result;
  const std::vector<const records::CardActivityDailyRecord*> days = DaysOldestFirst(newestFirst);
  result.days.reserve(days.size());
  for (const records::CardActivityDailyRecord* day : days) {
    result.days.push_back(TotalsOfDay(*day));
    result.withoutCard = result.withoutCard || result.days.back().nocard > 0;
  }
  if (!days.empty()) {
    const int span = static_cast<int>(days.back()->day / 86400 - days.front()->day / 86400) + 1;
    result.missingDays = span - static_cast<int>(days.size());
  }
  result.weeks = SummariseWeeks(result.days);
  result.infringements = CheckRules(BuildTimeline(days, settings));
  return result;
}

std::string MinuteText(Minute minute) {
  const UtcTime t = UtcFromTimeReal(static_cast<uint32_t>(minute * 60));
  return Format("%.2d.%.2d.%.4d %.2d:%.2d", t.day, t.month, t.year, t.hour, t.minute);
}

std::string DurationText(int minutes) { return Format("%.2d:%.2d", minutes / 60, minutes % 60); }

std::optional<CardAnalysis> AnalyseCard(const CardData& data, const AnalysisSettings& settings) {
  Bytes file;
  if (data.counts.cardType == kCardDriver) {
    file = View(data.snapshot.driver.EF_Driver_Activity_Data);
  } else if (data.counts.cardType == kCardWorkshop) {
    file = View(data.snapshot.workshop.EF_Driver_Activity_Data);
  } else {
    return std::nullopt;
  }
  return AnalyseActivity(records::ReadActivityDays(file, data.counts.activityStructureLength),
                         settings);
}

}  // namespace velomir::analysis
