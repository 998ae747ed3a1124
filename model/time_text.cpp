#include "model/encodings.h"

namespace velomir {

// Calendar fields from the count of seconds, by the proleptic Gregorian
// days-to-civil conversion; no time-zone database is consulted, so the
// result is UTC whatever TZ says.
UtcTime UtcFromTimeReal(uint32_t timeReal) {
  const int64_t days = timeReal / 86400;
  const int64_t secondsOfDay = timeReal % 86400;

  const int64_t z = days + 719468;  // days since 0000-03-01
  const int64_t era = z / 146097;
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;  // 0 = March
  const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;

  UtcTime time;
  time.year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  time.month = static_cast<int>(month);
  time.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  time.hour = static_cast<int>(secondsOfDay / 3600);
  time.minute = static_cast<int>(secondsOfDay / 60 % 60);
  time.second = static_cast<int>(secondsOfDay % 60);
  return time;
}

namespace {

// The views format a date for every record they walk, the export for every
// day of every list: these texts are built by hand rather than by printf.
// Every field fits its width (years of a TimeReal run from 1970 to 2106).
class TextWriter {
 public:
  explicit TextWriter(char* out) : begin_(out), at_(out) {}
  void Digits(int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      at_[i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    at_ += width;
  }
  void Put(std::string_view text) {
    for (const char c : text) *at_++ = c;
  }
  // "%.2d.%.2d.%.4d"
  void Date(const UtcTime& t) {
    Digits(t.day, 2);
    Put(".");
    Digits(t.month, 2);
    Put(".");
    Digits(t.year, 4);
  }
  // "%.2d.%.2d.%.4d    %.2d:%.2d"
  void DateAndMinutes(const UtcTime& t) {
    Date(t);
    Put("    ");
    Digits(t.hour, 2);
    Put(":");
    Digits(t.minute, 2);
  }
  std::string_view Written() const { return {begin_, static_cast<std::size_t>(at_ - begin_)}; }

 private:
  char* begin_;
  char* at_;
};

}  // namespace

std::string_view TimeTextSeconds(uint32_t timeReal, TimeTextBuffer& buffer) {
  TextWriter text(buffer.data());
  const UtcTime t = UtcFromTimeReal(timeReal);
  text.DateAndMinutes(t);
  text.Put(":");
  text.Digits(t.second, 2);
  text.Put(" GMT");
  return text.Written();
}

std::string_view TimeTextMinutes(uint32_t timeReal, TimeTextBuffer& buffer) {
  TextWriter text(buffer.data());
  text.DateAndMinutes(UtcFromTimeReal(timeReal));
  text.Put(" GMT");
  return text.Written();
}

std::string TimeTextSeconds(uint32_t timeReal) {
  TimeTextBuffer buffer;
  return std::string(TimeTextSeconds(timeReal, buffer));
}

std::string TimeTextMinutes(uint32_t timeReal) {
  TimeTextBuffer buffer;
  return std::string(TimeTextMinutes(timeReal, buffer));
}

std::string DateText(uint32_t timeReal) {
  TimeTextBuffer buffer;
  TextWriter text(buffer.data());
  text.Date(UtcFromTimeReal(timeReal));
  return std::string(text.Written());
}

// Each BCD byte shown as its two hex digits: day.month.centuryyear.
std::string DatefText(Bytes slot, std::size_t offset) { return DatefText(U32BE(slot, offset)); }

std::string DatefText(uint32_t value) {
  return Format("%.2x.%.2x.%.2x%.2x", value & 0xFF, value >> 8 & 0xFF, value >> 24,
                value >> 16 & 0xFF);
}

}  // namespace velomir
