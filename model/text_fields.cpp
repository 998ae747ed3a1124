#include <algorithm>

#include "model/cp1251.h"
#include "model/encodings.h"

namespace velomir {

std::string FixedBytes(Bytes slot, std::size_t offset, std::size_t width) {
  if (offset >= slot.size()) return {};
  const Bytes field = slot.subspan(offset, std::min(width, slot.size() - offset));
  std::string bytes;
  for (const uint8_t byte : field) {
    if (byte == 0) break;
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

CardText FixedText(Bytes slot, std::size_t offset, std::size_t width) {
  return CardText(Cp1251ToUtf8(FixedBytes(slot, offset, width)));
}

// Trimming works on the card's bytes, before decoding, and compares them
// unsigned: letters from 0x80 up are never taken for blanks.
CardText TrimmedText(Bytes slot, std::size_t offset, std::size_t width) {
  const std::string bytes = FixedBytes(slot, offset, width);
  const auto isBlank = [](char c) { return static_cast<uint8_t>(c) <= 0x20; };
  std::size_t begin = 0;
  std::size_t end = bytes.size();
  while (begin < end && isBlank(bytes[begin])) ++begin;
  while (end > begin && isBlank(bytes[end - 1])) --end;
  return CardText(Cp1251ToUtf8(std::string_view(bytes).substr(begin, end - begin)));
}

}  // namespace velomir
