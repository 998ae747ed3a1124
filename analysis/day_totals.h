// The totals of one day and of each fixed week (Monday 00:00 to Sunday
// 24:00 UTC), from the day's change periods.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/timeline.h"

namespace velomir::analysis {

struct DayTotals {
  uint32_t day = 0;  // TimeReal of the record
  int driving = 0;   // minutes with the card inserted or entered by hand
  int work = 0;
  int availability = 0;
  int rest = 0;
  int nocard = 0;    // minutes without the card and not entered by hand
  int distance = 0;  // km
};
DayTotals TotalsOfDay(const records::CardActivityDailyRecord& day);

struct WeekSummary {
  Minute monday = 0;       // 00:00 of the week's Monday
  int driving = 0;         // minutes of the week, from every day of it
  int twoWeekDriving = 0;  // this week's and the week before's
  int work = 0;
  int daysWorked = 0;  // days with driving or work
  int distance = 0;
};
// The Monday 00:00 at or before a minute.
Minute WeekStart(Minute minute);
// One summary per week that has a day on the card, oldest first.
std::vector<WeekSummary> SummariseWeeks(const std::vector<DayTotals>& days);

}  // namespace velomir::analysis
