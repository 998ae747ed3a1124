#include "ddd/card_download.h"

#include <algorithm>
#include <array>

#include "records/card_files.h"

namespace velomir {

namespace {

// The files of an application on a card type in the order of a card
// download file (the catalogue's places): a real card download has the
// certificates right after EF_Application_Identification.
constexpr std::size_t BlockCount(CardFiles files, uint8_t cardType) {
  std::size_t count = 0;
  for (const CatalogueFile& file : files) count += InDownload(file, cardType) ? 1 : 0;
  return count;
}

template <std::size_t N>
constexpr std::array<uint16_t, N> BlockOrder(CardFiles files, uint8_t cardType) {
  std::array<uint16_t, N> order{};
  std::size_t placed = 0;
  for (int block = 0; placed < N; ++block) {
    for (const CatalogueFile& file : files) {
      if (file.block == block && InDownload(file, cardType)) order[placed++] = file.id;
    }
  }
  return order;
}

constexpr auto kDriverOrder =
    BlockOrder<BlockCount(kGen1Files, kCardDriver)>(kGen1Files, kCardDriver);
constexpr auto kWorkshopOrder =
    BlockOrder<BlockCount(kGen1Files, kCardWorkshop)>(kGen1Files, kCardWorkshop);
// DF Tachograph_G2: its application identifications, the certificates,
// then the files as the gen1 application has them and the files only gen2
// has.
constexpr auto kG2DriverOrder =
    BlockOrder<BlockCount(kGen2Files, kCardDriver)>(kGen2Files, kCardDriver);
constexpr auto kG2WorkshopOrder =
    BlockOrder<BlockCount(kGen2Files, kCardWorkshop)>(kGen2Files, kCardWorkshop);

// Where a file goes among files kept in the order: before the first file
// that comes later in it (unknown identifiers come last).
template <typename File>
void PutInOrder(std::vector<File>& files, std::span<const uint16_t> order, File file) {
  auto rank = [&order](uint16_t id) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), id) - order.begin());
  };
  const std::size_t place = rank(file.fileId);
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->fileId == file.fileId) {
      *it = std::move(file);
      return;
    }
    if (rank(it->fileId) > place) {
      files.insert(it, std::move(file));
      return;
    }
  }
  files.push_back(std::move(file));
}

template <typename File>
const File* FindIn(const std::vector<File>& files, uint16_t fileId) {
  for (const File& file : files) {
    if (file.fileId == fileId) return &file;
  }
  return nullptr;
}

}  // namespace

std::span<const uint16_t> BlockOrderOf(uint8_t cardType) {
  if (cardType == kCardDriver) return kDriverOrder;
  if (cardType == kCardWorkshop) return kWorkshopOrder;
  return {};
}

bool CarriesSignature(uint16_t fileId) {
  const CatalogueFile* file = FindCardFile(kGen1Files, fileId);
  return !file || file->signs;
}

std::span<const uint16_t> G2BlockOrderOf(uint8_t cardType) {
  if (cardType == kCardDriver) return kG2DriverOrder;
  if (cardType == kCardWorkshop) return kG2WorkshopOrder;
  return {};
}

bool G2CarriesSignature(uint16_t fileId) {
  const CatalogueFile* file = FindCardFile(kGen2Files, fileId);
  return !file || file->signs;
}

// The cyclic files (events, faults, activity, vehicles, places,
// calibrations) may be shorter on a card with smaller structures.
std::optional<FileSizeRule> SizeRuleOf(uint8_t cardType, uint16_t fileId) {
  if (cardType != kCardDriver && cardType != kCardWorkshop) return std::nullopt;
  const CatalogueFile* file = FindCardFile(kGen1Files, fileId);
  if (!file || !file->On(cardType).Read()) return std::nullopt;
  return FileSizeRule{file->On(cardType).Largest(), file->On(cardType).Fixed()};
}

const DownloadedFile* CardDownload::Find(uint16_t fileId) const { return FindIn(files, fileId); }

void CardDownload::Put(DownloadedFile file) {
  PutInOrder(files, BlockOrderOf(cardType), std::move(file));
}

const G2DownloadedFile* CardDownload::FindG2(uint16_t fileId) const {
  return FindIn(g2Files, fileId);
}

void CardDownload::PutG2(G2DownloadedFile file) {
  PutInOrder(g2Files, G2BlockOrderOf(cardType), std::move(file));
}

}  // namespace velomir
