#include "model/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velomir {

namespace {

// Code points of the bytes 0x80 to 0xBF; 0x00-0x7F are ASCII and 0xC0-0xFF
// are U+0410-U+044F (А to я).
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr char32_t CodePointOf(uint8_t byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kUpperHalf[byte - 0x80];
}

// The UTF-8 form of every byte, built at compile time.
struct Utf8Form {
  std::array<char, 3> bytes{};
  uint8_t length = 0;
};

constexpr Utf8Form EncodeUtf8(char32_t cp) {
  Utf8Form form;
  if (cp < 0x80) {
    form.bytes = {static_cast<char>(cp), 0, 0};
    form.length = 1;
  } else if (cp < 0x800) {
    form.bytes = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F)), 0};
    form.length = 2;
  } else {
    form.bytes = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                  static_cast<char>(0x80 | (cp & 0x3F))};
    form.length = 3;
  }
  return form;
}

constexpr std::array<Utf8Form, 256> kToUtf8 = [] {
  std::array<Utf8Form, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = EncodeUtf8(CodePointOf(byte));
  return table;
}();

struct Reverse {
  char16_t codePoint;
  uint8_t byte;
};

// The upper half sorted by code point, for a binary search.
constexpr std::array<Reverse, 64> kFromUpperHalf = [] {
  std::array<Reverse, 64> table{};
  for (int i = 0; i < 64; ++i) table[i] = {kUpperHalf[i], static_cast<uint8_t>(0x80 + i)};
  std::sort(table.begin(), table.end(),
            [](const Reverse& a, const Reverse& b) { return a.codePoint < b.codePoint; });
  return table;
}();

char ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  const auto it = std::lower_bound(
      kFromUpperHalf.begin(), kFromUpperHalf.end(), cp,
      [](const Reverse& entry, char32_t value) { return entry.codePoint < value; });
  if (it != kFromUpperHalf.end() && it->codePoint == cp) return static_cast<char>(it->byte);
  return '?';
}

constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes the UTF-8 sequence at `pos` into `cp` and returns the number of
// bytes taken. A malformed sequence gives kMalformed and takes its longest
// valid-looking prefix (at least one byte), so that it becomes a single '?'.

std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& cp) {
  const uint8_t lead = static_cast<uint8_t>(text[pos]);
  std::size_t length = 0;
  uint8_t low = 0x80;   // bounds of the second byte, which rule out overlong
  uint8_t high = 0xBF;  // forms, surrogates and values above U+10FFFF
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    cp = kMalformed;
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const bool inRange = pos + i < text.size() &&
                         static_cast<uint8_t>(text[pos + i]) >= (i == 1 ? low : 0x80) &&
                         static_cast<uint8_t>(text[pos + i]) <= (i == 1 ? high : 0xBF);
    if (!inRange) {
      cp = kMalformed;
      return i;
    }
    cp = cp << 6 | (static_cast<uint8_t>(text[pos + i]) & 0x3F);
  }
  return length;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const Utf8Form& form = kToUtf8[static_cast<uint8_t>(c)];
    utf8.append(form.bytes.data(), form.length);
  }
  return utf8;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    pos += DecodeOne(utf8, pos, cp);
    bytes.push_back(cp == kMalformed ? '?' : ByteOf(cp));
  }
  return bytes;
}

}  // namespace velomir
