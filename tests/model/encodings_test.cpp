/*
 * Checks the bounded big-endian readers over a Bytes view, the printf-style Format, and the
 * fixed-width text readers, which stop at a zero byte and turn Windows-1251 bytes into UTF-8 while
 * FixedBytes keeps them raw; RecodeCyrillic is tested on bytes in place.
 */
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "model/encodings.h"

namespace velomir {
namespace {

TEST(BoundedRead, ReadsBigEndianInsideTheSlot) {
  const uint8_t slot[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_EQ(U8(Bytes(slot), 4), 0x9A);
  EXPECT_EQ(U16BE(Bytes(slot), 0), 0x1234);
  // Offset 1 takes 0x34, 0x56, 0x78, most significant first.
  EXPECT_EQ(U24BE(Bytes(slot), 1), 0x3456'78u);
  EXPECT_EQ(U32BE(Bytes(slot), 1), 0x3456'789Au);
}

TEST(BoundedRead, BytesAtAndPastTheEndReadAsZero) {
  const uint8_t slot[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  const Bytes bytes(slot);
  EXPECT_EQ(U8(bytes, 5), 0);
  // Only 0x9A lies inside the slot, so the missing low byte reads as zero.
  EXPECT_EQ(U16BE(bytes, 4), 0x9A00);
  EXPECT_EQ(U24BE(bytes, 3), 0x789A00u);
  EXPECT_EQ(U32BE(bytes, 2), 0x56789A00u);
  EXPECT_EQ(U32BE(bytes, 5), 0u);
  // Offsets from a card's pointers can be anything; none may wrap round.
  for (const std::size_t huge : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 3}) {
    EXPECT_EQ(U8(bytes, huge), 0);
    EXPECT_EQ(U16BE(bytes, huge), 0);
    EXPECT_EQ(U24BE(bytes, huge), 0u);
    EXPECT_EQ(U32BE(bytes, huge), 0u);
  }
  EXPECT_EQ(U32BE(Bytes(), 0), 0u);
}

TEST(Format, HasNoLengthLimit) {
  const std::string longText(5000, 'x');
  // 0xB with %.2x pads to "0b".
  EXPECT_EQ(Format("%s|%d|0x%.2x", longText.c_str(), 42, 0xB), longText + "|42|0x0b");
  EXPECT_EQ(Format("%s", ""), "");
}

// A 12-byte slot: a Windows-1251 name with blanks around it, a zero byte,
// then bytes that must not show.
const std::array<uint8_t, 12> kNameSlot = {' ', 0xC8, 0xE2, 0xE0, 0xED, ' ',
                                           ' ', 0x00, 'X',  'Y',  'Z',  'W'};

TEST(TextFields, StopAtTheFirstZeroByteAndKeepBlanks) {
  const Bytes slot = View(kNameSlot);
  EXPECT_EQ(FixedText(slot, 0, 12), " Иван  ");
  EXPECT_EQ(FixedBytes(slot, 0, 12), std::string(" \xC8\xE2\xE0\xED  "));
  // Offset 7 is the zero byte itself.
  EXPECT_EQ(FixedText(slot, 7, 5), "");  // first byte zero
  EXPECT_EQ(FixedText(slot, 1, 0), "");
}

TEST(TextFields, EndAfterTheirWidthOrTheSlot) {
  const Bytes slot = View(kNameSlot);
  // Width 2 takes 0xC8 and 0xE2 only.
  EXPECT_EQ(FixedText(slot, 1, 2), "Ив");
  // Width 40 is cut to the four bytes left in the slot.
  EXPECT_EQ(FixedText(slot, 8, 40), "XYZW");
  EXPECT_EQ(FixedText(slot, 12, 4), "");
  EXPECT_EQ(FixedText(slot, SIZE_MAX, SIZE_MAX), "");
  EXPECT_EQ(TrimmedText(slot, SIZE_MAX - 1, 16), "");
}

TEST(TextFields, TrimmedTextRemovesControlBytesAndBlanksAtBothEnds) {
  const uint8_t slot[] = {0x01, ' ', '\t', 'A', ' ', 0xB8, 0x1F, ' ', 0x00, 'Q'};
  // Control bytes and blanks go from both ends, the inner blank stays, reading stops at 0x00
  // before 'Q', and 0xB8 becomes ё.
  EXPECT_EQ(TrimmedText(Bytes(slot), 0, sizeof slot), "A ё");
  const uint8_t blanks[] = {' ', ' ', 0x05};
  EXPECT_EQ(TrimmedText(Bytes(blanks), 0, 3), "");
  // Letters from 0x80 up are not blanks, whatever the signedness of char.
  const uint8_t letters[] = {0xA0, 0xFF, ' '};
  EXPECT_EQ(TrimmedText(Bytes(letters), 0, 3), "\u00A0я");
}

TEST(RecodeCyrillic, RaisesOnlyTheIsoCyrillicRange) {
  uint8_t bytes[] = {0xAF, 0xB0, 0xEF, 0xF0, 0x00, 0x41, 0xCF};
  // Only 0xB0, 0xEF and 0xCF move, each up by 0x10; 0xAF and 0xF0 just outside that range stay.
  RecodeCyrillic(bytes, sizeof bytes);
  const uint8_t expected[] = {0xAF, 0xC0, 0xFF, 0xF0, 0x00, 0x41, 0xDF};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof bytes),
            std::vector<uint8_t>(expected, expected + sizeof expected));
}

}  // namespace
}  // namespace velomir
