// What a user can do with a loaded card in the main window, run on a card
// snapshot of any content: the display of the card type, every entry of
// every filter list, every tab, both clicks of the record lists on every
// row, and the export. Text on the screen that is not UTF-8 aborts, so the
// fuzzer reports it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/card_snapshot.h"

namespace velomir::fuzz {

// data.counts.cardType chooses the display operation.
void ExerciseCard(CardData& data);

// One fuzz input as a card of the type: the slots of the type filled from
// the input in the order of SlotsOfCardType, the rest zero, the counts
// cleared and counts.cardType set, then ExerciseCard.
void FuzzCardType(uint8_t cardType, const uint8_t* input, std::size_t size);

}  // namespace velomir::fuzz
