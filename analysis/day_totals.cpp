#include "analysis/day_totals.h"

namespace velomir::analysis {

DayTotals TotalsOfDay(const records::CardActivityDailyRecord& day) {
  DayTotals totals;
  totals.day = day.day;
  totals.distance = day.distance;
  for (const ChangePeriod& p : ChangePeriodsOfDay(day)) {
    const int length = p.to - p.from;
    if (p.change.cardNotInserted && !EnteredByHand(p.change)) {
      totals.nocard += length;
      continue;
    }
    switch (p.change.activity) {
      case records::Activity::Rest: totals.rest += length; break;
      case records::Activity::Availability: totals.availability += length; break;
      case records::Activity::Work: totals.work += length; break;
      case records::Activity::Driving: totals.driving += length; break;
    }
  }
  return totals;
}

Minute WeekStart(Minute minute) {
  // 1970-01-01 was a Thursday; 1970-01-05 the first Monday.
  const Minute firstMonday = 4 * kMinutesPerDay;
  const Minute week = 7 * kMinutesPerDay;
  const Minute since = minute - firstMonday;
  const Minute weeks = since >= 0 ? since / week : -((-since + week - 1) / week);
  return firstMonday + weeks * week;
}

std::vector<WeekSummary> SummariseWeeks(const std::vector<DayTotals>& days) {
  std::vector<WeekSummary> weeks;
  for (const DayTotals& day : days) {
    const Minute monday = WeekStart(Minute{day.day / 86400} * kMinutesPerDay);
    if (weeks.empty() || weeks.back().monday != monday) weeks.push_back({monday});
    WeekSummary& week = weeks.back();
    week.driving += day.driving;
    week.work += day.work;
    week.distance += day.distance;
    if (day.driving + day.work > 0) ++week.daysWorked;
  }
  for (std::size_t i = 0; i < weeks.size(); ++i) {
    const bool previous = i > 0 && weeks[i - 1].monday + 7 * kMinutesPerDay == weeks[i].monday;
    weeks[i].twoWeekDriving = weeks[i].driving + (previous ? weeks[i - 1].driving : 0);
  }
  return weeks;
}

}  // namespace velomir::analysis
