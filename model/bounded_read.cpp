#include <cstdarg>
#include <cstdio>

#include "model/encodings.h"

namespace velomir {

namespace {

// Byte `index` after `offset`, or 0 when it lies outside the slot. Written so
// that no sum can overflow, whatever offset a card's pointers produce.
uint8_t ByteAt(Bytes slot, std::size_t offset, std::size_t index) {
  if (offset >= slot.size() || index >= slot.size() - offset) return 0;
  return slot[offset + index];
}

}  // namespace

uint8_t U8(Bytes slot, std::size_t offset) { return ByteAt(slot, offset, 0); }

uint16_t U16BE(Bytes slot, std::size_t offset) {
  return static_cast<uint16_t>(ByteAt(slot, offset, 0) << 8 | ByteAt(slot, offset, 1));
}

uint32_t U24BE(Bytes slot, std::size_t offset) {
  return uint32_t{ByteAt(slot, offset, 0)} << 16 | uint32_t{ByteAt(slot, offset, 1)} << 8 |
         ByteAt(slot, offset, 2);
}

uint32_t U32BE(Bytes slot, std::size_t offset) {
  return uint32_t{ByteAt(slot, offset, 0)} << 24 | uint32_t{ByteAt(slot, offset, 1)} << 16 |
         uint32_t{ByteAt(slot, offset, 2)} << 8 | ByteAt(slot, offset, 3);
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    // vsnprintf writes the terminating zero into the string's own spare byte.
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace velomir
