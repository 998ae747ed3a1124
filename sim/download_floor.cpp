#include "sim/download_floor.h"

namespace velomir::sim {

std::size_t FloorApdus(const CardImage& image, std::span<const uint16_t> planFiles) {
  constexpr std::size_t kDirectorySelects = 3;
  std::size_t apdus = kDirectorySelects;
  for (uint16_t fileId : planFiles) {
    apdus += 1;  // its SELECT
    const auto file = image.files.find(fileId);
    if (file == image.files.end()) continue;
    apdus += (file->second.bytes.size() + kLargestChunk - 1) / kLargestChunk;
  }
  return apdus;
}

}  // namespace velomir::sim
