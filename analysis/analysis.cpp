#include "analysis/analysis.h"

#include <set>

#include "analysis/rules_check.h"
#include "model/encodings.h"
#include "records/card_snapshot.h"
#include "records/g2_application_identification.h"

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

const char* DaySourceKey(DaySource source) {
  switch (source) {
    case DaySource::FirstGeneration: return "g1";
    case DaySource::SecondGeneration: return "g2";
    case DaySource::Both: return "g2+g1";
  }
  return "g1";
}

namespace {

// The second application's days newest first, then the first's whose date
// the second lacks; `source` says whether any of those was added.
std::vector<records::CardActivityDailyRecord> UnionOfDays(
    std::vector<records::CardActivityDailyRecord> second,
    std::vector<records::CardActivityDailyRecord> first, DaySource* source) {
  std::set<uint32_t> dates;
  for (const records::CardActivityDailyRecord& day : second) {
    if (day.day != 0) dates.insert(day.day / 86400);
  }
  *source = DaySource::SecondGeneration;
  for (records::CardActivityDailyRecord& day : first) {
    if (day.day == 0 || dates.contains(day.day / 86400)) continue;
    *source = DaySource::Both;
    second.push_back(std::move(day));
  }
  return second;
}

}  // namespace

std::optional<CardAnalysis> AnalyseCard(const CardData& data, const AnalysisSettings& settings) {
  Bytes file;
  if (data.counts.cardType == kCardDriver) {
    file = View(data.snapshot.driver.EF_Driver_Activity_Data);
  } else if (data.counts.cardType == kCardWorkshop) {
    file = View(data.snapshot.workshop.EF_Driver_Activity_Data);
  } else {
    return std::nullopt;
  }
  std::vector<records::CardActivityDailyRecord> days =
      records::ReadActivityDays(file, data.counts.activityStructureLength);
  const records::G2ApplicationIdentification g2 = records::DecodeG2ApplicationIdentification(
      View(data.snapshot.g2.EF_Application_Identification));
  if (data.counts.cardType != kCardDriver || g2.typeOfTachographCardId == kCardNone) {
    return AnalyseActivity(days, settings);
  }
  DaySource source = DaySource::SecondGeneration;
  days = UnionOfDays(records::ReadActivityDays(View(data.snapshot.g2.EF_Driver_Activity_Data),
                                               g2.activityStructureLength),
                     std::move(days), &source);
  CardAnalysis result = AnalyseActivity(days, settings);
  result.daySource = source;
  result.hasSecondGeneration = true;
  return result;
}

}  // namespace velomir::analysis
