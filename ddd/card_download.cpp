#include "ddd/card_download.h"

#include <algorithm>
#include <array>

namespace velomir {

namespace {

// The order of a real card download: the certificates right after
// EF_Application_Identification.
constexpr std::array<uint16_t, 16> kDriverOrder = {
    0x0002, 0x0005, 0x0501, 0xC100, 0xC108, 0x0520, 0x050E, 0x0521,
    0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x0507, 0x0508, 0x0522};
constexpr std::array<uint16_t, 16> kWorkshopOrder = {
    0x0002, 0x0005, 0x0501, 0xC100, 0xC108, 0x0520, 0x0502, 0x0503,
    0x0504, 0x0505, 0x0506, 0x0507, 0x0508, 0x0522, 0x0509, 0x050A};

// DF Tachograph_G2: its application identifications, the certificates,
// then the files as the gen1 application has them and the files only gen2
// has.
constexpr std::array<uint16_t, 24> kG2DriverOrder = {
    0x0501, 0x0525, 0xC100, 0xC101, 0xC108, 0xC109, 0x0520, 0x050E,
    0x0521, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x0507, 0x0508,
    0x0522, 0x0523, 0x0524, 0x0526, 0x0527, 0x0528, 0x0529, 0x0530};
constexpr std::array<uint16_t, 24> kG2WorkshopOrder = {
    0x0501, 0x0525, 0xC100, 0xC101, 0xC108, 0xC109, 0x0520, 0x0502, 0x0503,
    0x0504, 0x0505, 0x0506, 0x0507, 0x0508, 0x0522, 0x0509, 0x050A, 0x0523,
    0x0524, 0x0526, 0x0527, 0x0528, 0x0529, 0x0530};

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

struct SizeRow {
  uint16_t fileId;
  std::size_t driver;  // 0: not a file of the card type
  std::size_t workshop;
  bool exact;
};

// Slot sizes of the two card types; the cyclic files (events, faults,
// activity, vehicles, places, calibrations) may be shorter on a card with
// smaller structures.
constexpr SizeRow kSizes[] = {
    {0x0002, 25, 25, true},       {0x0005, 8, 8, true},
    {0x0501, 10, 11, true},       {0xC100, 194, 194, true},
    {0xC108, 194, 194, true},     {0x0520, 143, 211, true},
    {0x050E, 4, 0, true},         {0x0509, 0, 2, true},
    {0x0521, 53, 0, true},        {0x0502, 1728, 432, false},
    {0x0503, 1152, 288, false},   {0x0504, 13780, 496, false},
    {0x0505, 6202, 250, false},   {0x0506, 1121, 81, false},
    {0x0507, 19, 19, true},       {0x0508, 46, 46, true},
    {0x0522, 280, 10, true},      {0x050A, 0, 26778, false},
};

}  // namespace

std::span<const uint16_t> BlockOrderOf(uint8_t cardType) {
  if (cardType == kCardDriver) return kDriverOrder;
  if (cardType == kCardWorkshop) return kWorkshopOrder;
  return {};
}

bool CarriesSignature(uint16_t fileId) {
  return fileId != 0x0002 && fileId != 0x0005 && fileId != 0xC100 && fileId != 0xC108;
}

std::span<const uint16_t> G2BlockOrderOf(uint8_t cardType) {
  if (cardType == kCardDriver) return kG2DriverOrder;
  if (cardType == kCardWorkshop) return kG2WorkshopOrder;
  return {};
}

bool G2CarriesSignature(uint16_t fileId) {
  return fileId != 0xC100 && fileId != 0xC101 && fileId != 0xC108 && fileId != 0xC109;
}

std::optional<FileSizeRule> SizeRuleOf(uint8_t cardType, uint16_t fileId) {
  for (const SizeRow& row : kSizes) {
    if (row.fileId != fileId) continue;
    const std::size_t size = cardType == kCardDriver     ? row.driver
                             : cardType == kCardWorkshop ? row.workshop
                                                         : 0;
    if (size == 0) return std::nullopt;
    return FileSizeRule{size, row.exact};
  }
  return std::nullopt;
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
