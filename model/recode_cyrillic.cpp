#include "model/encodings.h"

namespace velomir {

void RecodeCyrillic(uint8_t* buffer, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] >= 0xB0 && buffer[i] <= 0xEF) buffer[i] = static_cast<uint8_t>(buffer[i] + 0x10);
  }
}

}  // namespace velomir
