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

const DownloadedFile* CardDownload::Find(uint16_t fileId) const {
  for (const DownloadedFile& file : files) {
    if (file.fileId == fileId) return &file;
  }
  return nullptr;
}

void CardDownload::Put(DownloadedFile file) {
  const std::span<const uint16_t> order = BlockOrderOf(cardType);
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

}  // namespace velomir
