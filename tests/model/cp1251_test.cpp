#include <string>

#include <gtest/gtest.h>

#include "model/cp1251.h"

namespace velomir {
namespace {

TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const std::string utf8 = Cp1251ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1251(utf8), all);
}

TEST(Cp1251, KnownLettersBothWays) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, "A"},      {0x80, "Ђ"}, {0x88, "€"}, {0x98, "\u0098"}, {0x99, "™"}, {0xA8, "Ё"},
      {0xB8, "ё"},      {0xB9, "№"}, {0xC0, "А"}, {0xDF, "Я"},      {0xE0, "а"}, {0xFF, "я"},
      {0xA0, "\u00A0"}, {0x96, "–"}, {0xA5, "Ґ"}, {0xB4, "ґ"},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(Cp1251ToUtf8(byte), c.utf8) << int(c.byte);
    EXPECT_EQ(Utf8ToCp1251(c.utf8), byte) << int(c.byte);
  }
  EXPECT_EQ(Utf8ToCp1251("Российская Федерация"),
            "\xD0\xEE\xF1\xF1\xE8\xE9\xF1\xEA\xE0\xFF \xD4\xE5\xE4\xE5\xF0\xE0\xF6\xE8\xFF");
}

TEST(Cp1251, UnknownCodePointsAndMalformedInputBecomeQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* bytes;
  };
  const Case cases[] = {
      {"a\u00E9b", "a?b"},           // é is not in the code page
      {"\u4E2D", "?"},               // CJK
      {"\U0001F600", "?"},           // outside the BMP
      {"\u0097", "?"},               // C1 controls other than U+0098
      {"x\xFFy", "x?y"},             // byte that never starts a sequence
      {"x\x80y", "x?y"},             // lone continuation byte
      {"x\xD0", "x?"},               // cut at the end
      {"\xE2\x82z", "?z"},           // cut three-byte sequence: one '?'
      {"\xC0\xAF", "??"},            // overlong '/'
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.bytes) << c.utf8;
  }
  EXPECT_EQ(Utf8ToCp1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace velomir
