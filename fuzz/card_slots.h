// The slots of one card type in the order in which the card fuzz targets
// fill them from their input: the application identification with the
// counts first, then the small files with their pointers, the large cyclic
// files last, so that short inputs already reach the counts.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "records/card_snapshot.h"

namespace velomir::fuzz {

struct SlotOfFile {
  uint16_t fileId;
  std::span<uint8_t> slot;
};

// Every slot of the snapshot that the card type's display reads.
std::vector<SlotOfFile> SlotsOfCardType(CardSnapshot& snapshot, uint8_t cardType);

// Copies the input into the slots one after another; what the input does
// not reach stays zero. Returns the number of bytes used.
std::size_t FillSlots(std::span<const uint8_t> input, std::span<const SlotOfFile> slots);

// Zeroes what FillSlots wrote into the slots when it used `used` bytes.
void ZeroFilledSlots(std::span<const SlotOfFile> slots, std::size_t used);

}  // namespace velomir::fuzz
