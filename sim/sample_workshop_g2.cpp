// The sample second-generation workshop card of version 2: the first-
// generation application exactly as the sample workshop card holds it, and
// DF Tachograph_G2 with the same workshop's records in their larger forms:
// calibrations with the serial numbers of the vehicle unit, the motion
// sensor, the external GNSS facility and the remote communication module,
// the seals and the country of each calibration; vehicles with their VIN,
// places with their positions, the vehicle units used and positions after
// three hours of driving, with their authentication.
#include <algorithm>
#include <string>
#include <vector>

#include "records/calibration.h"
#include "records/events_faults.h"
#include "records/g2_application_identification.h"
#include "records/g2_calibration.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"
#include "sim/g2_card_builders.h"
#include "sim/sample_cards.h"
#include "sim/sample_g2_certificates.h"
#include "sim/test_pki_g2.h"

namespace velomir::sim {

namespace {

namespace w = records::g2_workshop_application_identification;
namespace c2 = records::g2_calibration_record;

// Nation written into the single border crossing record built in PutPlaceFiles.
constexpr uint8_t kRus = 0x2B;
constexpr uint32_t kHour = 3600;
// The counts of a workshop card's DF Tachograph_G2 (Annex IC, Appendix 2,
// TCS_163).
constexpr uint16_t kEventsPerType = 3;
constexpr uint16_t kFaultsPerType = 6;
constexpr uint16_t kActivityLength = 492;
constexpr uint16_t kVehicleRecords = 8;
constexpr uint16_t kPlaceRecords = 8;
constexpr uint16_t kCalibrationRecords = 255;
constexpr uint16_t kGnssRecords = 24;
constexpr uint16_t kConditionRecords = 4;
constexpr uint16_t kVehicleUnitRecords = 8;
// Record counts of the version 2 additions. They fill Application_Identification_V2, and the
// border crossing, load/unload and load type entry files take their capacities from them.
constexpr G2Version2Counts kVersion2Counts{4, 8, 4, 3072};
// Size of the link certificate file, which PutCertificates fills with zero bytes.
constexpr std::size_t kG2UnusedLinkCertificateSize = 205;
// Equipment types of Annex IC, Appendix 1 (EquipmentType).
constexpr uint8_t kVehicleUnit = 6;
constexpr uint8_t kMotionSensor = 7;
constexpr uint8_t kGnssFacility = 8;
constexpr uint8_t kRemoteCommunication = 9;

// Declares the capacities that the builders below also pass as table sizes, such as
// kVehicleRecords to both ReadVehiclesUsed and G2VehiclesFile. A change here must match those
// uses, or the file would describe tables of another size.
FileBytes ApplicationIdentification() {
  FileBytes file(w::kSize);
  Put(file, 0, w::typeOfTachographCardId, kCardWorkshop);
  Put(file, 0, w::cardStructureVersion, records::kG2Version2);
  Put(file, 0, w::noOfEventsPerType, kEventsPerType);
  Put(file, 0, w::noOfFaultsPerType, kFaultsPerType);
  Put(file, 0, w::activityStructureLength, kActivityLength);
  Put(file, 0, w::noOfCardVehicleRecords, kVehicleRecords);
  Put(file, 0, w::noOfCardPlaceRecords, kPlaceRecords);
  Put(file, 0, w::noOfCalibrationRecords, kCalibrationRecords);
  Put(file, 0, w::noOfGNSSADRecords, kGnssRecords);
  Put(file, 0, w::noOfSpecificConditionRecords, kConditionRecords);
  Put(file, 0, w::noOfCardVehicleUnitRecords, kVehicleUnitRecords);
  return file;
}

// Writes the four parts of an extended serial number into the sub-field `field` of the record that
// starts at `at`. The offsets of the parts count from the start of that sub-field.
void PutSerial(FileBytes& file, std::size_t at, records::Field field, uint32_t serial,
               uint16_t monthYear, uint8_t type, uint8_t manufacturer) {
  namespace e = records::extended_serial_number;
  const std::size_t start = at + field.offset;
  Put(file, start, e::serialNumber, serial);
  Put(file, start, e::monthYear, monthYear);
  Put(file, start, e::type, type);
  Put(file, start, e::manufacturerCode, manufacturer);
}

// The first generation's calibrations with the fields only the second
// generation has; the additional data of version 2 beside each.
void PutCalibrations(CardImage& image) {
  const FileBytes& gen1 = image.files.at(ef::Calibration).bytes;
  const Bytes file(gen1.data(), gen1.size());
  // Number of calibration slots the first-generation file holds, out of a capacity of 255.
  const int held = records::CalibrationRecordsHeld(file, kCalibrationRecords);
  namespace g1 = records::calibration_file;
  namespace f = records::g2_calibration_file;
  FileBytes calibrations(f::kHeadSize + kCalibrationRecords * c2::kSize);
  // The total and the newest-record pointer are copied unchanged, so both generations name the
  // same newest slot.
  Put(calibrations, 0, f::calibrationTotalNumber,
      records::Read16(file, g1::calibrationTotalNumber));
  Put(calibrations, 0, f::calibrationPointerNewestRecord,
      records::Read8(file, g1::calibrationPointerNewestRecord));
  namespace a = records::calibration_add_data_record;
  FileBytes additions(records::g2_table::kHeadSize + kCalibrationRecords * a::kSize);
  // The additional-data table uses the same newest pointer, so its slots line up with the
  // calibration slots.
  Put(additions, 0, records::g2_table::pointerNewestRecord,
      records::Read8(file, g1::calibrationPointerNewestRecord));
  for (int i = 0; i < held; ++i) {
    const Bytes record = records::CalibrationRecordBytes(file, i);
    const records::WorkshopCardCalibrationRecord old = records::DecodeCalibrationRecord(record);
    // A slot with no old time value is left as the buffer was built: it gets no serials, seals or
    // additional data.
    if (old.oldTimeValue == 0) continue;
    const std::size_t at = f::kHeadSize + static_cast<std::size_t>(i) * c2::kSize;
    // The first-generation bytes lead the larger record, and the first-generation offsets of
    // vuSerialNumber and sensorSerialNumber are reused inside it.
    std::copy(record.begin(), record.end(), calibrations.begin() + static_cast<std::ptrdiff_t>(at));
    const auto n = static_cast<uint32_t>(i);
    // Serial numbers are derived from the slot. For example, slot 2 gives the vehicle unit 412274,
    // the sensor 7001822 and the GNSS facility 5300126.
    PutSerial(calibrations, at, records::calibration_record::vuSerialNumber, 412200 + n * 37,
              0x0623, kVehicleUnit, 0x21);
    PutSerial(calibrations, at, records::calibration_record::sensorSerialNumber, 7001000 + n * 411,
              0x0423, kMotionSensor, 0x21);
    PutSerial(calibrations, at, c2::sensorGNSSSerialNumber, 5300100 + n * 13, 0x0523, kGnssFacility,
              0x21);
    // Every third vehicle has no remote communication module.
    if (i % 3 != 2) {
      PutSerial(calibrations, at, c2::rcmSerialNumber, 880400 + n, 0x0923, kRemoteCommunication,
                0x31);
    }
    Put(calibrations, at, c2::vuAbility, 0);
    // Even slots get 2 seals and odd slots get 3. Odd slots also seal the GNSS facility, and s
    // never passes the third entry of sealed.
    const int seals = 2 + i % 2;
    Put(calibrations, at, c2::noOfSealRecords, static_cast<uint32_t>(seals));
    const uint8_t sealed[] = {kMotionSensor, kVehicleUnit, kGnssFacility};
    for (int s = 0; s < seals; ++s) {
      namespace r = records::seal_record;
      const std::size_t seal = at + c2::kSealRecordsStart + static_cast<std::size_t>(s) * r::kSize;
      Put(calibrations, seal, r::equipmentType, sealed[s]);
      Put(calibrations, seal, r::manufacturerCode, 0x5254);  // "RT"
      // The seal identifier is decimal text, so slot 3, seal 1 gives "20240031".
      PutBytes(calibrations, seal, r::sealIdentifier, std::to_string(20240000 + i * 10 + s));
    }
    // Each additional-data record sits at the same index as its calibration record.
    const std::size_t added = records::g2_table::kHeadSize + static_cast<std::size_t>(i) * a::kSize;
    Put(additions, added, a::oldTimeValue, old.oldTimeValue);
    PutBytes(additions, added, a::vehicleIdentificationNumber,
             std::span<const uint8_t>(old.vehicleIdentificationNumber.data(),
                                      old.vehicleIdentificationNumber.size()));
    // Load type 1 goes to slots 3, 7, 11 and so on; every other slot gets 2.
    Put(additions, added, a::byDefaultLoadType, i % 4 == 3 ? 1 : 2);
    Put(additions, added, a::calibrationCountry, old.vehicleRegistrationNation);
    // Timestamp of the country, 300 seconds after the calibration's old time value.
    Put(additions, added, a::calibrationCountryTimestamp, old.oldTimeValue + 5 * 60);
  }
  image.g2Files[ef::Calibration].bytes = std::move(calibrations);
  image.g2Files[ef::Calibration_Add_Data].bytes = std::move(additions);
}

// The first generation's six event blocks, then the five types only the
// second generation records, empty.
FileBytes Events(const CardImage& image) {
  // Reads the first-generation blocks as one flat list of kEventsPerType records per type, so
  // index i belongs to block i / 3. For example, index 7 belongs to block 2.
  const std::vector<records::CardEventRecord> events = records::ReadEventRecords(
      image.files.at(ef::Events_Data).bytes, records::kEventTypeBlocks, kEventsPerType);
  std::vector<std::vector<EventRecord>> blocks(records::kG2EventTypeBlocks);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const records::CardEventRecord& e = events[i];
    // Empty entries are dropped, so each block keeps only its used records, in their order. Blocks
    // beyond the first generation's stay empty.
    if (e.eventType == 0) continue;
    blocks[i / kEventsPerType].push_back({e.eventType, e.eventBeginTime, e.eventEndTime,
                                          e.vehicleRegistrationNation,
                                          FixedText(e.vehicleRegistrationNumber)});
  }
  // The file holds every G2 block at full size: blocks × 3 × the event record size.
  return EventFaultFile(records::kG2EventTypeBlocks * kEventsPerType * records::event_record::kSize,
                        kEventsPerType, blocks);
}

// Builds a position that depends only on the time and the index. For example, index 2 gives 11,
// 55018, 82546 and a final byte of 0; that byte is 0 only when index % 5 == 2.
GnssPlace Position(uint32_t time, int index) {
  return GnssPlace{time, static_cast<uint8_t>(9 + index % 4), 55012 + index * 3, 82556 - index * 5,
                   static_cast<uint8_t>(index % 5 == 2 ? 0 : 1)};
}

// The vehicles of the first generation with their VIN and vehicle unit,
// in their table's places; a position after three hours of driving of the
// longest uses.
void PutVehicleFiles(CardImage& image) {
  const records::CardVehiclesUsed used =
      records::ReadVehiclesUsed(image.files.at(ef::Vehicle_Used).bytes, kVehicleRecords);
  static const char* const kVins[] = {"XTC651154N1234567", "X9P34000051872230", "YV2RT40A6KA845512",
                                      "WMA06XZZ4HP091827", "XTC54901281533702"};
  std::vector<G2VehicleRecord> vehicles;
  std::vector<VehicleUnitRecord> units;
  std::vector<GnssDrivingRecord> driving;
  for (std::size_t i = 0; i < used.records.size(); ++i) {
    const records::CardVehicleRecord& v = used.records[i];
    std::string registration = FixedText(v.vehicleRegistrationNumber);
    while (!registration.empty() && registration.back() == ' ') registration.pop_back();
    vehicles.push_back(
        {{v.vehicleOdometerBegin, v.vehicleOdometerEnd, v.vehicleFirstUse, v.vehicleLastUse,
          v.vehicleRegistrationNation, registration, v.vuDataBlockCounter},
         kVins[i % std::size(kVins)]});
    // Vehicle unit records alternate by slot parity between two sets of values.
    units.push_back({v.vehicleFirstUse, static_cast<uint8_t>(i % 2 == 0 ? 0x21 : 0x18),
                     static_cast<uint8_t>(1 + i % 2), i % 2 == 0 ? "0301" : "0204"});
    // Slots never used get no driving record. The driving list is therefore packed in order and
    // does not follow table slots. Each position is stamped 1800 seconds after first use, with the
    // odometer one above its begin value.
    if (v.vehicleFirstUse != 0) {
      driving.push_back({Position(v.vehicleFirstUse + kHour / 2, static_cast<int>(i)),
                         v.vehicleOdometerBegin + 1});
    }
  }
  // One newest pointer, taken from the first-generation table, serves both the vehicles and the
  // vehicle units tables.
  const auto newest = static_cast<uint16_t>(used.vehiclePointerNewestRecord);
  image.g2Files[ef::Vehicle_Used].bytes = G2VehiclesFile(newest, vehicles, kVehicleRecords);
  image.g2Files[ef::VehicleUnits_Used].bytes = VehicleUnitsFile(newest, units, kVehicleUnitRecords);
  // The newest driving record is the last one appended, or 0 when none was appended.
  const auto drivingNewest = static_cast<uint16_t>(driving.empty() ? 0 : driving.size() - 1);
  image.g2Files[ef::GNSS_Places].bytes = GnssPlacesFile(drivingNewest, driving, kGnssRecords);
  std::vector<GnssPlace> positions;
  // The authentication file covers the same positions in the same order, with the same newest
  // pointer as the GNSS places file.
  for (const GnssDrivingRecord& r : driving) positions.push_back(r.gnss);
  image.g2Files[ef::GNSS_Places_Authentication].bytes =
      AuthenticationFile(drivingNewest, positions, kGnssRecords);
}

// The places with their positions; a border crossing, a load and an unload
// and a load type entry on the last trip.
void PutPlaceFiles(CardImage& image) {
  const records::CardPlaceDailyWorkPeriod table =
      records::ReadPlaces(image.files.at(ef::Places).bytes, kPlaceRecords);
  std::vector<G2PlaceRecord> places;
  std::vector<GnssPlace> positions;
  std::vector<LoadUnloadRecord> operations;
  for (std::size_t i = 0; i < table.records.size(); ++i) {
    const records::PlaceRecord& p = table.records[i];
    // Each place's position is built from its entry time and slot, and the same value goes into
    // both the places file and its authentication file.
    const GnssPlace at = Position(p.entryTime, static_cast<int>(i));
    places.push_back({{p.entryTime, p.entryTypeDailyWorkPeriod, p.dailyWorkPeriodCountry,
                       p.dailyWorkPeriodRegion, p.vehicleOdometerValue},
                      at});
    positions.push_back(at);
  }
  const auto newest = static_cast<uint16_t>(table.placePointerNewestRecord);
  image.g2Files[ef::Places].bytes = G2PlacesFile(newest, places, kPlaceRecords);
  image.g2Files[ef::Places_Authentication].bytes =
      AuthenticationFile(newest, positions, kPlaceRecords);
  // The trip starts from the record at the newest pointer, clamped to the last record read.
  const records::PlaceRecord& last =
      table.records[std::min<std::size_t>(newest, places.size() - 1)];
  const uint32_t start = last.entryTime;
  // A single border crossing (newest pointer 0), two hours after that entry, at an odometer
  // reading 120 above it.
  image.g2Files[ef::Border_Crossings].bytes = BorderCrossingsFile(
      0, {{kRus, 0x09, Position(start + 2 * kHour, 7), last.vehicleOdometerValue + 120}},
      kVersion2Counts.borderCrossingRecords);
  // Two operations, so the newest pointer is 1. Type 1 comes half an hour after the entry and type
  // 2 four hours after.
  image.g2Files[ef::Load_Unload_Operations].bytes =
      LoadUnloadFile(1,
                     {{1, Position(start + kHour / 2, 3), last.vehicleOdometerValue + 2},
                      {2, Position(start + 4 * kHour, 4), last.vehicleOdometerValue + 260}},
                     kVersion2Counts.loadUnloadRecords);
  // One load type entry, type 2, 600 seconds after the entry.
  image.g2Files[ef::Load_Type_Entries].bytes =
      LoadTypeEntriesFile(0, {{start + 10 * 60, 2}}, kVersion2Counts.loadTypeEntryRecords);
}

FileBytes Conditions(const CardImage& image) {
  std::vector<ConditionRecord> records;
  for (const records::SpecificConditionRecord& c :
       records::ReadSpecificConditions(image.files.at(ef::Specific_Conditions).bytes,
                                       records::kWorkshopSpecificConditionRecords)) {
    // Unused records (entry time 0) are dropped, and the newest pointer names the last record
    // kept.
    if (c.entryTime != 0) records.push_back({c.entryTime, c.specificConditionType});
  }
  return G2ConditionsFile(static_cast<uint16_t>(records.empty() ? 0 : records.size() - 1), records,
                          kConditionRecords);
}

// The application's test certificates (fixed bytes: ECDSA signs with a
// random number) and the key it signs its files with; the link
// certificate file is unused (zero bytes).
void PutCertificates(CardImage& image) {
  // The key that signs the application's files, matched to the sample workshop certificates.
  image.g2SigningKeyPem = kTestG2WorkshopCardSignKeyPem;
  for (const uint16_t id : {ef::Card_Certificate, ef::Card_Sign_Certificate, ef::CA_Certificate}) {
    image.g2Files[id].bytes = SampleWorkshopG2Certificate(id);
  }
  image.g2Files[ef::Link_Certificate].bytes.assign(kG2UnusedLinkCertificateSize, 0x00);
}

}  // namespace

// Starts from the sample workshop card: every builder below reads the first-generation files from
// image.files, so they must run on that filled image.
CardImage SampleWorkshopG2Card() {
  CardImage image = SampleWorkshopCard();
  auto& g2 = image.g2Files;
  g2[ef::Application_Identification].bytes = ApplicationIdentification();
  g2[ef::Application_Identification_V2].bytes = G2ApplicationIdentificationV2(kVersion2Counts);
  // The files whose layout both generations share.
  for (const uint16_t id :
       {ef::Identification, ef::Faults_Data, ef::Driver_Activity_Data, ef::Current_Usage,
        ef::Control_Activity_Data, ef::WorkShop_Card_Download}) {
    // These entries are copied whole from the first generation, since both generations use the
    // same layout for them.
    g2[id] = image.files.at(id);
  }
  g2[ef::Events_Data].bytes = Events(image);
  g2[ef::Specific_Conditions].bytes = Conditions(image);
  PutVehicleFiles(image);
  PutPlaceFiles(image);
  // Replaces only the calibration and additional-data files; the first-generation calibration file
  // stays as it was.
  PutCalibrations(image);
  PutCertificates(image);
  return image;
}

}  // namespace velomir::sim
