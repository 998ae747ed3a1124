// The layouts and the views of the second-generation application on any
// bytes; the input chooses one layout or the whole application.
#include <cstddef>
#include <cstdint>

#include "fuzz/g2_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  velomir::fuzz::FuzzG2Records(input, size);
  return 0;
}
