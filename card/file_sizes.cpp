#include "card/file_sizes.h"

#include "model/card_snapshot.h"
#include "records/application_identification.h"
#include "records/g2_application_identification.h"

namespace velomir {

namespace {

constexpr uint8_t kEveryType = 0;

struct FixedFile {
  uint8_t cardType;  // kEveryType: the same on every card type
  uint16_t fileId;
  uint32_t size;
};

constexpr FixedFile kFixedFiles[] = {
    {kEveryType, 0x0002, 25},  // EF_ICC
    {kEveryType, 0x0005, 8},   // EF_IC
    {kEveryType, 0xC100, 194},
    {kEveryType, 0xC108, 194},
    {kCardDriver, 0x0501, 10},
    {kCardWorkshop, 0x0501, 11},
    {kCardControl, 0x0501, 5},
    {kCardCompany, 0x0501, 5},
    {kCardDriver, 0x0520, 143},
    {kCardWorkshop, 0x0520, 211},
    {kCardControl, 0x0520, 211},
    {kCardCompany, 0x0520, 139},
    {kCardDriver, 0x0521, 53},
    {kCardDriver, 0x0507, 19},
    {kCardWorkshop, 0x0507, 19},
    {kCardDriver, 0x0508, 46},
    {kCardWorkshop, 0x0508, 46},
    {kCardDriver, 0x0522, 280},  // 56 specific conditions of 5 bytes
    {kCardWorkshop, 0x0522, 10},
    {kCardDriver, 0x050E, 4},
    {kCardWorkshop, 0x0509, 2},
};

// A file of `header` bytes and `perCount` bytes for each unit of a count
// of EF_Application_Identification.
struct CountedFile {
  uint8_t cardType;
  uint16_t fileId;
  uint32_t header;
  uint32_t perCount;
  records::Field count;
  uint32_t largestCount;
};

namespace id = records::application_identification;

constexpr CountedFile kCountedFiles[] = {
    // 6 event types of 24-byte records.
    {kCardDriver, 0x0502, 0, 6 * 24, id::noOfEventsPerType, 12},
    {kCardWorkshop, 0x0502, 0, 6 * 24, id::noOfEventsPerType, 3},
    // 2 fault types.
    {kCardDriver, 0x0503, 0, 2 * 24, id::noOfFaultsPerType, 24},
    {kCardWorkshop, 0x0503, 0, 2 * 24, id::noOfFaultsPerType, 6},
    // The area behind the two pointers.
    {kCardDriver, 0x0504, 4, 1, id::activityStructureLength, 13776},
    {kCardWorkshop, 0x0504, 4, 1, id::activityStructureLength, 492},
    // 31-byte records behind the newest-record pointer.
    {kCardDriver, 0x0505, 2, 31, id::noOfCardVehicleRecords, 200},
    {kCardWorkshop, 0x0505, 2, 31, id::noOfCardVehicleRecords, 8},
    // 10-byte records behind the one-byte pointer.
    {kCardDriver, 0x0506, 1, 10, id::noOfCardPlaceRecords, 112},
    {kCardWorkshop, 0x0506, 1, 10, id::noOfCardPlaceRecords, 8},
    // 105-byte records behind the total and the pointer.
    {kCardWorkshop, 0x050A, 3, 105, id::noOfCalibrationRecords, 255},
    // 46-byte records behind the newest-record pointer.
    {kCardControl, 0x050C, 2, 46, id::noOfActivityRecords, 520},
    {kCardCompany, 0x050D, 2, 46, id::noOfActivityRecords, 520},
};

std::optional<uint32_t> CountOf(const CountedFile& file, std::span<const uint8_t> application) {
  if (application.size() < file.count.End()) return std::nullopt;
  return file.count.width == 1 ? records::Read8(application, file.count)
                               : records::Read16(application, file.count);
}

// The files of the second-generation application of a driver card.
struct G2FixedFile {
  uint16_t fileId;
  uint32_t size;
  uint32_t largest = size;
};

// A certificate's length follows from its curve: 205 bytes on the 256-bit
// curves most cards use, up to 341 on the 521-bit one.
constexpr uint32_t kG2CertificateSize = 205;
constexpr uint32_t kG2LargestCertificateSize = 341;

constexpr G2FixedFile kG2FixedFiles[] = {
    {0x0501, 17},
    {0x0520, 143},
    {0x0521, 53},
    {0x0507, 19},
    {0x0508, 46},
    {0x050E, 4},
    {0x0525, 10},
    {0xC100, kG2CertificateSize, kG2LargestCertificateSize},
    {0xC101, kG2CertificateSize, kG2LargestCertificateSize},
    {0xC108, kG2CertificateSize, kG2LargestCertificateSize},
    {0xC109, kG2CertificateSize, kG2LargestCertificateSize},
};

// Which identification file holds the count of a counted file.
enum class CountSource { Application, ApplicationV2 };

struct G2CountedFile {
  uint16_t fileId;
  uint32_t header;
  uint32_t perCount;
  CountSource source;
  records::Field count;
  uint32_t largestCount;
};

namespace g2 = records::g2_application_identification;
namespace v2 = records::g2_application_identification_v2;

constexpr G2CountedFile kG2CountedFiles[] = {
    // 11 event types and 2 fault types of 24-byte records.
    {0x0502, 0, 11 * 24, CountSource::Application, g2::noOfEventsPerType, 12},
    {0x0503, 0, 2 * 24, CountSource::Application, g2::noOfFaultsPerType, 24},
    {0x0504, 4, 1, CountSource::Application, g2::activityStructureLength, 13776},
    // The tables behind a two-byte newest-record index.
    {0x0505, 2, 48, CountSource::Application, g2::noOfCardVehicleRecords, 200},
    {0x0506, 2, 21, CountSource::Application, g2::noOfCardPlaceRecords, 112},
    {0x0522, 2, 5, CountSource::Application, g2::noOfSpecificConditionRecords, 112},
    {0x0523, 2, 10, CountSource::Application, g2::noOfCardVehicleUnitRecords, 200},
    {0x0524, 2, 18, CountSource::Application, g2::noOfGNSSADRecords, 336},
    {0x0526, 2, 5, CountSource::Application, g2::noOfCardPlaceRecords, 112},
    {0x0527, 2, 5, CountSource::Application, g2::noOfGNSSADRecords, 336},
    {0x0528, 2, 17, CountSource::ApplicationV2, v2::noOfBorderCrossingRecords, 1120},
    {0x0529, 2, 20, CountSource::ApplicationV2, v2::noOfLoadUnloadRecords, 1624},
    {0x0530, 2, 5, CountSource::ApplicationV2, v2::noOfLoadTypeEntryRecords, 336},
};

std::optional<uint32_t> CountIn(records::Field count, std::span<const uint8_t> file) {
  if (file.size() < count.End()) return std::nullopt;
  return count.width == 1 ? records::Read8(file, count) : records::Read16(file, count);
}

}  // namespace

std::optional<FileSize> G2FileSizeOf(uint16_t fileId,
                                     std::span<const uint8_t> applicationIdentification,
                                     std::span<const uint8_t> applicationIdentificationV2) {
  for (const G2FixedFile& file : kG2FixedFiles) {
    if (file.fileId == fileId) return FileSize{file.size, file.largest};
  }
  for (const G2CountedFile& file : kG2CountedFiles) {
    if (file.fileId != fileId) continue;
    const std::optional<uint32_t> count =
        CountIn(file.count, file.source == CountSource::Application ? applicationIdentification
                                                                    : applicationIdentificationV2);
    if (!count || *count > file.largestCount) return std::nullopt;
    return FileSize{file.header + file.perCount * *count,
                    file.header + file.perCount * file.largestCount};
  }
  return std::nullopt;
}

std::optional<FileSize> FileSizeOf(uint8_t cardType, uint16_t fileId,
                                   std::span<const uint8_t> applicationIdentification) {
  if (cardType < kCardDriver || cardType > kCardCompany) return std::nullopt;
  for (const FixedFile& file : kFixedFiles) {
    if (file.fileId == fileId && (file.cardType == kEveryType || file.cardType == cardType)) {
      return FileSize{file.size, file.size};
    }
  }
  for (const CountedFile& file : kCountedFiles) {
    if (file.fileId != fileId || file.cardType != cardType) continue;
    const std::optional<uint32_t> count = CountOf(file, applicationIdentification);
    // Beyond the largest count the card's structure is not the one known
    // here: its size is found by reading.
    if (!count || *count > file.largestCount) return std::nullopt;
    return FileSize{file.header + file.perCount * *count,
                    file.header + file.perCount * file.largestCount};
  }
  return std::nullopt;
}

}  // namespace velomir
