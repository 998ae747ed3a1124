/*
 * Gives the next due day as the UTC midnight of the last download plus the period, clamped to
 * UINT32_MAX, and reports it overdue once today's midnight is later.
 */
#include "archive/due_dates.h"

namespace velomir::archive {

namespace {
constexpr uint32_t kDay = 86400;
}

Due DueOf(uint32_t lastDownload, uint32_t now, int periodDays) {
  Due due;
  const uint64_t day = uint64_t{lastDownload} / kDay * kDay + uint64_t(periodDays) * kDay;
  due.day = day > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(day);
  due.overdue = uint64_t{now} / kDay * kDay > due.day;
  return due;
}

}  // namespace velomir::archive
