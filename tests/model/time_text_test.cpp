/*
 * Checks the UTC texts of a TimeReal, a 32-bit count of seconds from the epoch. It covers the
 * seconds, minutes and date forms for fixed edge values, and checks that they stay in UTC whatever
 * TZ says. It also checks that the calendar fields agree with gmtime_r at samples across the whole
 * 32-bit range, and how DatefText prints four BCD bytes. ExpectTimeTexts is shared by the two zone
 * tests.
 */
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include <cstdio>

#include "model/encodings.h"

namespace velomir {
namespace {

struct TimeCase {
  uint32_t timeReal;
  const char* seconds;
  const char* minutes;
  const char* date;
};

// The cases cover the epoch and a leap day in a year divisible by 400. They also cover the last
// second of a leap day, and the seconds on either side of the end of February in a year divisible
// by 100 but not by 400, which has no 29th. The last case is the largest 32-bit value.
const TimeCase kTimeCases[] = {
    {0, "01.01.1970    00:00:00 GMT", "01.01.1970    00:00 GMT", "01.01.1970"},
    {0x3A4FC880, "01.01.2001    00:00:00 GMT", "01.01.2001    00:00 GMT", "01.01.2001"},
    {951782400, "29.02.2000    00:00:00 GMT", "29.02.2000    00:00 GMT", "29.02.2000"},
    {1709251199, "29.02.2024    23:59:59 GMT", "29.02.2024    23:59 GMT", "29.02.2024"},
    {4107542399, "28.02.2100    23:59:59 GMT", "28.02.2100    23:59 GMT", "28.02.2100"},
    {4107542400, "01.03.2100    00:00:00 GMT", "01.03.2100    00:00 GMT", "01.03.2100"},
    {0xFFFFFFFF, "07.02.2106    06:28:15 GMT", "07.02.2106    06:28 GMT", "07.02.2106"},
};

void ExpectTimeTexts() {
  for (const TimeCase& c : kTimeCases) {
    SCOPED_TRACE(c.timeReal);
    EXPECT_EQ(TimeTextSeconds(c.timeReal), c.seconds);
    EXPECT_EQ(TimeTextMinutes(c.timeReal), c.minutes);
    EXPECT_EQ(DateText(c.timeReal), c.date);
    // DayText must give the same text as DateText for every case.
    EXPECT_EQ(DayText(c.timeReal), c.date);
  }
}

// The tests run with TZ ten hours east of UTC: the texts must still be UTC.
TEST(TimeText, ShowsUtcInTheTestZone) { ExpectTimeTexts(); }

// TZ is saved, set to a zone ten hours west of UTC, then restored or unset as before. tzset
// follows each change so the C library rereads it; without the restore, the zone would leak into
// later tests. ExpectTimeTexts uses EXPECT, so a failure still reaches the restore.
TEST(TimeText, ShowsUtcWhateverTheZone) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "HST10", 1);
  tzset();
  ExpectTimeTexts();
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// The calendar conversion agrees with the C library's UTC conversion over
// the whole range of TimeReal, at every time of day and across leap years.
TEST(TimeText, CalendarFieldsAgreeWithGmtimeOverTheWholeRange) {
  // A step of 99991 seconds is not a whole number of minutes, so successive samples fall at varied
  // seconds and times of day. The 64-bit counter lets the loop reach 0xFFFFFFFF without wrapping.
  for (uint64_t t = 0; t <= 0xFFFFFFFFu; t += 99991) {
    const auto timeReal = static_cast<uint32_t>(t);
    const std::time_t seconds = timeReal;
    std::tm expected{};
    ASSERT_NE(gmtime_r(&seconds, &expected), nullptr);
    const UtcTime actual = UtcFromTimeReal(timeReal);
    ASSERT_EQ(actual.year, expected.tm_year + 1900) << timeReal;
    ASSERT_EQ(actual.month, expected.tm_mon + 1) << timeReal;
    ASSERT_EQ(actual.day, expected.tm_mday) << timeReal;
    ASSERT_EQ(actual.hour, expected.tm_hour) << timeReal;
    ASSERT_EQ(actual.minute, expected.tm_min) << timeReal;
    ASSERT_EQ(actual.second, expected.tm_sec) << timeReal;
    char text[64];
    // The expected text is built from gmtime_r's fields in the same layout: day.month.year, four
    // spaces, the time, then GMT. Its first 19 characters run to the minute, and its first 10 are
    // the date.
    std::snprintf(text, sizeof text, "%.2d.%.2d.%.4d    %.2d:%.2d:%.2d GMT", expected.tm_mday,
                  expected.tm_mon + 1, expected.tm_year + 1900, expected.tm_hour, expected.tm_min,
                  expected.tm_sec);
    ASSERT_EQ(TimeTextSeconds(timeReal), text);
    ASSERT_EQ(TimeTextMinutes(timeReal), std::string(text, 19) + " GMT");
    ASSERT_EQ(DateText(timeReal), std::string(text, 10));
  }
}

// The bytes print as byte 3, byte 2, then bytes 0 and 1, each as two hex digits. A non-BCD byte
// therefore shows as letters instead of being rejected.
TEST(DatefText, PrintsEachBcdByteAsTwoHexDigits) {
  struct Case {
    std::array<uint8_t, 4> bytes;
    const char* text;
  };
  const Case cases[] = {
      {{0x19, 0x75, 0x03, 0x21}, "21.03.1975"},
      {{0x20, 0x05, 0x02, 0x01}, "01.02.2005"},
      {{0x00, 0x00, 0x00, 0x00}, "00.00.0000"},
      {{0xAB, 0xCD, 0xEF, 0x9A}, "9a.ef.abcd"},  // not BCD: shown as hex
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DatefText(Bytes(c.bytes), 0), c.text);
  }
}

TEST(DatefText, BytesPastTheSlotReadAsZero) {
  const uint8_t slot[] = {0xFF, 0x20, 0x05, 0x02};
  // The second argument is an offset into the slot, and bytes past the end read as zero. Offset 1
  // leaves 0x20, 0x05, 0x02 and a zero day, and SIZE_MAX reads nothing at all.
  EXPECT_EQ(DatefText(Bytes(slot), 1), "00.02.2005");
  EXPECT_EQ(DatefText(Bytes(slot), SIZE_MAX), "00.00.0000");
}

}  // namespace
}  // namespace velomir
