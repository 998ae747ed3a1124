// The driver's time as one line of periods, built from the days of the
// activity area: every activity change lasts until the next change of its
// day or the end of the day; time that no record covers (days missing from
// the card, the hours of a day before its first change) is unknown. An
// activity entered by hand while the card was out counts as the activity
// it records. Times are whole minutes since 1970-01-01 00:00 UTC.
#pragma once

#include <cstdint>
#include <vector>

#include "records/activity_area.h"

namespace velomir::analysis {

using Minute = int64_t;
inline constexpr Minute kMinutesPerDay = 1440;

enum class Kind : uint8_t { Rest, Availability, Work, Driving, Unknown };

struct Period {
  Minute start = 0;
  Minute end = 0;  // exclusive
  Kind kind = Kind::Unknown;
  bool crew = false;  // driving status crew on some part of the period
  Minute Length() const { return end - start; }
};

struct AnalysisSettings {
  // Time without the card (not entered by hand) counts as rest unless this
  // is set; then it is unknown, as if the card held no record of it.
  bool noCardAsUnknown = false;
};

// Whether a change was entered by hand: the card was not inserted and the
// driving status bit says "known", which Annex 1B (ActivityChangeInfo)
// defines as manually entered. Without the card that bit names no crew.
inline bool EnteredByHand(const records::ActivityChangeInfo& change) {
  return change.cardNotInserted && change.crew;
}

// One change period of a day: its minutes within the day and its change.
struct ChangePeriod {
  int from = 0;  // minute of the day
  int to = 0;    // exclusive, at most 1440
  records::ActivityChangeInfo change;
};
// The periods of one day's changes in stored order; a change at or past
// minute 1440, or one before the change stored ahead of it, lasts no time.
std::vector<ChangePeriod> ChangePeriodsOfDay(const records::CardActivityDailyRecord& day);

// The days with a date, oldest first, each date once (the newest record of
// a date wins, as the day view shows it).
std::vector<const records::CardActivityDailyRecord*> DaysOldestFirst(
    const std::vector<records::CardActivityDailyRecord>& newestFirst);

// The whole line from the first day's 00:00 to the end of the last day,
// neighbouring periods of one kind joined.
std::vector<Period> BuildTimeline(const std::vector<const records::CardActivityDailyRecord*>& days,
                                  const AnalysisSettings& settings);

}  // namespace velomir::analysis
