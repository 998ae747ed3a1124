// A workshop card of any content through its display and one step of each
// handler, chosen by the input (the export has a target of its own).
#include <cstddef>
#include <cstdint>

#include "fuzz/card_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  velomir::fuzz::FuzzCardType(velomir::kCardWorkshop, input, size);
  return 0;
}
