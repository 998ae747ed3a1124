// The sizes of the first-generation files of each card type, from its
// EF_Application_Identification, before they are read.
#include "card/file_sizes.h"

#include <gtest/gtest.h>

#include <optional>

#include "sim/card_builders.h"

namespace velomir {
namespace {

TEST(FileSizes, FixedAndCountedFilesPerCardType) {
  sim::ApplicationCounts counts;
  counts.eventsPerType = 12;
  counts.faultsPerType = 25;  // one more than the structure holds
  // The driver's 0x0504 below expects 5548, four more than this length.
  counts.activityStructureLength = 5544;
  counts.vehicleRecords = 84;
  counts.placeRecords = 112;
  // The workshop identification below reuses this counts object with some fields changed, so its
  // fault and activity counts are the ones set here.
  const sim::FileBytes driver = sim::DriverApplicationIdentification(counts);
  counts.cardType = kCardWorkshop;
  counts.eventsPerType = 3;
  counts.vehicleRecords = 4;
  counts.calibrationRecords = 88;
  const sim::FileBytes workshop = sim::WorkshopApplicationIdentification(counts);
  const sim::FileBytes control = {kCardControl, 0x01, 0x00, 0x02, 0x08};  // 520 records
  // application is null where the card type alone fixes the size. size is nullopt where the file
  // has no size for that card type, or its count is out of range.
  const struct {
    uint8_t cardType;
    uint16_t fileId;
    const sim::FileBytes* application;
    std::optional<FileSize> size;
  } cases[] = {
      {kCardDriver, 0x0002, nullptr, FileSize{25, 25}},
      {kCardCompany, 0xC108, nullptr, FileSize{194, 194}},
      {kCardDriver, 0x0501, nullptr, FileSize{10, 10}},
      {kCardWorkshop, 0x0501, nullptr, FileSize{11, 11}},
      {kCardControl, 0x0520, nullptr, FileSize{211, 211}},
      {kCardCompany, 0x0520, nullptr, FileSize{139, 139}},
      {kCardDriver, 0x0522, nullptr, FileSize{280, 280}},
      {kCardWorkshop, 0x0522, nullptr, FileSize{10, 10}},
      {kCardDriver, 0x0502, &driver, FileSize{1728, 1728}},
      {kCardDriver, 0x0503, &driver, std::nullopt},
      {kCardDriver, 0x0504, &driver, FileSize{5548, 13780}},
      {kCardDriver, 0x0505, &driver, FileSize{2606, 6202}},
      {kCardDriver, 0x0506, &driver, FileSize{1121, 1121}},
      {kCardWorkshop, 0x0502, &workshop, FileSize{432, 432}},
      {kCardWorkshop, 0x0505, &workshop, FileSize{126, 250}},
      {kCardWorkshop, 0x050A, &workshop, FileSize{9243, 26778}},
      {kCardControl, 0x050C, &control, FileSize{23922, 23922}},
      // Not a file of the card type, not a known file, not a card type.
      {kCardWorkshop, 0x0521, nullptr, std::nullopt},
      {kCardControl, 0x0507, nullptr, std::nullopt},
      {kCardWorkshop, 0x050B, nullptr, std::nullopt},
      {kCardNone, 0x0002, nullptr, std::nullopt},
      {5, 0x0002, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // A null application becomes an empty span, the form FileSizeOf gets for files whose size
    // needs no counts.
    const std::span<const uint8_t> application =
        c.application ? std::span<const uint8_t>(*c.application) : std::span<const uint8_t>();
    const std::optional<FileSize> size = FileSizeOf(c.cardType, c.fileId, application);
    // ASSERT, so a presence mismatch stops before the optional is dereferenced.
    ASSERT_EQ(size.has_value(), c.size.has_value()) << int{c.cardType} << std::hex << c.fileId;
    if (!size) continue;
    EXPECT_EQ(size->expected, c.size->expected) << int{c.cardType} << std::hex << c.fileId;
    EXPECT_EQ(size->largest, c.size->largest) << int{c.cardType} << std::hex << c.fileId;
  }
  // An identification cut inside the count gives no size.
  EXPECT_EQ(FileSizeOf(kCardDriver, 0x0505, std::span(driver).first(8)), std::nullopt);
}

}  // namespace
}  // namespace velomir
