#include "sim/download_floor.h"

namespace velomir::sim {

namespace {

std::size_t ChunksOf(const CardFile& file) {
  return (file.bytes.size() + kLargestChunk - 1) / kLargestChunk;
}

}  // namespace

std::size_t FloorApdus(const CardImage& image, std::span<const uint16_t> planFiles,
                       std::span<const uint16_t> g2PlanFiles) {
  constexpr std::size_t kDirectorySelects = 3;
  std::size_t apdus = kDirectorySelects;
  for (uint16_t fileId : planFiles) {
    apdus += 1;  // its SELECT
    const auto file = image.files.find(fileId);
    if (file == image.files.end()) continue;
    apdus += ChunksOf(file->second);
  }
  if (g2PlanFiles.empty()) return apdus;
  apdus += 1;  // the SELECT of DF Tachograph_G2
  for (uint16_t fileId : g2PlanFiles) {
    const auto file = image.g2Files.find(fileId);
    if (file != image.g2Files.end()) apdus += 1 + ChunksOf(file->second);
  }
  return apdus;
}

std::size_t SignedStepApdus(const CardImage& image, std::span<const uint16_t> signedFiles,
                            std::span<const uint16_t> g2SignedFiles) {
  constexpr std::size_t kHashAndSignature = 2;
  std::size_t apdus = 0;
  for (uint16_t fileId : signedFiles) {
    if (image.files.count(fileId) != 0) apdus += kHashAndSignature;
  }
  for (uint16_t fileId : g2SignedFiles) {
    if (image.g2Files.count(fileId) != 0) apdus += kHashAndSignature;
  }
  return apdus;
}

}  // namespace velomir::sim
