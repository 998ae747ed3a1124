// What a user can do with a loaded card in the main window, run on a card
// snapshot of any content: the display of the card type, then one entry of
// one filter list, one tab and one click of the record list, as the input
// chooses them, or the export. Text on the screen that is not UTF-8 aborts,
// so the fuzzer reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "fuzz/card_slots.h"
#include "records/card_snapshot.h"

namespace velomir::fuzz {

// The user's steps after the display, one byte each: which filter list
// and which of its entries, which tab, which row of the record list. Each
// byte is taken modulo the choices there are, so every value means one;
// the top bit of the filter byte also chooses whether the analysis counts
// time without a card as rest or as unknown.
struct UserChoices {
  uint8_t filter = 0;
  uint8_t entry = 0;
  uint8_t tab = 0;
  uint8_t row = 0;
};
constexpr std::size_t kChoiceBytes = 4;

// The card data of the process: each input takes it in place of a new
// one, whose 248 kB would be fresh pages for every input.
CardData& ProcessCardData();

// The process's card data, cleared.
CardData& ClearedCardData();

// The process's card data with the input copied into the slots (of its
// snapshot) by FillSlots, and the counts and the card number cleared.
// Only FillSlots writes the snapshot (showing a card writes the counts
// alone, and every handler after it takes the card as const), so zeroing
// what the call before filled gives each input the zero snapshot a whole
// clear would, without zeroing all of it for each. The slots must outlive
// the next call.
CardData& CardFilledFrom(std::span<const SlotOfFile> slots, std::span<const uint8_t> input);

// The display of data.counts.cardType, then the steps of the choices.
void ExerciseCard(CardData& data, const UserChoices& choices);

// The display of a driver or workshop card, then its export.
void ExportCard(CardData& data);

// One fuzz input as a card of the type: kChoiceBytes of UserChoices, then
// the slots of the type filled from the rest of the input in the order of
// SlotsOfCardType (the rest zero), the counts cleared and counts.cardType
// set, then ExerciseCard.
void FuzzCardType(uint8_t cardType, const uint8_t* input, std::size_t size);

// Whether the text is well-formed UTF-8 (what Qt and the JSON take).
bool ValidUtf8(std::string_view text);

// One fuzz input of the export: its first byte chooses a driver (even) or
// a workshop card (odd), the rest fills the slots as in FuzzCardType, then
// ExportCard. The export walks every entry of every filter list, so it has
// a target of its own and the card targets stay fast.
void FuzzExport(const uint8_t* input, std::size_t size);

}  // namespace velomir::fuzz
