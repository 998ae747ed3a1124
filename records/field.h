// A field of a card record: where it starts and how many bytes it takes.
// The layouts of the card's files are tables of such fields; the readers
// below are bounded by the bytes they are given, so a field that reaches
// past the end of a slot reads as zero there (numbers) or ends there (texts).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/card_bytes.h"
#include "model/encodings.h"

namespace velomir::records {

struct Field {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t End() const { return offset + width; }  // one past the last byte
};

inline uint8_t Read8(Bytes bytes, Field field) { return U8(bytes, field.offset); }
inline uint16_t Read16(Bytes bytes, Field field) { return U16BE(bytes, field.offset); }
inline uint32_t Read24(Bytes bytes, Field field) { return U24BE(bytes, field.offset); }
inline uint32_t Read32(Bytes bytes, Field field) { return U32BE(bytes, field.offset); }

// The field's bytes, cut at the end of `bytes` (empty when it starts past it).
inline Bytes Slice(Bytes bytes, Field field) {
  if (field.offset >= bytes.size()) return {};
  return bytes.subspan(field.offset, std::min(field.width, bytes.size() - field.offset));
}

// The code page of a name or a registration number: the byte before its
// text.
constexpr Field CodePageOf(Field text) { return Field{text.offset - 1, 1}; }

// Record `index` of a table of `recordSize`-byte records that starts at
// `head`, cut at the end of the file.
inline Bytes RecordAt(Bytes file, std::size_t head, std::size_t recordSize, std::size_t index) {
  return Slice(file, Field{head + recordSize * index, recordSize});
}

}  // namespace velomir::records
