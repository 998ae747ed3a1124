// A driver or workshop card of any content through its display and the
// export, which rebuilds every filtered view for every entry of its list.
#include <cstddef>
#include <cstdint>

#include "fuzz/card_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  velomir::fuzz::FuzzExport(input, size);
  return 0;
}
