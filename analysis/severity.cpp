// The bands of seriousness of Annex I to Regulation (EU) 2016/403 (as
// amended by Implementing Regulation (EU) 2022/694) for the driving and
// rest rules, in minutes: at or past a maximum, or below a minimum.
#include "analysis/infringement.h"

namespace velomir::analysis {

namespace {

constexpr int H(int hours, int minutes = 0) { return hours * 60 + minutes; }

// A maximum exceeded: the band of the first threshold reached, highest first.
Severity Over(int value, int serious, int verySerious, int mostSerious) {
  if (mostSerious > 0 && value >= mostSerious) return Severity::MostSerious;
  if (value >= verySerious) return Severity::VerySerious;
  if (value >= serious) return Severity::Serious;
  return Severity::Minor;
}

// A minimum not reached.
Severity Under(int value, int serious, int verySerious) {
  if (value < verySerious) return Severity::VerySerious;
  if (value < serious) return Severity::Serious;
  return Severity::Minor;
}

}  // namespace

Severity SeverityOf(Limit limit, int value) {
  switch (limit) {
    case Limit::DailyDriving9h: return Over(value, H(10), H(11), H(13, 30));
    case Limit::DailyDriving10h: return Over(value, H(11), H(12), H(15));
    case Limit::WeeklyDriving: return Over(value, H(60), H(65), H(70));
    case Limit::TwoWeekDriving: return Over(value, H(100), H(105), H(112, 30));
    case Limit::Break: return Over(value, H(5), H(6), 0);
    case Limit::DailyRestRegular: return Under(value, H(10), H(8, 30));
    case Limit::DailyRestReduced:
    case Limit::DailyRestSplit:
    case Limit::DailyRestCrew: return Under(value, H(8), H(7));
    case Limit::WeeklyRestRegular: return Under(value, H(42), H(36));
    case Limit::WeeklyRestReduced: return Under(value, H(22), H(20));
    case Limit::WeeklyRestInterval: {
      const int excess = value - H(144);
      if (excess >= H(12)) return Severity::VerySerious;
      if (excess > H(3)) return Severity::Serious;
      return Severity::Minor;
    }
  }
  return Severity::None;
}

const char* RuleKey(Rule rule) {
  switch (rule) {
    case Rule::DailyDriving: return "daily_driving";
    case Rule::WeeklyDriving: return "weekly_driving";
    case Rule::TwoWeekDriving: return "two_week_driving";
    case Rule::Break: return "break";
    case Rule::DailyRest: return "daily_rest";
    case Rule::WeeklyRest: return "weekly_rest";
  }
  return "";
}

const char* RuleName(Rule rule) {
  switch (rule) {
    case Rule::DailyDriving: return "Суточное управление";
    case Rule::WeeklyDriving: return "Недельное управление";
    case Rule::TwoWeekDriving: return "Управление за две недели";
    case Rule::Break: return "Перерыв";
    case Rule::DailyRest: return "Ежедневный отдых";
    case Rule::WeeklyRest: return "Еженедельный отдых";
  }
  return "";
}

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::None: return "";
    case Severity::Minor: return "незначительное";
    case Severity::Serious: return "серьёзное";
    case Severity::VerySerious: return "очень серьёзное";
    case Severity::MostSerious: return "наиболее серьёзное";
  }
  return "";
}

}  // namespace velomir::analysis
