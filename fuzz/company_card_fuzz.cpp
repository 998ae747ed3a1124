// A company card of any content through its display and one step of each
// handler and one record click, chosen by the input.
#include <cstddef>
#include <cstdint>

#include "fuzz/card_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  velomir::fuzz::FuzzCardType(velomir::kCardCompany, input, size);
  return 0;
}
