// Bytes of a card and the codes of its type: what every layer below the
// card snapshot needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velomir {

using Bytes = std::span<const uint8_t>;

enum CardTypeCode : uint8_t {
  kCardNone = 0,
  kCardDriver = 1,
  kCardWorkshop = 2,
  kCardControl = 3,
  kCardCompany = 4,
};

template <std::size_t N>
Bytes View(const std::array<uint8_t, N>& slot) {
  return Bytes(slot.data(), slot.size());
}

}  // namespace velomir
