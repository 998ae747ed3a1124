// The status words of the card's answers (ISO/IEC 7816-4), and the table
// of what each means for a READ BINARY of a whole-file read.
#pragma once

#include <cstdint>

namespace velomir {

using StatusWord = uint16_t;
constexpr StatusWord kSwSuccess = 0x9000;
// Wrong parameters: the offset lies past the end of the file.
constexpr StatusWord kSwOffsetPastEnd = 0x6B00;
// The status word a failed read gives when the card twice sent fewer bytes
// than asked inside the file's known size (end of file reached before the
// bytes asked for).
constexpr StatusWord kSwFileCut = 0x6282;
// The answers of an UPDATE BINARY besides 9000 (Annex IB, Appendix 2,
// TCS_333; Annex IC, Appendix 2, 3.5.3): no file selected; the file's
// access condition for the update not satisfied (a file whose condition is
// NEV, or one that asks for secure messaging); the data past the end of
// the file (the offset past it is kSwOffsetPastEnd).
constexpr StatusWord kSwNoCurrentFile = 0x6986;
constexpr StatusWord kSwSecurityStatusNotSatisfied = 0x6982;
constexpr StatusWord kSwWrongLength = 0x6700;

// What an answer to a READ BINARY tells of the file.
enum class ReadMeaning {
  kData,         // the data bytes are the file's
  kEndAtLength,  // the file ends: the low byte is the length left at the offset
  kEndBefore,    // the file ends before the length asked: a shorter one tells where
  // A fault of the link or the card, never the end of the file: the READ is
  // sent again once, and a second such answer fails the read.
  kRetryOnce,
};

struct ReadStatusRow {
  StatusWord value;
  StatusWord mask;  // the bits of the status word the row is for
  ReadMeaning meaning;
};

// A status word no row names is a fault to retry once, as the rows below
// 6B00 are.
inline constexpr ReadStatusRow kReadStatusTable[] = {
    {kSwSuccess, 0xFFFF, ReadMeaning::kData},
    {0x6C00, 0xFF00, ReadMeaning::kEndAtLength},  // wrong length; xx bytes left
    {kSwWrongLength, 0xFF00, ReadMeaning::kEndBefore},
    {kSwOffsetPastEnd, 0xFFFF, ReadMeaning::kEndBefore},
    // Security status not satisfied: a card that refuses the file, or one
    // the link confused; retried like any fault, then it fails the read.
    {kSwSecurityStatusNotSatisfied, 0xFFFF, ReadMeaning::kRetryOnce},
};

constexpr ReadMeaning MeaningForRead(StatusWord sw) {
  for (const ReadStatusRow& row : kReadStatusTable) {
    if ((sw & row.mask) == row.value) return row.meaning;
  }
  return ReadMeaning::kRetryOnce;
}

// The length a kEndAtLength answer gives.
constexpr uint8_t LengthLeft(StatusWord sw) { return static_cast<uint8_t>(sw & 0xFF); }

static_assert(MeaningForRead(0x6B01) == ReadMeaning::kRetryOnce);
static_assert(MeaningForRead(0x6C1E) == ReadMeaning::kEndAtLength && LengthLeft(0x6C1E) == 30);
static_assert(MeaningForRead(0x9001) == ReadMeaning::kRetryOnce);

}  // namespace velomir
