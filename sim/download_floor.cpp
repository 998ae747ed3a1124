/*
 * Computes the fewest APDUs a download plan can take on a card image: directory and file SELECTs,
 * READ BINARY chunks for each file the card holds, and, for signed downloads, two more commands
 * per signed file the card holds. PlanFloorOf asks PlanOf for the plan of a card type against a
 * freshly made CardSnapshot. It splits the plan's files into DF Tachograph and DF Tachograph_G2
 * lists and their signed subsets, then feeds them to FloorApdus and SignedStepApdus.
 */
#include "sim/download_floor.h"

#include <memory>
#include <vector>

#include "download/download_plan.h"

namespace velomir::sim {

namespace {

// Chunks of 255 bytes while the offset fits READ BINARY's 15 bits, then
// the odd READ BINARY's of 252 (a file of 32 768 bytes or more).
std::size_t ChunksOf(const CardFile& file) {
  // 0x7FFF / 255 is 128, so 129 chunks start at offsets 0 to 32640, all within 15 bits; kEvenBytes
  // is 129 * 255 = 32895.
  constexpr std::size_t kEvenChunks = 0x7FFF / kLargestChunk + 1;
  constexpr std::size_t kEvenBytes = kEvenChunks * kLargestChunk;
  constexpr std::size_t kOddChunk = 252;
  const std::size_t size = file.bytes.size();
  // Rounds up: 13776 bytes give (13776 + 254) / 255 = 55 reads, and an empty file gives none.
  if (size <= kEvenBytes) return (size + kLargestChunk - 1) / kLargestChunk;
  // Worked case: 33000 bytes give 129 + ceil(105 / 252) = 130 reads.
  return kEvenChunks + (size - kEvenBytes + kOddChunk - 1) / kOddChunk;
}

}  // namespace

std::size_t FloorApdus(const CardImage& image, std::span<const uint16_t> planFiles,
                       std::span<const uint16_t> g2PlanFiles) {
  constexpr std::size_t kDirectorySelects = 3;
  std::size_t apdus = kDirectorySelects;
  for (uint16_t fileId : planFiles) {
    apdus += 1;  // its SELECT
    const auto file = image.files.find(fileId);
    // A file the card lacks still costs its (refused) SELECT in DF Tachograph.
    if (file == image.files.end()) continue;
    apdus += ChunksOf(file->second);
  }
  if (g2PlanFiles.empty()) return apdus;
  apdus += 1;  // the SELECT of DF Tachograph_G2
  for (uint16_t fileId : g2PlanFiles) {
    const auto file = image.g2Files.find(fileId);
    // A G2 file the card lacks costs nothing beyond the DF's own SELECT, unlike the loop above.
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

PlanFloor PlanFloorOf(const CardImage& image, uint8_t cardType) {
  auto snapshot = std::make_unique<CardSnapshot>();
  const std::optional<DownloadPlan> plan = PlanOf(cardType, *snapshot);
  // Without a plan for the card type both floors are zero.
  if (!plan) return {};
  std::vector<uint16_t> files, g2Files, signedFiles, g2SignedFiles;
  for (const PlanFile& file : plan->masterFiles) files.push_back(file.fileId);
  for (const PlanFile& file : plan->applicationFiles) {
    files.push_back(file.fileId);
    // Signed subsets are filled only for a signed download; otherwise SignedStepApdus adds nothing
    // and signedApdus equals apdus.
    if (plan->signedDownload && file.signedFile) signedFiles.push_back(file.fileId);
  }
  for (const PlanFile& file : plan->g2Files) {
    g2Files.push_back(file.fileId);
    if (plan->signedDownload && file.signedFile) g2SignedFiles.push_back(file.fileId);
  }
  PlanFloor floor;
  floor.apdus = FloorApdus(image, files, g2Files);
  floor.signedApdus = floor.apdus + SignedStepApdus(image, signedFiles, g2SignedFiles);
  return floor;
}

}  // namespace velomir::sim
