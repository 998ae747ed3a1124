// Value encodings of the card files and the texts in which they are shown.
// Every reader is bounded by its slot: a byte outside the slot reads as 0,
// whatever offset a card's counts or pointers produce.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/card_bytes.h"
#include "model/card_text.h"

namespace velomir {

// Bounded big-endian readers; bytes past the end of the slot read as zero.
uint8_t U8(Bytes slot, std::size_t offset);
uint16_t U16BE(Bytes slot, std::size_t offset);
uint32_t U24BE(Bytes slot, std::size_t offset);  // OdometerShort
uint32_t U32BE(Bytes slot, std::size_t offset);  // TimeReal

// printf-style formatting into a std::string (no length limit).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct UtcTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// TimeReal (seconds since 1970-01-01 UTC) to calendar fields in UTC,
// independent of the process's TZ.
UtcTime UtcFromTimeReal(uint32_t timeReal);

// "%.2d.%.2d.%.4d    %.2d:%.2d:%.2d GMT"
std::string TimeTextSeconds(uint32_t timeReal);
// "%.2d.%.2d.%.4d    %.2d:%.2d GMT"
std::string TimeTextMinutes(uint32_t timeReal);
// The same two texts in a buffer of the caller, as a view of it: a grid of
// thousands of times writes them without a string for each.
using TimeTextBuffer = std::array<char, 32>;
std::string_view TimeTextSeconds(uint32_t timeReal, TimeTextBuffer& buffer);
std::string_view TimeTextMinutes(uint32_t timeReal, TimeTextBuffer& buffer);
// "%.2d.%.2d.%.4d" (also the DayText of the day lists)
std::string DateText(uint32_t timeReal);
inline std::string DayText(uint32_t timeReal) { return DateText(timeReal); }

// Datef: 4 BCD bytes century, year, month, day shown as "dd.mm.ccyy"
// (each byte printed as two hex digits).
std::string DatefText(Bytes slot, std::size_t offset);
// The same of the four bytes read as one big-endian number.
std::string DatefText(uint32_t datef);

// A fixed-width text field: the bytes from offset, up to the first zero byte,
// at most `width` bytes, decoded from Windows-1251 to UTF-8. Blanks are kept.
CardText FixedText(Bytes slot, std::size_t offset, std::size_t width);
// The same with leading and trailing bytes of code 0x20 and below removed.
CardText TrimmedText(Bytes slot, std::size_t offset, std::size_t width);

// The same two forms on raw bytes, without decoding (Windows-1251 bytes).
std::string FixedBytes(Bytes slot, std::size_t offset, std::size_t width);

// The three forms on the whole of a field's bytes (a text field of a
// decoded record, already cut to its slot).
inline CardText FixedText(Bytes field) { return FixedText(field, 0, field.size()); }
inline CardText TrimmedText(Bytes field) { return TrimmedText(field, 0, field.size()); }
inline std::string FixedBytes(Bytes field) { return FixedBytes(field, 0, field.size()); }

// Raises every byte from 0xB0 to 0xEF by 0x10 (ISO 8859-5 Cyrillic letters to
// their Windows-1251 codes), in place.
void RecodeCyrillic(uint8_t* buffer, std::size_t length);

}  // namespace velomir
