#include "analysis/timeline.h"

#include <algorithm>

namespace velomir::analysis {

namespace {

Kind KindOf(const records::ActivityChangeInfo& change, const AnalysisSettings& settings) {
  if (change.cardNotInserted && !EnteredByHand(change)) {
    return settings.noCardAsUnknown ? Kind::Unknown : Kind::Rest;
  }
  switch (change.activity) {
    case records::Activity::Rest: return Kind::Rest;
    case records::Activity::Availability: return Kind::Availability;
    case records::Activity::Work: return Kind::Work;
    case records::Activity::Driving: return Kind::Driving;
  }
  return Kind::Unknown;
}

void Append(std::vector<Period>& line, Period period) {
  if (period.end <= period.start) return;
  if (!line.empty() && line.back().kind == period.kind && line.back().end == period.start) {
    line.back().end = period.end;
    line.back().crew = line.back().crew || period.crew;
    return;
  }
  line.push_back(period);
}

}  // namespace

std::vector<ChangePeriod> ChangePeriodsOfDay(const records::CardActivityDailyRecord& day) {
  std::vector<ChangePeriod> periods;
  const std::size_t count = day.changes.size();
  periods.reserve(count);
  int floor = 0;  // a change cannot begin before the one stored ahead of it
  for (std::size_t i = 0; i < count; ++i) {
    const int from = std::clamp<int>(day.changes[i].minute, floor, kMinutesPerDay);
    const int next = i + 1 < count ? day.changes[i + 1].minute : kMinutesPerDay;
    const int to = std::clamp<int>(next, from, kMinutesPerDay);
    periods.push_back({from, to, day.changes[i]});
    floor = to;
  }
  return periods;
}

std::vector<const records::CardActivityDailyRecord*> DaysOldestFirst(
    const std::vector<records::CardActivityDailyRecord>& newestFirst) {
  std::vector<const records::CardActivityDailyRecord*> days;
  days.reserve(newestFirst.size());
  for (const records::CardActivityDailyRecord& day : newestFirst) {
    if (day.day != 0) days.push_back(&day);
  }
  // Stable: among records of one date the newest stays first, then wins.
  std::stable_sort(days.begin(), days.end(),
                   [](const auto* a, const auto* b) { return a->day / 86400 < b->day / 86400; });
  days.erase(
      std::unique(days.begin(), days.end(),
                  [](const auto* a, const auto* b) { return a->day / 86400 == b->day / 86400; }),
      days.end());
  return days;
}

std::vector<Period> BuildTimeline(const std::vector<const records::CardActivityDailyRecord*>& days,
                                  const AnalysisSettings& settings) {
  std::vector<Period> line;
  Minute covered = days.empty() ? 0 : Minute{days.front()->day / 86400} * kMinutesPerDay;
  for (const records::CardActivityDailyRecord* day : days) {
    const Minute midnight = Minute{day->day / 86400} * kMinutesPerDay;
    Append(line, {covered, midnight, Kind::Unknown, false});
    Minute reached = midnight;
    for (const ChangePeriod& p : ChangePeriodsOfDay(*day)) {
      Append(line, {reached, midnight + p.from, Kind::Unknown, false});
      Append(line, {midnight + p.from, midnight + p.to, KindOf(p.change, settings),
                    p.change.crew && !p.change.cardNotInserted &&
                        p.change.activity == records::Activity::Driving});
      reached = midnight + p.to;
    }
    Append(line, {reached, midnight + kMinutesPerDay, Kind::Unknown, false});
    covered = midnight + kMinutesPerDay;
  }
  return line;
}

}  // namespace velomir::analysis
