#include "analysis/rules_check.h"

#include <algorithm>
#include <map>

#include "analysis/day_totals.h"

namespace velomir::analysis {

namespace {

Infringement Make(Rule rule, Limit limitKind, Minute start, Minute end, Minute value, int limit) {
  Infringement i;
  i.rule = rule;
  i.limitKind = limitKind;
  i.start = start;
  i.end = end;
  i.value = static_cast<int>(value);
  i.limit = limit;
  i.severity = SeverityOf(limitKind, i.value);
  return i;
}

bool Ends(const Period& p) {
  return (p.kind == Kind::Rest || p.kind == Kind::Unknown) && p.Length() >= kDutyBoundary;
}

// A daily duty period: from the end of one long rest to the start of the
// next, with the periods between them.
struct Duty {
  std::size_t first = 0;  // index of its first period
  std::size_t last = 0;   // one past its last period: the ending rest, or the end
  Minute start = 0;
  Minute end = 0;
};

std::vector<Duty> Duties(const std::vector<Period>& line) {
  std::vector<Duty> duties;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Ends(line[i])) ++i;
    if (i == line.size()) break;
    Duty duty{i, i, line[i].start, line[i].start};
    while (duty.last < line.size() && !Ends(line[duty.last])) ++duty.last;
    duty.end = line[duty.last - 1].end;
    duties.push_back(duty);
    i = duty.last;
  }
  return duties;
}

Minute Driving(const std::vector<Period>& line, const Duty& duty) {
  Minute total = 0;
  for (std::size_t i = duty.first; i < duty.last; ++i) {
    if (line[i].kind == Kind::Driving) total += line[i].Length();
  }
  return total;
}

// The daily driving of each duty period against 9 h, of which two a fixed
// week may reach 10 h.
void CheckDailyDriving(const std::vector<Period>& line, const std::vector<Duty>& duties,
                       std::vector<Infringement>& out) {
  Minute week = -1;
  int extensions = 0;
  for (const Duty& duty : duties) {
    if (WeekStart(duty.start) != week) {
      week = WeekStart(duty.start);
      extensions = 0;
    }
    const Minute driving = Driving(line, duty);
    if (driving <= kDailyDriving) continue;
    if (extensions < kExtensionsPerWeek) {
      ++extensions;
      if (driving > kExtendedDailyDriving) {
        out.push_back(Make(Rule::DailyDriving, Limit::DailyDriving10h, duty.start, duty.end,
                           driving, kExtendedDailyDriving));
      }
    } else {
      out.push_back(Make(Rule::DailyDriving, Limit::DailyDriving9h, duty.start, duty.end, driving,
                         kDailyDriving));
    }
  }
}

struct DutyWindow {
  bool crew = false;
  bool splitFirstPart = false;
  bool unknown = false;
};

DutyWindow Examine(const std::vector<Period>& line, const Duty& duty, Minute windowEnd) {
  DutyWindow w;
  for (std::size_t i = duty.first; i < duty.last && line[i].start < windowEnd; ++i) {
    const Period& p = line[i];
    w.crew = w.crew || p.crew;
    w.unknown = w.unknown || p.kind == Kind::Unknown;
    w.splitFirstPart = w.splitFirstPart || (p.kind == Kind::Rest && p.Length() >= kSplitRestFirstPart);
  }
  return w;
}

// The daily rest that ends each duty period: the part of it that lies
// within 24 hours (30 for a crew) of the end of the rest before.
void CheckDailyRest(const std::vector<Period>& line, const std::vector<Duty>& duties,
                    std::vector<Infringement>& out) {
  int reduced = 0;
  for (const Duty& duty : duties) {
    // Undecidable: nothing known before it, or no known rest after it.
    const bool restBefore = duty.first > 0 && line[duty.first - 1].kind == Kind::Rest;
    const bool restAfter = duty.last < line.size() && line[duty.last].kind == Kind::Rest;
    if (!restBefore || !restAfter) {
      if (duty.last < line.size() && line[duty.last].Length() >= kReducedWeeklyRest) reduced = 0;
      continue;
    }
    const Period& rest = line[duty.last];
    const bool crew = Examine(line, duty, duty.start + kCrewDailyRestWindow).crew;
    const Minute windowEnd = duty.start + (crew ? kCrewDailyRestWindow : kDailyRestWindow);
    const DutyWindow window = Examine(line, duty, windowEnd);
    const Minute within = std::max<Minute>(0, std::min(rest.end, windowEnd) - rest.start);
    if (!window.unknown) {
      if (crew) {
        if (within < kCrewDailyRest) {
          out.push_back(Make(Rule::DailyRest, Limit::DailyRestCrew, rest.start, rest.end, within,
                             kCrewDailyRest));
        }
      } else if (within < kDailyRest) {
        if (window.splitFirstPart && within >= kReducedDailyRest) {
          // a split rest of 3 h and 9 h
        } else if (within >= kReducedDailyRest && reduced < kReducedDailyRestsBetweenWeeklyRests) {
          ++reduced;
        } else {
          const bool regular = reduced >= kReducedDailyRestsBetweenWeeklyRests;
          const Limit kind = window.splitFirstPart ? Limit::DailyRestSplit
                             : regular            ? Limit::DailyRestRegular
                                                  : Limit::DailyRestReduced;
          out.push_back(Make(Rule::DailyRest, kind, rest.start, rest.end, within,
                             kind == Limit::DailyRestRegular ? kDailyRest : kReducedDailyRest));
        }
      }
    }
    if (rest.Length() >= kReducedWeeklyRest) reduced = 0;
  }
}

}  // namespace

std::vector<Infringement> CheckBreaks(const std::vector<Period>& line) {
  std::vector<Infringement> out;
  Minute driving = 0;
  Minute since = 0;
  bool firstPart = false;
  auto close = [&](Minute at) {
    if (driving > kDrivingBeforeBreak) {
      out.push_back(Make(Rule::Break, Limit::Break, since, at, driving, kDrivingBeforeBreak));
    }
    driving = 0;
    firstPart = false;
  };
  for (const Period& p : line) {
    switch (p.kind) {
      case Kind::Driving:
        if (driving == 0) since = p.start;
        driving += p.Length();
        break;
      case Kind::Rest:
        if (p.Length() >= kBreak || (firstPart && p.Length() >= kBreakSecondPart)) {
          close(p.start);
        } else if (p.Length() >= kBreakFirstPart) {
          firstPart = true;
        }
        break;
      case Kind::Unknown:
        close(p.start);  // what follows cannot be joined to what went before
        break;
      case Kind::Work:
      case Kind::Availability:
        break;
    }
  }
  if (!line.empty()) close(line.back().end);
  return out;
}

std::vector<Infringement> CheckDailyDrivingAndRest(const std::vector<Period>& line) {
  std::vector<Infringement> out;
  const std::vector<Duty> duties = Duties(line);
  CheckDailyDriving(line, duties, out);
  CheckDailyRest(line, duties, out);
  return out;
}

std::vector<Infringement> CheckWeeklyDriving(const std::vector<Period>& line) {
  std::map<Minute, Minute> weeks;  // Monday 00:00 to minutes driven
  for (const Period& p : line) {
    if (p.kind != Kind::Driving) continue;
    for (Minute at = p.start; at < p.end;) {
      const Minute monday = WeekStart(at);
      const Minute until = std::min(p.end, monday + 7 * kMinutesPerDay);
      weeks[monday] += until - at;
      at = until;
    }
  }
  std::vector<Infringement> out;
  const Minute week = 7 * kMinutesPerDay;
  for (const auto& [monday, driving] : weeks) {
    if (driving > kWeeklyDriving) {
      out.push_back(Make(Rule::WeeklyDriving, Limit::WeeklyDriving, monday, monday + week, driving,
                         kWeeklyDriving));
    }
    const auto next = weeks.find(monday + week);
    const Minute twoWeeks = driving + (next != weeks.end() ? next->second : 0);
    if (twoWeeks > kTwoWeekDriving) {
      out.push_back(Make(Rule::TwoWeekDriving, Limit::TwoWeekDriving, monday, monday + 2 * week,
                         twoWeeks, kTwoWeekDriving));
    }
  }
  return out;
}

std::vector<Infringement> CheckWeeklyRest(const std::vector<Period>& line) {
  std::vector<Infringement> out;
  bool known = false;  // whether the end of the last weekly rest is known
  Minute lastEnd = 0;
  bool lastReduced = false;
  auto interval = [&](Minute until) {
    if (known && until - lastEnd > kWeeklyRestInterval) {
      out.push_back(Make(Rule::WeeklyRest, Limit::WeeklyRestInterval, lastEnd, until,
                         until - lastEnd, kWeeklyRestInterval));
    }
  };
  for (const Period& p : line) {
    if (p.Length() < kReducedWeeklyRest) continue;
    if (p.kind == Kind::Unknown) {
      interval(p.start);
      known = false;
    } else if (p.kind == Kind::Rest) {
      interval(p.start);
      const bool reduced = p.Length() < kWeeklyRest;
      if (known && reduced && lastReduced) {
        // Two weeks in a row with a reduced weekly rest: the second should
        // have been a regular one.
        out.push_back(Make(Rule::WeeklyRest, Limit::WeeklyRestRegular, p.start, p.end, p.Length(),
                           kWeeklyRest));
      }
      known = true;
      lastEnd = p.end;
      lastReduced = reduced;
    }
  }
  if (!line.empty()) interval(line.back().end);
  return out;
}

std::vector<Infringement> CheckRules(const std::vector<Period>& line) {
  std::vector<Infringement> all = CheckDailyDrivingAndRest(line);
  for (auto* check : {&CheckWeeklyDriving, &CheckBreaks, &CheckWeeklyRest}) {
    std::vector<Infringement> more = check(line);
    all.insert(all.end(), more.begin(), more.end());
  }
  std::stable_sort(all.begin(), all.end(), [](const Infringement& a, const Infringement& b) {
    return a.start != b.start ? a.start < b.start : a.rule < b.rule;
  });
  return all;
}

}  // namespace velomir::analysis
