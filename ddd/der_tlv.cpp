#include "ddd/der_tlv.h"

namespace velomir {

std::optional<Tlv> ReadTlv(Bytes bytes) {
  std::size_t at = 0;
  if (bytes.empty()) return std::nullopt;
  uint16_t tag = bytes[at++];
  if ((tag & 0x1F) == 0x1F) {
    // A second tag byte; one with its top bit set would ask for a third.
    if (at >= bytes.size() || (bytes[at] & 0x80) != 0) return std::nullopt;
    tag = static_cast<uint16_t>(tag << 8 | bytes[at++]);
  }
  if (at >= bytes.size()) return std::nullopt;
  const uint8_t first = bytes[at++];
  std::size_t length = first;
  if (first == 0x81 || first == 0x82) {
    const std::size_t octets = first & 0x7F;
    if (bytes.size() - at < octets) return std::nullopt;
    length = 0;
    for (std::size_t i = 0; i < octets; ++i) length = length << 8 | bytes[at++];
  } else if (first > 0x7F) {
    return std::nullopt;
  }
  if (length > bytes.size() - at) return std::nullopt;
  return Tlv{tag, bytes.subspan(at, length), at + length};
}

std::optional<Tlv> TlvReader::Next(uint16_t tag, std::optional<std::size_t> length) {
  const std::optional<Tlv> tlv = ReadTlv(rest_);
  if (!tlv || tlv->tag != tag || (length && tlv->value.size() != *length)) return std::nullopt;
  rest_ = rest_.subspan(tlv->size);
  return tlv;
}

}  // namespace velomir
