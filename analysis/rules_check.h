// The rules check of Regulation (EC) No 561/2006 (as amended by (EU)
// 2020/1054) and the AETR on the driver's timeline. It is indicative: it
// sees only what the card holds, so unknown time (days missing from the
// card, the time beyond the data, time without the card when it is set to
// count as unknown) decides nothing; a rule whose measure would need it is
// not checked there, no unknown time counts as rest, and a rest that runs
// into it has an unknown length.
#pragma once

#include <vector>

#include "analysis/infringement.h"
#include "analysis/timeline.h"

namespace velomir::analysis {

// Limits, in minutes.
inline constexpr int kDailyDriving = 9 * 60;
inline constexpr int kExtendedDailyDriving = 10 * 60;
inline constexpr int kExtensionsPerWeek = 2;
inline constexpr int kWeeklyDriving = 56 * 60;
inline constexpr int kTwoWeekDriving = 90 * 60;
inline constexpr int kDrivingBeforeBreak = 4 * 60 + 30;
inline constexpr int kBreak = 45;
inline constexpr int kBreakFirstPart = 15;
inline constexpr int kBreakSecondPart = 30;
inline constexpr int kDailyRest = 11 * 60;
inline constexpr int kReducedDailyRest = 9 * 60;
inline constexpr int kReducedDailyRestsBetweenWeeklyRests = 3;
inline constexpr int kSplitRestFirstPart = 3 * 60;
inline constexpr int kCrewDailyRest = 9 * 60;
inline constexpr int kDailyRestWindow = 24 * 60;
inline constexpr int kCrewDailyRestWindow = 30 * 60;
inline constexpr int kWeeklyRest = 45 * 60;
inline constexpr int kReducedWeeklyRest = 24 * 60;
inline constexpr int kWeeklyRestInterval = 6 * 24 * 60;
// A rest this long (or unknown time this long) ends a daily duty period;
// a shorter one is a break, or the first part of a split daily rest.
inline constexpr int kDutyBoundary = 7 * 60;

std::vector<Infringement> CheckBreaks(const std::vector<Period>& line);
std::vector<Infringement> CheckDailyDrivingAndRest(const std::vector<Period>& line);
std::vector<Infringement> CheckWeeklyDriving(const std::vector<Period>& line);
std::vector<Infringement> CheckWeeklyRest(const std::vector<Period>& line);

// Every rule, ordered by start and then by rule, each with its band.
std::vector<Infringement> CheckRules(const std::vector<Period>& line);

}  // namespace velomir::analysis
