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
};

DutyWindow Examine(const std::vector<Period>& line, const Duty& duty, Minute windowEnd) {
  DutyWindow w;
  for (std::size_t i = duty.first; i < duty.last && line[i].start < windowEnd; ++i) {
    const Period& p = line[i];
    w.crew = w.crew || p.crew;
    w.splitFirstPart =
        w.splitFirstPart || (p.kind == Kind::Rest && p.Length() >= kSplitRestFirstPart);
  }
  return w;
}

bool Resting(const Period& p) { return p.kind == Kind::Rest || p.kind == Kind::Unknown; }

// The run of rest and unknown periods that holds line[i]: [first, last).
struct Stretch {
  std::size_t first = 0;
  std::size_t last = 0;
  bool unknown = false;  // some of it is unknown time
};

Stretch StretchAt(const std::vector<Period>& line, std::size_t i) {
  Stretch s{i, i, false};
  while (s.first > 0 && Resting(line[s.first - 1])) --s.first;
  while (s.last < line.size() && Resting(line[s.last])) ++s.last;
  for (std::size_t k = s.first; k < s.last; ++k)
    s.unknown = s.unknown || line[k].kind == Kind::Unknown;
  return s;
}

Minute LengthOf(const std::vector<Period>& line, const Stretch& s) {
  return s.last > s.first ? line[s.last - 1].end - line[s.first].start : 0;
}

// Whether everything from line[from] up to the minute `until` is known: no
// unknown time begins before it, and the data reach it.
bool KnownUntil(const std::vector<Period>& line, std::size_t from, Minute until) {
  for (std::size_t i = from; i < line.size() && line[i].start < until; ++i) {
    if (line[i].kind == Kind::Unknown) return false;
  }
  return !line.empty() && line.back().end >= until;
}

// The minutes of a rest that lie before the end of a 24-hour (or 30-hour)
// period.
Minute Within(const Period& rest, Minute windowEnd) {
  return std::max<Minute>(0, std::min(rest.end, windowEnd) - rest.start);
}

// The daily rest that ends each duty period (Art. 8(1), (2) of Regulation
// (EC) No 561/2006 as amended by (EU) 2020/1054): the part of it that lies
// within 24 hours (30 for a crew, Art. 8(5)) of the end of the rest before.
// A rest is judged only when that whole period is known: a rest that runs
// into unknown time (days missing from the card, the end of the data) has
// an unknown length, and is neither short nor reduced.
void CheckDailyRest(const std::vector<Period>& line, const std::vector<Duty>& duties,
                    std::vector<Infringement>& out) {
  int reduced = 0;  // reduced daily rests since the last weekly rest, Art. 8(4)
  for (std::size_t k = 0; k < duties.size(); ++k) {
    const Duty& duty = duties[k];
    // A rest of 24 h or more is a weekly rest, and unknown time with the
    // rest around it as long may hold one: the count starts again.
    if (duty.first > 0 && LengthOf(line, StretchAt(line, duty.first - 1)) >= kReducedWeeklyRest) {
      reduced = 0;
    }
    // Undecidable: nothing known before it, or no known rest after it.
    const bool restBefore = duty.first > 0 && line[duty.first - 1].kind == Kind::Rest;
    const bool restAfter = duty.last < line.size() && line[duty.last].kind == Kind::Rest;
    if (!restBefore || !restAfter) continue;
    const Period& rest = line[duty.last];
    const bool crew = Examine(line, duty, duty.start + kCrewDailyRestWindow).crew;
    const Minute windowEnd = duty.start + (crew ? kCrewDailyRestWindow : kDailyRestWindow);
    if (!KnownUntil(line, duty.first, windowEnd)) continue;
    const Minute within = Within(rest, windowEnd);
    if (within >= (crew ? kCrewDailyRest : kDailyRest)) continue;
    // Art. 4(g): a first part of at least 3 hours, whatever its length up
    // to the regular rest, followed by at least 9 hours within the period,
    // is a regular daily rest taken in two parts; for a crew, 9 hours
    // within the 30 hours. The duty periods up to the second part are one.
    std::size_t second = k;
    for (std::size_t j = k + 1; j < duties.size() && duties[j].last < line.size(); ++j) {
      const Period& later = line[duties[j].last];
      if (later.start >= windowEnd) break;
      if (later.kind == Kind::Rest && Within(later, windowEnd) >= kReducedDailyRest) {
        second = j;
        break;
      }
    }
    if (second != k) {
      k = second;
      continue;
    }
    const DutyWindow window = Examine(line, duty, windowEnd);
    if (crew) {
      out.push_back(Make(Rule::DailyRest, Limit::DailyRestCrew, rest.start, rest.end, within,
                         kCrewDailyRest));
    } else if (window.splitFirstPart && within >= kReducedDailyRest) {
      // a split rest of 3 h and 9 h
    } else if (within >= kReducedDailyRest && reduced < kReducedDailyRestsBetweenWeeklyRests) {
      ++reduced;
    } else {
      const bool regular = reduced >= kReducedDailyRestsBetweenWeeklyRests;
      const Limit kind = window.splitFirstPart ? Limit::DailyRestSplit
                         : regular             ? Limit::DailyRestRegular
                                               : Limit::DailyRestReduced;
      out.push_back(Make(Rule::DailyRest, kind, rest.start, rest.end, within,
                         kind == Limit::DailyRestRegular ? kDailyRest : kReducedDailyRest));
    }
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
      case Kind::Availability: break;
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

// Art. 8(6) of Regulation (EC) No 561/2006 as amended by (EU) 2020/1054: a
// weekly rest (45 h, reduced 24 h) begins at the latest at the end of six
// 24-hour periods from the end of the one before. Known time that begins
// after unknown time of 24 h or more (or with the oldest day) is counted
// from the end of the rest it begins with: whatever happened before, the
// next weekly rest is due within six 24-hour periods of that. Where the
// data end inside a rest, the weekly rest may have begun at its start.
std::vector<Infringement> CheckWeeklyRest(const std::vector<Period>& line) {
  std::vector<Infringement> out;
  if (line.empty()) return out;
  Minute from = line.front().start;  // where the six 24-hour periods run from
  bool afterWeeklyRest = false;      // from is the end of a weekly rest
  bool lastReduced = false;          // and that rest is known to be reduced
  auto interval = [&](Minute until) {
    if (until - from <= kWeeklyRestInterval) return;
    // Counted from the start of known time, the rest was late from the end
    // of the sixth period.
    const Minute start = afterWeeklyRest ? from : from + kWeeklyRestInterval;
    out.push_back(Make(Rule::WeeklyRest, Limit::WeeklyRestInterval, start, until, until - from,
                       kWeeklyRestInterval));
  };
  for (std::size_t i = 0; i < line.size();) {
    if (!Resting(line[i])) {
      ++i;
      continue;
    }
    const Stretch s = StretchAt(line, i);
    i = s.last;
    const Minute start = line[s.first].start;
    const Minute end = line[s.last - 1].end;
    if (s.last == line.size()) {
      interval(start);
      return out;
    }
    const Period& tail = line[s.last - 1];
    if (s.first == 0 || (s.unknown && end - start >= kReducedWeeklyRest)) {
      // Known time begins after it; how long its rest lasted is unknown.
      if (s.first > 0) interval(start);
      from = end;
      afterWeeklyRest = tail.kind == Kind::Rest && tail.Length() >= kReducedWeeklyRest;
      lastReduced = false;
    } else if (!s.unknown && end - start >= kReducedWeeklyRest) {
      interval(start);
      const bool reduced = end - start < kWeeklyRest;
      if (afterWeeklyRest && reduced && lastReduced) {
        // Two weeks in a row with a reduced weekly rest: the second should
        // have been a regular one (Art. 8(6)).
        out.push_back(
            Make(Rule::WeeklyRest, Limit::WeeklyRestRegular, start, end, end - start, kWeeklyRest));
      }
      from = end;
      afterWeeklyRest = true;
      lastReduced = reduced;
    }
  }
  interval(line.back().end);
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
