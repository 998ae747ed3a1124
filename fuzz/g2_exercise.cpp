/*
 * Runs the second-generation record decoders and the G2 view on fuzz input, and builds seed inputs
 * from a card image. FuzzG2Records reads a mode byte. An even mode decodes one file with one
 * layout and a count from the input, then checks table sizes and text. An odd mode fills the
 * driver card's G2 slots of the process card data through CardFilledFrom and checks every grid
 * that ShowG2Records fills. G2Seeds writes inputs of both shapes from an image's files, so
 * kLayoutFiles must follow DecodeLayout's case order.
 */
#include "fuzz/g2_exercise.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/card_exercise.h"
#include "fuzz/card_slots.h"
#include "model/encodings.h"
#include "records/card_files.h"
#include "records/g2_application_identification.h"
#include "records/g2_operations.h"
#include "records/g2_places.h"
#include "records/g2_vehicles.h"
#include "views/g2_view.h"

namespace velomir::fuzz {

namespace {

using namespace records;

// An abort makes the fuzzer report the input as a crash.
void Require(bool condition) {
  if (!condition) std::abort();
}

// A table holds no more records than its file has room for behind the head.
template <typename Record>
void CheckTable(const G2Table<Record>& table, std::size_t fileSize, std::size_t recordSize) {
  // A file no longer than the head has room for nothing. A file of kHeadSize plus two and a half
  // records' bytes has room for 2.
  const std::size_t room =
      fileSize > g2_table::kHeadSize ? (fileSize - g2_table::kHeadSize) / recordSize : 0;
  Require(table.records.size() <= room);
}

// Checks the field against its fixed width, then checks that its decoded text is UTF-8.
void CheckText(Bytes field, std::size_t width) {
  Require(field.size() <= width);
  Require(ValidUtf8(FixedText(field)));
}

void DecodeLayout(uint8_t layout, int count, Bytes file) {
  // The modulo lets every layout byte name a case: 12 names case 0 and 13 names case 1. Cases 0 to
  // 10 are named, so the default runs only for 11.
  switch (layout % kG2Layouts) {
    // This case only decodes, so the input is checked for nothing but running through without a
    // crash.
    case 0: DecodeG2ApplicationIdentification(file).IsVersion2(); break;
    case 1: DecodeG2ApplicationIdentificationV2(file); break;
    case 2: {
      const auto t = ReadG2VehiclesUsed(file, count);
      CheckTable(t, file.size(), g2_vehicle_record::kSize);
      // A vehicle identification number is at most 17 bytes wide.
      for (const auto& r : t.records) CheckText(r.vehicleIdentificationNumber, 17);
      break;
    }
    case 3: {
      const auto t = ReadG2Places(file, count);
      CheckTable(t, file.size(), g2_place_record::kSize);
      for (const auto& r : t.records) {
        LatitudeText(r.entryGNSSPlaceRecord.geoCoordinates);
        Require(ValidUtf8(LongitudeText(r.entryGNSSPlaceRecord.geoCoordinates)));
      }
      break;
    }
    case 4: {
      const auto t = ReadVehicleUnitsUsed(file, count);
      CheckTable(t, file.size(), vehicle_unit_record::kSize);
      // A software version is at most 4 bytes wide.
      for (const auto& r : t.records) CheckText(r.vuSoftwareVersion, 4);
      break;
    }
    case 5:
      CheckTable(ReadGNSSAccumulatedDriving(file, count), file.size(),
                 gnss_accumulated_driving_record::kSize);
      break;
    case 6:
    case 7:
      // Layouts 6 and 7 share one reader, since their files hold the same authentication status
      // records.
      CheckTable(ReadAuthStatuses(file, count), file.size(), auth_status_record::kSize);
      break;
    case 8:
      CheckTable(ReadBorderCrossings(file, count), file.size(), border_crossing_record::kSize);
      break;
    case 9:
      CheckTable(ReadLoadUnloadOperations(file, count), file.size(), load_unload_record::kSize);
      break;
    case 10:
      CheckTable(ReadLoadTypeEntries(file, count), file.size(), load_type_entry_record::kSize);
      break;
    default:
      CheckTable(ReadG2SpecificConditions(file, count), file.size(),
                 specific_condition_record::kSize);
      break;
  }
}

// The file of each layout on a card image, in layout order.
constexpr uint16_t kLayoutFiles[kG2Layouts] = {ef::Application_Identification,
                                               ef::Application_Identification_V2,
                                               ef::Vehicle_Used,
                                               ef::Places,
                                               ef::VehicleUnits_Used,
                                               ef::GNSS_Places,
                                               ef::Places_Authentication,
                                               ef::GNSS_Places_Authentication,
                                               ef::Border_Crossings,
                                               ef::Load_Unload_Operations,
                                               ef::Load_Type_Entries,
                                               ef::Specific_Conditions};
// The gen2 files in the order the input fills their slots: the
// identification files with the counts first.
constexpr uint16_t kSlotFiles[] = {ef::Application_Identification,
                                   ef::Application_Identification_V2,
                                   ef::Vehicle_Used,
                                   ef::Places,
                                   ef::VehicleUnits_Used,
                                   ef::GNSS_Places,
                                   ef::Places_Authentication,
                                   ef::GNSS_Places_Authentication,
                                   ef::Border_Crossings,
                                   ef::Load_Unload_Operations,
                                   ef::Load_Type_Entries,
                                   ef::Events_Data,
                                   ef::Faults_Data,
                                   ef::Driver_Activity_Data,
                                   ef::Specific_Conditions,
                                   ef::Identification,
                                   ef::Driving_Licence_Info,
                                   ef::Current_Usage,
                                   ef::Control_Activity_Data,
                                   ef::Driver_Card_Download};

// The driver card's slots of those files.
std::vector<SlotOfFile> G2SlotsInOrder(CardSnapshot& snapshot) {
  std::vector<SlotOfFile> slots;
  for (const uint16_t fileId : kSlotFiles) {
    // Every file of kSlotFiles is listed in that order, whatever the size of its slot.
    slots.push_back({fileId, G2SlotOf(snapshot, fileId, kCardDriver)});
  }
  return slots;
}

void CheckGrid(const Grid& grid) {
  Require(grid.RowCount() >= 1);
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) Require(ValidUtf8(grid.Cell(col, row)));
  }
}

}  // namespace

void FuzzG2Records(const uint8_t* input, std::size_t size) {
  // An empty input does nothing.
  if (size < 1) return;
  const std::span<const uint8_t> rest(input + 1, size - 1);
  if (input[0] % 2 == 0) {
    if (rest.size() < 3) return;
    // The count is big-endian: rest[1] = 0x01 and rest[2] = 0x2C give 300. The file's bytes start
    // at rest[3].
    const int count = rest[1] << 8 | rest[2];
    DecodeLayout(rest[0], count, rest.subspan(3));
    return;
  }
  // Computed once per process. The slots point into the snapshot of the process card data, which
  // lives as long as the process, so they outlive every later CardFilledFrom call as that call
  // requires.
  static const auto* const slots =
      new std::vector<SlotOfFile>(G2SlotsInOrder(ProcessCardData().snapshot));
  // CardFilledFrom first zeroes what the previous input filled, so each input starts from zero
  // slots.
  CardData& data = CardFilledFrom(*slots, rest);
  // Set after the fill, because CardFilledFrom clears the counts.
  data.counts.cardType = kCardDriver;
  Screen screen = NewScreen();
  ShowG2Records(screen, data);
  const G2Screen& g2 = screen.g2;
  for (const Grid* grid :
       {&g2.Vehicles, &g2.VehicleUnits, &g2.Positions, &g2.BorderCrossings, &g2.LoadUnload,
        &g2.LoadTypes, &g2.Events, &g2.Faults, &g2.Conditions, &g2.Identification, &g2.Licence,
        &g2.CurrentUsage, &g2.Control, &g2.CardDownload}) {
    CheckGrid(*grid);
  }
  // The change grid of each activity day is checked as well.
  for (const G2ActivityDay& day : g2.ActivityDays) CheckGrid(day.changes);
}

std::vector<std::vector<uint8_t>> G2Seeds(const sim::CardImage& image) {
  std::vector<std::vector<uint8_t>> seeds;
  const auto counts =
      DecodeG2ApplicationIdentification(image.g2Files.at(ef::Application_Identification).bytes);
  const auto v2 = DecodeG2ApplicationIdentificationV2(
      image.g2Files.at(ef::Application_Identification_V2).bytes);
  // The identification layouts 0 and 1 take no count. Places and places authentication both use
  // the place record count, and GNSS places and their authentication both use the GNSS accumulated
  // driving count.
  const uint16_t layoutCounts[kG2Layouts] = {0,
                                             0,
                                             counts.noOfCardVehicleRecords,
                                             counts.noOfCardPlaceRecords,
                                             counts.noOfCardVehicleUnitRecords,
                                             counts.noOfGNSSADRecords,
                                             counts.noOfCardPlaceRecords,
                                             counts.noOfGNSSADRecords,
                                             v2.noOfBorderCrossingRecords,
                                             v2.noOfLoadUnloadRecords,
                                             v2.noOfLoadTypeEntryRecords,
                                             counts.noOfSpecificConditionRecords};
  for (std::size_t layout = 0; layout < kG2Layouts; ++layout) {
    const auto& bytes = image.g2Files.at(kLayoutFiles[layout]).bytes;
    // Follows the even mode of FuzzG2Records: mode 0, then the layout byte, then the count's high
    // and low bytes, then the file.
    std::vector<uint8_t> seed = {0, static_cast<uint8_t>(layout),
                                 static_cast<uint8_t>(layoutCounts[layout] >> 8),
                                 static_cast<uint8_t>(layoutCounts[layout] & 0xFF)};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    seeds.push_back(std::move(seed));
  }
  // A fresh CardData on the heap supplies only the slot sizes, so the process card data stays
  // untouched.
  auto data = std::make_unique<CardData>();
  // Mode byte 1 selects the odd branch that fills the slots.
  std::vector<uint8_t> whole = {1};
  for (const SlotOfFile& file : G2SlotsInOrder(data->snapshot)) {
    // Each file is cut or zero-padded to its slot's size, so the next file starts exactly where
    // FillSlots starts the next slot. A 5-byte file in an 8-byte slot gets 3 zeros.
    std::vector<uint8_t> slot(file.slot.size());
    const auto& bytes = image.g2Files.at(file.fileId).bytes;
    std::copy_n(bytes.begin(), std::min(bytes.size(), slot.size()), slot.begin());
    whole.insert(whole.end(), slot.begin(), slot.end());
  }
  seeds.push_back(std::move(whole));
  return seeds;
}

}  // namespace velomir::fuzz
