// The sizes of the second-generation application's files, from its two
// identification files, before they are read.
#include <gtest/gtest.h>

#include <optional>

#include "card/file_sizes.h"
#include "sim/g2_card_builders.h"
#include "sim/sample_cards.h"

namespace velomir {
namespace {

TEST(G2FileSizes, FixedAndCountedFiles) {
  sim::G2ApplicationCounts counts;
  counts.eventsPerType = 6;
  counts.placeRecords = 100;
  counts.gnssRecords = 337;  // one more than the structure holds
  const sim::FileBytes application = sim::G2ApplicationIdentification(counts);
  const sim::FileBytes version2 = sim::G2ApplicationIdentificationV2({10, 1624, 0, 3072});
  const struct {
    uint16_t fileId;
    std::optional<FileSize> size;
  } cases[] = {
      {0x0501, FileSize{17, 17}},       {0x0525, FileSize{10, 10}},
      {0x0520, FileSize{143, 143}},     {0x050E, FileSize{4, 4}},
      {0x0502, FileSize{1584, 3168}},   {0x0503, FileSize{1152, 1152}},
      {0x0504, FileSize{13780, 13780}}, {0x0505, FileSize{9602, 9602}},
      {0x0506, FileSize{2102, 2354}},   {0x0526, FileSize{502, 562}},
      {0x0524, std::nullopt},           {0x0527, std::nullopt},
      {0x0523, FileSize{2002, 2002}},   {0x0522, FileSize{562, 562}},
      {0x0528, FileSize{172, 19042}},   {0x0529, FileSize{32482, 32482}},
      {0x0530, FileSize{2, 1682}},      {0x050A, std::nullopt},
      {0xC101, FileSize{205, 341}},     {0x050B, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<FileSize> size = G2FileSizeOf(kCardDriver, c.fileId, application, version2);
    ASSERT_EQ(size.has_value(), c.size.has_value()) << std::hex << c.fileId;
    if (!size) continue;
    EXPECT_EQ(size->expected, c.size->expected) << std::hex << c.fileId;
    EXPECT_EQ(size->largest, c.size->largest) << std::hex << c.fileId;
  }
  // Without the identification (or cut inside the count) the size is
  // found by reading.
  EXPECT_EQ(G2FileSizeOf(kCardDriver, 0x0505, {}, version2), std::nullopt);
  EXPECT_EQ(G2FileSizeOf(kCardDriver, 0x0505, std::span(application).first(8), version2),
            std::nullopt);
  EXPECT_EQ(G2FileSizeOf(kCardDriver, 0x0528, application, {}), std::nullopt);
}

// A workshop card's files by its own identification (19 bytes, its counts
// after the calibrations'), at most the structure of TCS_163; the driver
// card's files it has not are no files of it.
TEST(G2FileSizes, WorkshopCardFiles) {
  const sim::CardImage card = sim::SampleWorkshopG2Card();
  const sim::FileBytes& application = card.g2Files.at(0x0501).bytes;
  const sim::FileBytes& version2 = card.g2Files.at(0x0525).bytes;
  const struct {
    uint16_t fileId;
    std::optional<FileSize> size;
  } cases[] = {
      {0x0501, FileSize{19, 19}},       {0x0525, FileSize{10, 10}},
      {0x0520, FileSize{211, 211}},     {0x0502, FileSize{792, 792}},
      {0x0503, FileSize{288, 288}},     {0x0504, FileSize{496, 496}},
      {0x0505, FileSize{386, 386}},     {0x0506, FileSize{170, 170}},
      {0x0522, FileSize{22, 22}},       {0x0523, FileSize{82, 82}},
      {0x0524, FileSize{434, 434}},     {0x0527, FileSize{122, 122}},
      {0x0528, FileSize{70, 70}},       {0x0529, FileSize{162, 162}},
      {0x0530, FileSize{22, 22}},       {0x0509, FileSize{2, 2}},
      {0x050A, FileSize{45394, 45394}}, {0x0531, FileSize{6887, 6887}},
      {0x050E, std::nullopt},           {0x0521, std::nullopt},
      {0x050B, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<FileSize> size =
        G2FileSizeOf(kCardWorkshop, c.fileId, application, version2);
    ASSERT_EQ(size.has_value(), c.size.has_value()) << std::hex << c.fileId;
    if (!size) continue;
    EXPECT_EQ(size->expected, c.size->expected) << std::hex << c.fileId;
    EXPECT_EQ(size->largest, c.size->largest) << std::hex << c.fileId;
    EXPECT_EQ(size->expected, card.g2Files.at(c.fileId).bytes.size()) << std::hex << c.fileId;
  }
}

}  // namespace
}  // namespace velomir
