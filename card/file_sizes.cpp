#include "card/file_sizes.h"

#include "records/card_files.h"

namespace velomir {

namespace {

std::optional<uint32_t> CountIn(records::Field count, std::span<const uint8_t> file) {
  if (file.size() < count.End()) return std::nullopt;
  return count.width == 1 ? records::Read8(file, count) : records::Read16(file, count);
}

// A counted file's size follows from the count its identification file
// holds. Beyond the largest count the card's structure is not the one known
// here: its size is found by reading.
std::optional<FileSize> SizeOn(const FileOnCard& file, std::span<const uint8_t> application,
                               std::span<const uint8_t> applicationV2) {
  if (!file.Read()) return std::nullopt;
  if (file.Fixed()) return FileSize{file.header, file.Largest()};
  const std::optional<uint32_t> count =
      CountIn(file.count, file.countInV2 ? applicationV2 : application);
  if (!count || *count > file.largestCount) return std::nullopt;
  return FileSize{file.header + file.recordSize * *count, file.Largest()};
}

}  // namespace

std::optional<FileSize> G2FileSizeOf(uint8_t cardType, uint16_t fileId,
                                     std::span<const uint8_t> applicationIdentification,
                                     std::span<const uint8_t> applicationIdentificationV2) {
  const CatalogueFile* file = FindCardFile(kGen2Files, fileId);
  if (!file) return std::nullopt;
  return SizeOn(file->On(cardType), applicationIdentification, applicationIdentificationV2);
}

std::optional<FileSize> FileSizeOf(uint8_t cardType, uint16_t fileId,
                                   std::span<const uint8_t> applicationIdentification) {
  const CatalogueFile* file = FindCardFile(kGen1Files, fileId);
  if (!file) return std::nullopt;
  return SizeOn(file->On(cardType), applicationIdentification, {});
}

}  // namespace velomir
