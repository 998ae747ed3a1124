// The layouts and the views of the second-generation application run on
// any bytes: one fuzz input is either one file of one layout with the count
// the input gives, or every G2 slot of a card filled from the input and
// shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/card_image.h"

namespace velomir::fuzz {

// The layouts, in the order the first byte after the mode chooses them.
inline constexpr std::size_t kG2Layouts = 12;

// Input: a mode byte; even: a layout byte, a two-byte count and the file's
// bytes, decoded by the layout; odd: the G2 slots filled from the rest one
// after another (the rest zero) and ShowG2Records. Text that is not UTF-8,
// or a table longer than its file holds, aborts.
void FuzzG2Records(const uint8_t* input, std::size_t size);

// Seeds from a card image: one input per layout of its G2 files, and the
// input of the whole card.
std::vector<std::vector<uint8_t>> G2Seeds(const sim::CardImage& image);

}  // namespace velomir::fuzz
