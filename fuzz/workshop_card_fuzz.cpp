// A workshop card of any content through its display, every handler and the
// export.
#include <cstddef>
#include <cstdint>

#include "fuzz/card_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  velomir::fuzz::FuzzCardType(velomir::kCardWorkshop, input, size);
  return 0;
}
