// Bounded reading of DER-TLV data objects: a tag of one or two bytes, a
// length of one to three bytes (at most 65 535), the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/card_bytes.h"

namespace velomir {

struct Tlv {
  uint16_t tag = 0;      // 0x42, 0x7F21 ...
  Bytes value;           // inside the bytes read
  std::size_t size = 0;  // tag, length and value together
};

// The data object at the start of the bytes; nothing when its tag or
// length is malformed or its value runs past the end.
std::optional<Tlv> ReadTlv(Bytes bytes);

// Reads the data objects of a constructed value one after the other.
class TlvReader {
 public:
  explicit TlvReader(Bytes bytes) : rest_(bytes) {}
  // The next object when it has the tag (and, when given, the length).
  std::optional<Tlv> Next(uint16_t tag, std::optional<std::size_t> length = std::nullopt);
  bool AtEnd() const { return rest_.empty(); }

 private:
  Bytes rest_;
};

}  // namespace velomir
