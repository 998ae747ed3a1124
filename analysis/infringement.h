// An infringement of the driving and rest rules of Regulation (EC)
// No 561/2006 and the AETR (the same limits), with its band of seriousness
// of Regulation (EU) 2016/403: a small excess is a minor infringement.
#pragma once

#include <string>

#include "analysis/timeline.h"

namespace velomir::analysis {

enum class Rule : uint8_t {
  DailyDriving,    // 9 h, 10 h at most twice a fixed week
  WeeklyDriving,   // 56 h in a fixed week
  TwoWeekDriving,  // 90 h in two consecutive fixed weeks
  Break,           // 45 min (or 15 + 30) after 4 h 30 of driving
  DailyRest,       // 11 h, reduced 9 h, split 3 h + 9 h, 9 h in 30 h for a crew
  WeeklyRest,      // 45 h, reduced 24 h, after at most six 24-hour periods
};

// Which limit of a rule the value is measured against; it chooses the band.
enum class Limit : uint8_t {
  DailyDriving9h,
  DailyDriving10h,
  WeeklyDriving,
  TwoWeekDriving,
  Break,
  DailyRestRegular,
  DailyRestReduced,
  DailyRestSplit,
  DailyRestCrew,
  WeeklyRestRegular,
  WeeklyRestReduced,
  WeeklyRestInterval,  // the value is the time since the last weekly rest
};

enum class Severity : uint8_t { None, Minor, Serious, VerySerious, MostSerious };

struct Infringement {
  Rule rule = Rule::DailyDriving;
  Limit limitKind = Limit::DailyDriving9h;
  Minute start = 0;
  Minute end = 0;
  int value = 0;  // minutes measured
  int limit = 0;  // minutes allowed (a maximum) or required (a minimum)
  int Excess() const { return value > limit ? value - limit : limit - value; }
  Severity severity = Severity::None;
};

// The band of Regulation (EU) 2016/403 for a value measured past a limit;
// Minor below the serious band.
Severity SeverityOf(Limit limit, int value);

// "daily_driving", "weekly_driving", "two_week_driving", "break",
// "daily_rest", "weekly_rest".
const char* RuleKey(Rule rule);
// The Russian name of the rule as the window shows it.
const char* RuleName(Rule rule);
// "", "незначительное", "серьёзное", "очень серьёзное", "наиболее серьёзное".
const char* SeverityName(Severity severity);

}  // namespace velomir::analysis
