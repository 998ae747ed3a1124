// The catalogue of card files: one row per elementary file of each
// application of a tachograph card (DF Tachograph of the first generation,
// DF Tachograph_G2 of the second), in the order the system reads them.
// Each row says the file's identifier, its name, whether the card signs it,
// its place in a card download file, whether it belongs to version 2 of the
// second-generation application, and per card type whether the card holds
// it and how large it is: a fixed size, or a header and records of a size
// from the layouts of records/ times a count of EF_Application_Identification
// (with the largest count the card type allows). The download plans, the
// file sizes, the names of the raw files, the block order of card download
// files and the slots of the card snapshot are all derived from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/card_bytes.h"
#include "records/activity_area.h"
#include "records/application_identification.h"
#include "records/calibration.h"
#include "records/chip_identification.h"
#include "records/control_activity.h"
#include "records/current_usage.h"
#include "records/events_faults.h"
#include "records/field.h"
#include "records/g2_application_identification.h"
#include "records/g2_calibration.h"
#include "records/g2_operations.h"
#include "records/g2_places.h"
#include "records/g2_table.h"
#include "records/g2_vehicles.h"
#include "records/identification.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"

namespace velomir {

// The identifiers of the card's elementary files. The second-generation
// application gives the files it shares with the first the same
// identifiers; its certificate for card authentication is EF_Card_Certificate's.
namespace ef {
inline constexpr uint16_t ICC = 0x0002;
inline constexpr uint16_t IC = 0x0005;
inline constexpr uint16_t Application_Identification = 0x0501;
inline constexpr uint16_t Events_Data = 0x0502;
inline constexpr uint16_t Faults_Data = 0x0503;
inline constexpr uint16_t Driver_Activity_Data = 0x0504;
inline constexpr uint16_t Vehicle_Used = 0x0505;
inline constexpr uint16_t Places = 0x0506;
inline constexpr uint16_t Current_Usage = 0x0507;
inline constexpr uint16_t Control_Activity_Data = 0x0508;
inline constexpr uint16_t WorkShop_Card_Download = 0x0509;
inline constexpr uint16_t Calibration = 0x050A;
inline constexpr uint16_t Sensor_Installation_Data = 0x050B;
inline constexpr uint16_t Controller_Activity_Data = 0x050C;
inline constexpr uint16_t Company_Activity_Date = 0x050D;
inline constexpr uint16_t Driver_Card_Download = 0x050E;
inline constexpr uint16_t Identification = 0x0520;
inline constexpr uint16_t Driving_Licence_Info = 0x0521;
inline constexpr uint16_t Specific_Conditions = 0x0522;
inline constexpr uint16_t VehicleUnits_Used = 0x0523;
inline constexpr uint16_t GNSS_Places = 0x0524;
inline constexpr uint16_t Application_Identification_V2 = 0x0525;
inline constexpr uint16_t Places_Authentication = 0x0526;
inline constexpr uint16_t GNSS_Places_Authentication = 0x0527;
inline constexpr uint16_t Border_Crossings = 0x0528;
inline constexpr uint16_t Load_Unload_Operations = 0x0529;
inline constexpr uint16_t Load_Type_Entries = 0x0530;
inline constexpr uint16_t Calibration_Add_Data = 0x0531;
inline constexpr uint16_t Card_Certificate = 0xC100;  // gen2: card authentication
inline constexpr uint16_t Card_Sign_Certificate = 0xC101;
inline constexpr uint16_t CA_Certificate = 0xC108;
inline constexpr uint16_t Link_Certificate = 0xC109;
}  // namespace ef

// The application identifiers that SELECT names: DF Tachograph ("TACHO")
// and DF Tachograph_G2 ("SMRDT"). Certificates name their holder's
// application by the same bytes.
inline constexpr std::array<uint8_t, 6> kTachographAid = {0xFF, 0x54, 0x41, 0x43, 0x48, 0x4F};
inline constexpr std::array<uint8_t, 6> kTachographG2Aid = {0xFF, 0x53, 0x4D, 0x52, 0x44, 0x54};

// The subfolder of a card folder that holds the files of the
// second-generation application: "G2/EF_<name>.bin".
inline constexpr char kG2Folder[] = "G2";

// A first-generation certificate: 194 bytes. A second-generation one's
// length follows from its curve: 205 bytes on the 256-bit curves most cards
// use, up to 341 on the 521-bit one.
inline constexpr uint32_t kG1CertificateSize = 194;
inline constexpr uint32_t kG2CertificateSize = 205;
inline constexpr uint32_t kG2LargestCertificateSize = 341;

enum class Presence : uint8_t {
  kAbsent,        // not a file of the card type
  kDownloadOnly,  // in the card type's download files, but not read by the system
  kRead,
};

// A file on one card type: `header` bytes (a fixed file: its size) and,
// for a counted file, `recordSize` bytes for each unit of `count` of the
// application's EF_Application_Identification (or, `countInV2`, of its
// EF_Application_Identification_V2).
struct FileOnCard {
  Presence presence = Presence::kAbsent;
  bool counts = true;  // a read that leaves it unread fails
  uint32_t header = 0;
  uint32_t recordSize = 0;  // 0: a fixed file
  records::Field count{};
  bool countInV2 = false;
  uint32_t largestCount = 0;
  uint32_t largestFixed = 0;  // a fixed file of varying size: its largest (else its size)

  constexpr bool Read() const { return presence == Presence::kRead; }
  constexpr bool Fixed() const { return recordSize == 0; }
  // The most bytes the file's structure allows on the card type.
  constexpr uint32_t Largest() const {
    if (!Fixed()) return header + recordSize * largestCount;
    return largestFixed != 0 ? largestFixed : header;
  }
};

constexpr FileOnCard Fixed(std::size_t size) {
  return FileOnCard{.presence = Presence::kRead, .header = static_cast<uint32_t>(size)};
}

constexpr FileOnCard Counted(std::size_t header, std::size_t recordSize, records::Field count,
                             uint32_t largestCount) {
  return FileOnCard{.presence = Presence::kRead,
                    .header = static_cast<uint32_t>(header),
                    .recordSize = static_cast<uint32_t>(recordSize),
                    .count = count,
                    .largestCount = largestCount};
}

// Counted by EF_Application_Identification_V2.
constexpr FileOnCard CountedV2(std::size_t header, std::size_t recordSize, records::Field count,
                               uint32_t largestCount) {
  FileOnCard file = Counted(header, recordSize, count, largestCount);
  file.countInV2 = true;
  return file;
}

// A certificate of DF Tachograph_G2: read at the common size, at most the
// largest.
constexpr FileOnCard G2Certificate() {
  FileOnCard file = Fixed(kG2CertificateSize);
  file.largestFixed = kG2LargestCertificateSize;
  return file;
}

// Read, but a read without it is whole.
constexpr FileOnCard Free(FileOnCard file) {
  file.counts = false;
  return file;
}

constexpr FileOnCard DownloadOnly() { return FileOnCard{.presence = Presence::kDownloadOnly}; }

inline constexpr int kNoBlock = -1;

struct CatalogueFile {
  uint16_t id = 0;
  const char* name = "";  // "EF_<name>"; its raw file is "EF_<name>.bin"
  // The node text of the control and company cards' download trees when it
  // is not the name with blanks for its underscores.
  const char* title = nullptr;
  bool masterFile = false;  // under MF rather than the application's DF
  bool signs = true;        // hashed and signed by the card in a card download
  bool version2 = false;    // of version 2 of the second-generation application only
  int block = kNoBlock;     // its place in a card download file
  FileOnCard driver{}, workshop{}, control{}, company{};

  constexpr const FileOnCard& On(uint8_t cardType) const {
    switch (cardType) {
      case kCardDriver: return driver;
      case kCardWorkshop: return workshop;
      case kCardControl: return control;
      case kCardCompany: return company;
      default: return absent_;
    }
  }

 private:
  static constexpr FileOnCard absent_{};
};

namespace catalogue_detail {
namespace id = records::application_identification;
namespace g2 = records::g2_application_identification;
namespace v2 = records::g2_application_identification_v2;
namespace g2w = records::g2_workshop_application_identification;
using namespace records;

// A control card's holder has the layout of a workshop card's.
constexpr std::size_t kControlIdentificationSize = workshop_holder::kFileSize;
constexpr std::size_t kEventsPerTypeSize = kEventTypeBlocks * event_record::kSize;
constexpr std::size_t kFaultsPerTypeSize = kFaultTypeBlocks * event_record::kSize;
constexpr std::size_t kG2EventsPerTypeSize = kG2EventTypeBlocks * event_record::kSize;
constexpr std::size_t kG2FaultsPerTypeSize = kG2FaultTypeBlocks * event_record::kSize;

// DF Tachograph, in the order of the download plans (every card type reads
// its files as a subsequence of it).
// clang-format off
inline constexpr CatalogueFile kGen1Files[] = {
    {.id = ef::ICC, .name = "EF_ICC", .masterFile = true, .signs = false, .block = 0,
     .driver = Free(Fixed(icc::kSize)), .workshop = Free(Fixed(icc::kSize)),
     .control = Free(Fixed(icc::kSize)), .company = Free(Fixed(icc::kSize))},
    {.id = ef::IC, .name = "EF_IC", .masterFile = true, .signs = false, .block = 1,
     .driver = Free(Fixed(ic::kSize)), .workshop = Free(Fixed(ic::kSize)),
     .control = Free(Fixed(ic::kSize)), .company = Free(Fixed(ic::kSize))},
    {.id = ef::Application_Identification, .name = "EF_Application_Identification", .block = 2,
     .driver = Fixed(id::kDriverSize),
     .workshop = Fixed(id::kWorkshopSize),
     .control = Fixed(id::kControlSize),
     .company = Fixed(id::kCompanySize)},
    // Control and company cards: their holder data needs card
    // authentication, which the system does not perform.
    {.id = ef::Identification, .name = "EF_Identification", .block = 5,
     .driver = Fixed(driver_holder::kFileSize),
     .workshop = Fixed(workshop_holder::kFileSize),
     .control = Free(Fixed(kControlIdentificationSize)),
     .company = Free(Fixed(company_holder::kFileSize))},
    {.id = ef::Driving_Licence_Info, .name = "EF_Driving_Licence_Info", .block = 7,
     .driver = Fixed(driving_licence::kSize)},
    {.id = ef::Events_Data, .name = "EF_Events_Data", .block = 8,
     .driver = Counted(0, kEventsPerTypeSize,
                       id::noOfEventsPerType, 12),
     .workshop = Counted(0, kEventsPerTypeSize,
                         id::noOfEventsPerType, 3)},
    {.id = ef::Faults_Data, .name = "EF_Faults_Data", .block = 9,
     .driver = Counted(0, kFaultsPerTypeSize,
                       id::noOfFaultsPerType, 24),
     .workshop = Counted(0, kFaultsPerTypeSize,
                         id::noOfFaultsPerType, 6)},
    {.id = ef::Driver_Activity_Data, .name = "EF_Driver_Activity_Data", .block = 10,
     .driver = Counted(activity_file::kAreaStart, 1,
                       id::activityStructureLength, 13776),
     .workshop = Counted(activity_file::kAreaStart, 1,
                         id::activityStructureLength, 492)},
    {.id = ef::Vehicle_Used, .name = "EF_Vehicle_Used", .block = 11,
     .driver = Counted(vehicles_file::kHeadSize, vehicle_record::kSize,
                       id::noOfCardVehicleRecords, 200),
     .workshop = Counted(vehicles_file::kHeadSize, vehicle_record::kSize,
                         id::noOfCardVehicleRecords, 8)},
    {.id = ef::Places, .name = "EF_Places", .block = 12,
     .driver = Counted(places_file::kHeadSize, place_record::kSize,
                       id::noOfCardPlaceRecords, 112),
     .workshop = Counted(places_file::kHeadSize, place_record::kSize,
                         id::noOfCardPlaceRecords, 8)},
    {.id = ef::Current_Usage, .name = "EF_Current_Usage", .block = 13,
     .driver = Fixed(current_usage::kSize),
     .workshop = Fixed(current_usage::kSize)},
    {.id = ef::Control_Activity_Data, .name = "EF_Control_Activity_Data", .block = 14,
     .driver = Fixed(control_activity_record::kSize),
     .workshop = Fixed(control_activity_record::kSize)},
    {.id = ef::Specific_Conditions, .name = "EF_Specific_Conditions", .block = 15,
     .driver = Fixed(kDriverSpecificConditionRecords *
                     specific_condition_record::kSize),
     .workshop = Fixed(kWorkshopSpecificConditionRecords *
                       specific_condition_record::kSize)},
    {.id = ef::Controller_Activity_Data, .name = "EF_Controller_Activity_Data",
     .control = Counted(activity_log_file::kHeadSize,
                        control_activity_record::kSize,
                        id::noOfActivityRecords,
                        activity_log_file::kCapacity)},
    {.id = ef::Company_Activity_Date, .name = "EF_Company_Activity_Date",
     .title = "EF Company Activity Data",
     .company = Counted(activity_log_file::kHeadSize,
                        control_activity_record::kSize,
                        id::noOfActivityRecords,
                        activity_log_file::kCapacity)},
    {.id = ef::Card_Certificate, .name = "EF_Card_Certificate", .signs = false, .block = 3,
     .driver = Free(Fixed(kG1CertificateSize)), .workshop = Free(Fixed(kG1CertificateSize)),
     .control = Free(Fixed(kG1CertificateSize)), .company = Free(Fixed(kG1CertificateSize))},
    {.id = ef::CA_Certificate, .name = "EF_CA_Certificate", .signs = false, .block = 4,
     .driver = Free(Fixed(kG1CertificateSize)), .workshop = Free(Fixed(kG1CertificateSize)),
     .control = Free(Fixed(kG1CertificateSize)), .company = Free(Fixed(kG1CertificateSize))},
    {.id = ef::Driver_Card_Download, .name = "EF_Driver_Card_Download", .block = 6,
     .driver = Fixed(kDriverCardDownloadSize)},
    {.id = ef::WorkShop_Card_Download, .name = "EF_WorkShop_Card_Download", .block = 16,
     .workshop = Fixed(workshop_card_download::kSize)},
    {.id = ef::Calibration, .name = "EF_Calibration", .block = 17,
     .workshop = Counted(calibration_file::kHeadSize, calibration_record::kSize,
                         id::noOfCalibrationRecords, 255)},
    // Known by name only: a workshop card keeps its key, which it gives to
    // no one.
    {.id = ef::Sensor_Installation_Data, .name = "EF_Sensor_Installation_Data"},
};
// clang-format on

// DF Tachograph_G2, in the order of the driver card's plan: its
// identification files first, since their counts size the others, then its
// certificates (a card download holds them unsigned). A workshop card reads
// the files it has in the same order, each counted by its own
// identification (Annex IC, Appendix 2, TCS_160 to TCS_163); like the first
// application's, its EF_Sensor_Installation_Data is never read, nor is the
// EF_VU_Configuration of version 2, which only secure messaging reads.
// clang-format off
inline constexpr CatalogueFile kGen2Files[] = {
    {.id = ef::Application_Identification, .name = "EF_Application_Identification", .block = 0,
     .driver = Fixed(g2::kDriverSize), .workshop = Fixed(g2w::kSize)},
    {.id = ef::Application_Identification_V2, .name = "EF_Application_Identification_V2",
     .version2 = true, .block = 1,
     .driver = Fixed(v2::kSize), .workshop = Fixed(v2::kSize)},
    {.id = ef::Card_Certificate, .name = "EF_Card_MA_Certificate", .signs = false, .block = 2,
     .driver = G2Certificate(), .workshop = G2Certificate()},
    {.id = ef::Card_Sign_Certificate, .name = "EF_Card_Sign_Certificate", .signs = false,
     .block = 3, .driver = G2Certificate(), .workshop = G2Certificate()},
    {.id = ef::CA_Certificate, .name = "EF_CA_Certificate", .signs = false, .block = 4,
     .driver = G2Certificate(), .workshop = G2Certificate()},
    {.id = ef::Link_Certificate, .name = "EF_Link_Certificate", .signs = false, .block = 5,
     .driver = G2Certificate(), .workshop = G2Certificate()},
    {.id = ef::Identification, .name = "EF_Identification", .block = 6,
     .driver = Fixed(driver_holder::kFileSize), .workshop = Fixed(workshop_holder::kFileSize)},
    {.id = ef::Driving_Licence_Info, .name = "EF_Driving_Licence_Info", .block = 8,
     .driver = Fixed(driving_licence::kSize)},
    {.id = ef::Events_Data, .name = "EF_Events_Data", .block = 9,
     .driver = Counted(0, kG2EventsPerTypeSize,
                       g2::noOfEventsPerType, 12),
     .workshop = Counted(0, kG2EventsPerTypeSize,
                         g2w::noOfEventsPerType, 3)},
    {.id = ef::Faults_Data, .name = "EF_Faults_Data", .block = 10,
     .driver = Counted(0, kG2FaultsPerTypeSize,
                       g2::noOfFaultsPerType, 24),
     .workshop = Counted(0, kG2FaultsPerTypeSize,
                         g2w::noOfFaultsPerType, 6)},
    {.id = ef::Driver_Activity_Data, .name = "EF_Driver_Activity_Data", .block = 11,
     .driver = Counted(activity_file::kAreaStart, 1,
                       g2::activityStructureLength, 13776),
     .workshop = Counted(activity_file::kAreaStart, 1,
                         g2w::activityStructureLength, 492)},
    {.id = ef::Vehicle_Used, .name = "EF_Vehicle_Used", .block = 12,
     .driver = Counted(g2_table::kHeadSize, g2_vehicle_record::kSize,
                       g2::noOfCardVehicleRecords, 200),
     .workshop = Counted(g2_table::kHeadSize, g2_vehicle_record::kSize,
                         g2w::noOfCardVehicleRecords, 8)},
    {.id = ef::Places, .name = "EF_Places", .block = 13,
     .driver = Counted(g2_table::kHeadSize, g2_place_record::kSize,
                       g2::noOfCardPlaceRecords, 112),
     .workshop = Counted(g2_table::kHeadSize, g2_place_record::kSize,
                         g2w::noOfCardPlaceRecords, 8)},
    {.id = ef::Current_Usage, .name = "EF_Current_Usage", .block = 14,
     .driver = Fixed(current_usage::kSize), .workshop = Fixed(current_usage::kSize)},
    {.id = ef::Control_Activity_Data, .name = "EF_Control_Activity_Data", .block = 15,
     .driver = Fixed(control_activity_record::kSize),
     .workshop = Fixed(control_activity_record::kSize)},
    {.id = ef::Specific_Conditions, .name = "EF_Specific_Conditions", .block = 16,
     .driver = Counted(g2_table::kHeadSize, specific_condition_record::kSize,
                       g2::noOfSpecificConditionRecords, 112),
     .workshop = Counted(g2_table::kHeadSize, specific_condition_record::kSize,
                         g2w::noOfSpecificConditionRecords, 4)},
    {.id = ef::Driver_Card_Download, .name = "EF_Driver_Card_Download", .block = 7,
     .driver = Fixed(kDriverCardDownloadSize)},
    {.id = ef::WorkShop_Card_Download, .name = "EF_WorkShop_Card_Download", .block = 17,
     .workshop = Fixed(workshop_card_download::kSize)},
    {.id = ef::Calibration, .name = "EF_Calibration", .block = 18,
     .workshop = Counted(g2_calibration_file::kHeadSize, g2_calibration_record::kSize,
                         g2w::noOfCalibrationRecords, 255)},
    {.id = ef::VehicleUnits_Used, .name = "EF_VehicleUnits_Used", .block = 19,
     .driver = Counted(g2_table::kHeadSize, vehicle_unit_record::kSize,
                       g2::noOfCardVehicleUnitRecords, 200),
     .workshop = Counted(g2_table::kHeadSize, vehicle_unit_record::kSize,
                         g2w::noOfCardVehicleUnitRecords, 8)},
    {.id = ef::GNSS_Places, .name = "EF_GNSS_Places", .block = 20,
     .driver = Counted(g2_table::kHeadSize,
                       gnss_accumulated_driving_record::kSize,
                       g2::noOfGNSSADRecords, 336),
     .workshop = Counted(g2_table::kHeadSize,
                         gnss_accumulated_driving_record::kSize,
                         g2w::noOfGNSSADRecords, 24)},
    {.id = ef::Places_Authentication, .name = "EF_Places_Authentication", .version2 = true,
     .block = 21,
     .driver = Counted(g2_table::kHeadSize, auth_status_record::kSize,
                       g2::noOfCardPlaceRecords, 112),
     .workshop = Counted(g2_table::kHeadSize, auth_status_record::kSize,
                         g2w::noOfCardPlaceRecords, 8)},
    {.id = ef::GNSS_Places_Authentication, .name = "EF_GNSS_Places_Authentication",
     .version2 = true, .block = 22,
     .driver = Counted(g2_table::kHeadSize, auth_status_record::kSize,
                       g2::noOfGNSSADRecords, 336),
     .workshop = Counted(g2_table::kHeadSize, auth_status_record::kSize,
                         g2w::noOfGNSSADRecords, 24)},
    {.id = ef::Border_Crossings, .name = "EF_Border_Crossings", .version2 = true, .block = 23,
     .driver = CountedV2(g2_table::kHeadSize, border_crossing_record::kSize,
                         v2::noOfBorderCrossingRecords, 1120),
     .workshop = CountedV2(g2_table::kHeadSize, border_crossing_record::kSize,
                           v2::noOfBorderCrossingRecords, 4)},
    {.id = ef::Load_Unload_Operations, .name = "EF_Load_Unload_Operations", .version2 = true,
     .block = 24,
     .driver = CountedV2(g2_table::kHeadSize, load_unload_record::kSize,
                         v2::noOfLoadUnloadRecords, 1624),
     .workshop = CountedV2(g2_table::kHeadSize, load_unload_record::kSize,
                           v2::noOfLoadUnloadRecords, 8)},
    {.id = ef::Load_Type_Entries, .name = "EF_Load_Type_Entries", .version2 = true, .block = 25,
     .driver = CountedV2(g2_table::kHeadSize, load_type_entry_record::kSize,
                         v2::noOfLoadTypeEntryRecords, 336),
     .workshop = CountedV2(g2_table::kHeadSize, load_type_entry_record::kSize,
                           v2::noOfLoadTypeEntryRecords, 4)},
    {.id = ef::Calibration_Add_Data, .name = "EF_Calibration_Add_Data", .version2 = true,
     .block = 26,
     .workshop = Counted(g2_table::kHeadSize, calibration_add_data_record::kSize,
                         g2w::noOfCalibrationRecords, 255)},
};
// clang-format on

}  // namespace catalogue_detail

using catalogue_detail::kGen1Files;
using catalogue_detail::kGen2Files;

using CardFiles = std::span<const CatalogueFile>;

// The row of a file of the application; null for an unknown identifier.
constexpr const CatalogueFile* FindCardFile(CardFiles files, uint16_t fileId) {
  for (const CatalogueFile& file : files) {
    if (file.id == fileId) return &file;
  }
  return nullptr;
}

// The slot size of a file on a card type: its largest size there (zero
// when the card type has no such file or does not read it).
constexpr std::size_t SlotSize(CardFiles files, uint8_t cardType, uint16_t fileId) {
  const CatalogueFile* file = FindCardFile(files, fileId);
  return file && file->On(cardType).Read() ? file->On(cardType).Largest() : 0;
}

// The slot size of a file kept once for every card type that reads it.
constexpr std::size_t SharedSlotSize(uint16_t fileId) {
  std::size_t size = 0;
  for (uint8_t type = kCardDriver; type <= kCardCompany; ++type) {
    const std::size_t on = SlotSize(kGen1Files, type, fileId);
    size = on > size ? on : size;
  }
  return size;
}

// Whether a card download file of the type holds the file.
constexpr bool InDownload(const CatalogueFile& file, uint8_t cardType) {
  return file.block != kNoBlock && file.On(cardType).presence != Presence::kAbsent;
}

// The names of the raw files: "EF_Events_Data.bin"; "0" for an identifier
// the system does not know. A first-generation name, or that of a data file
// of the second generation (a block of a download is named by it).
std::string FileNameOf(uint16_t fileId);
// The name of a file of DF Tachograph_G2 inside its subfolder; its
// certificates have names of their own.
std::string G2BaseNameOf(uint16_t fileId);
// The same inside the card folder: "G2/EF_<name>.bin".
std::string G2FileNameOf(uint16_t fileId);

// The node text of a file in the download trees of control and company
// cards: "EF Application Identification".
std::string TitleOf(const CatalogueFile& file);

}  // namespace velomir
