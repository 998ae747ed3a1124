/*
 * Builds, for one card type, the list of snapshot slots that a fuzz input fills, then copies the
 * input into them or zeroes them again. SlotsOfCardType takes the type's own order first, then
 * walks the whole gen1 catalogue, and keeps each non-empty slot only once. FillSlots consumes the
 * input from the front across that list and returns how many bytes it wrote. ZeroFilledSlots takes
 * that count with the same list and undoes exactly that prefix, so both calls must get the same
 * slots in the same order.
 */
#include "fuzz/card_slots.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace velomir::fuzz {

namespace {

// The fill order: the application identification first, then the small
// files with their pointers, the large cyclic files last (and, after them,
// any other file the card type keeps a slot for, in the catalogue's order).
// clang-format off
constexpr uint16_t kDriverOrder[] = {
    ef::Application_Identification, ef::Identification, ef::Driving_Licence_Info,
    ef::Current_Usage, ef::Control_Activity_Data, ef::Driver_Card_Download, ef::ICC, ef::IC,
    ef::Specific_Conditions, ef::Places, ef::Events_Data, ef::Faults_Data, ef::Vehicle_Used,
    ef::Driver_Activity_Data};
constexpr uint16_t kWorkshopOrder[] = {
    ef::Application_Identification, ef::Identification, ef::Current_Usage,
    ef::Control_Activity_Data, ef::WorkShop_Card_Download, ef::ICC, ef::IC,
    ef::Specific_Conditions, ef::Places, ef::Events_Data, ef::Faults_Data, ef::Vehicle_Used,
    ef::Driver_Activity_Data, ef::Calibration};
constexpr uint16_t kLogCardOrder[] = {ef::Application_Identification, ef::Identification, ef::ICC,
                                      ef::IC};
// clang-format on

std::span<const uint16_t> FirstOf(uint8_t cardType) {
  // An unknown card type gets an empty order, so only the catalogue pass adds its slots.
  switch (cardType) {
    case kCardDriver: return kDriverOrder;
    case kCardWorkshop: return kWorkshopOrder;
    case kCardControl:
    case kCardCompany: return kLogCardOrder;
    default: return {};
  }
}

}  // namespace

std::vector<SlotOfFile> SlotsOfCardType(CardSnapshot& s, uint8_t cardType) {
  std::vector<SlotOfFile> slots;
  slots.reserve(std::size(kGen1Files));
  auto add = [&](uint16_t fileId) {
    const std::span<uint8_t> slot = SlotOf(s, cardType, fileId);
    // A file that is in both the type's order and the catalogue keeps only its first position.
    const bool listed = std::any_of(slots.begin(), slots.end(),
                                    [fileId](const SlotOfFile& f) { return f.fileId == fileId; });
    if (!slot.empty() && !listed) slots.push_back({fileId, slot});
  };
  for (const uint16_t fileId : FirstOf(cardType)) add(fileId);
  for (const CatalogueFile& file : kGen1Files) add(file.id);
  return slots;
}

std::size_t FillSlots(std::span<const uint8_t> input, std::span<const SlotOfFile> slots) {
  std::size_t used = 0;
  for (const SlotOfFile& file : slots) {
    // Because used never exceeds input.size(), the subtraction cannot wrap. For example, slots of
    // 10 and 20 bytes with 25 input bytes get 10 and then 15, and used ends at 25.
    const std::size_t n = std::min(file.slot.size(), input.size() - used);
    // Stops at the first slot that gets nothing, once the input is spent.
    if (n == 0) break;
    std::memcpy(file.slot.data(), input.data() + used, n);
    used += n;
  }
  return used;
}

void ZeroFilledSlots(std::span<const SlotOfFile> slots, std::size_t used) {
  for (const SlotOfFile& file : slots) {
    // Mirrors FillSlots: with used 25 over slots of 10 and 20 bytes, it zeroes 10 and then 15
    // bytes, and stops once the count reaches zero.
    const std::size_t n = std::min(file.slot.size(), used);
    if (n == 0) break;
    std::memset(file.slot.data(), 0, n);
    used -= n;
  }
}

}  // namespace velomir::fuzz
