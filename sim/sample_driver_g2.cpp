// The sample second-generation driver card of version 2: the first-
// generation application exactly as the sample driver card holds it, and
// DF Tachograph_G2 with the same driver's records in their larger forms
// (vehicles with their VIN, places with their positions) and the files
// only this application has: the vehicle units used, positions after each
// three hours of driving, their authentication, border crossings, load and
// unload operations and load type entries.
#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "records/card_files.h"
#include "records/control_activity.h"
#include "records/events_faults.h"
#include "records/g2_application_identification.h"
#include "records/g2_driver_files.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"
#include "sim/g2_card_builders.h"
#include "sim/sample_cards.h"
#include "sim/sample_g2_certificates.h"
#include "sim/test_pki_g2.h"

namespace velomir::sim {

namespace {

constexpr uint8_t kRus = 0x2B;
constexpr uint8_t kBelarus = 0x09;
constexpr uint8_t kKazakhstan = 0x1D;
constexpr uint32_t kHour = 3600;
constexpr uint32_t kMinute = 60;
constexpr std::size_t kVehicleRecords = 200;
constexpr std::size_t kPlaceRecords = 112;
constexpr std::size_t kGnssRecords = 336;
constexpr std::size_t kLoadUnloadRecords = 1624;
constexpr std::size_t kBorderCrossingRecords = 1120;
constexpr std::size_t kLoadTypeRecords = 336;
constexpr std::size_t kG2UnusedLinkCertificateSize = 205;

struct City {
  int32_t latitude;  // ±DDMM.M × 10
  int32_t longitude;
};

// Where the driver's days begin and end in Russia, and the two foreign
// cities of his trips.
const City kRussianCities[] = {{55453, 37371}, {54469, 32027}, {56515, 35547},
                               {56196, 44003}, {55478, 49074}, {57376, 39536}};
const City kMinsk = {53540, 27339};
const City kKostanay = {53129, 63375};
// The border posts on the roads to Minsk and to Kostanay.
const City kBelarusBorder = {54380, 31200};
const City kKazakhstanBorder = {54050, 61330};

struct VehicleIdentity {
  const char* registration;
  const char* vin;
  uint8_t manufacturerCode;  // of its vehicle unit
  const char* softwareVersion;
};

const VehicleIdentity kVehicles[] = {
    {"А123ВС77", "XTC652004K1234567", 0x21, "0301"},
    {"О777МР50", "YS2R4X20005399421", 0x18, "0204"},
    {"К456ЕН99", "WDB9634031L738211", 0x21, "0301"},
    {"Т031УХ77", "XTC543004N2481026", 0x31, "0112"},
    {"М908АК197", "X9P4X20B0P1019087", 0x18, "0204"},
    {"AB 1234-7", "WMA06XZZ5KP113764", 0x31, "0112"},
};

const VehicleIdentity& IdentityOf(const std::string& registration) {
  for (const VehicleIdentity& v : kVehicles) {
    if (registration.rfind(v.registration, 0) == 0) return v;
  }
  return kVehicles[0];
}

City CityOf(uint8_t country, uint32_t time) {
  if (country == kBelarus) return kMinsk;
  if (country == kKazakhstan) return kKostanay;
  return kRussianCities[(time / 86400) % std::size(kRussianCities)];
}

// Most positions are authenticated; every seventh is not.
GnssPlace Position(uint32_t time, City city, int index) {
  return GnssPlace{time, static_cast<uint8_t>(8 + index % 5), city.latitude, city.longitude,
                   static_cast<uint8_t>(index % 7 == 3 ? 0 : 1)};
}

// The registration text of a decoded record, without its blanks.
std::string RegistrationOf(const records::CardVehicleRecord& v) {
  std::string text = FixedText(v.vehicleRegistrationNumber);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Record i of a table of `size` records written oldest first: the index it
// lands at once the table wraps.
template <typename Record>
std::vector<Record> Cyclic(const std::vector<Record>& oldestFirst, std::size_t size,
                           uint16_t* newest) {
  std::vector<Record> table(std::min(oldestFirst.size(), size));
  for (std::size_t i = 0; i < oldestFirst.size(); ++i) table[i % size] = oldestFirst[i];
  *newest = oldestFirst.empty() ? 0 : static_cast<uint16_t>((oldestFirst.size() - 1) % size);
  return table;
}

// The first generation's vehicles, oldest use first.
std::vector<records::CardVehicleRecord> VehiclesOldestFirst(const CardImage& image) {
  const records::CardVehiclesUsed used =
      records::ReadVehiclesUsed(image.files.at(ef::Vehicle_Used).bytes, kVehicleRecords);
  std::vector<records::CardVehicleRecord> uses;
  for (const records::CardVehicleRecord& v : used.records) {
    if (v.vehicleFirstUse != 0) uses.push_back(v);
  }
  std::sort(uses.begin(), uses.end(),
            [](const auto& a, const auto& b) { return a.vehicleFirstUse < b.vehicleFirstUse; });
  return uses;
}

std::vector<records::PlaceRecord> PlacesOldestFirst(const CardImage& image) {
  const records::CardPlaceDailyWorkPeriod table =
      records::ReadPlaces(image.files.at(ef::Places).bytes, kPlaceRecords);
  std::vector<records::PlaceRecord> places;
  for (const records::PlaceRecord& p : table.records) {
    if (p.entryTime != 0) places.push_back(p);
  }
  std::sort(places.begin(), places.end(),
            [](const auto& a, const auto& b) { return a.entryTime < b.entryTime; });
  return places;
}

void PutVehicleFiles(const std::vector<records::CardVehicleRecord>& uses, CardImage& image) {
  std::vector<G2VehicleRecord> vehicles;
  std::vector<VehicleUnitRecord> units;
  std::vector<GnssDrivingRecord> driving;
  for (const records::CardVehicleRecord& v : uses) {
    const std::string registration = RegistrationOf(v);
    const VehicleIdentity& identity = IdentityOf(registration);
    vehicles.push_back(
        {{v.vehicleOdometerBegin, v.vehicleOdometerEnd, v.vehicleFirstUse, v.vehicleLastUse,
          v.vehicleRegistrationNation, registration, v.vuDataBlockCounter},
         identity.vin});
    units.push_back({v.vehicleFirstUse, identity.manufacturerCode,
                     static_cast<uint8_t>(identity.manufacturerCode == 0x18 ? 2 : 1),
                     identity.softwareVersion});
    // A position after each three hours of driving of a closed use.
    if (v.vehicleLastUse == 0) continue;
    const uint32_t duration = v.vehicleLastUse - v.vehicleFirstUse;
    for (uint32_t at = 3 * kHour; at < duration; at += 3 * kHour) {
      const uint32_t distance = v.vehicleOdometerEnd - v.vehicleOdometerBegin;
      const int index = static_cast<int>(driving.size());
      driving.push_back(
          {Position(v.vehicleFirstUse + at, CityOf(kRus, v.vehicleFirstUse + at), index),
           v.vehicleOdometerBegin + distance * at / duration});
    }
  }
  uint16_t newest = 0;
  const std::vector<G2VehicleRecord> vehicleTable = Cyclic(vehicles, kVehicleRecords, &newest);
  image.g2Files[ef::Vehicle_Used].bytes = G2VehiclesFile(newest, vehicleTable, kVehicleRecords);
  const std::vector<VehicleUnitRecord> unitTable = Cyclic(units, kVehicleRecords, &newest);
  image.g2Files[ef::VehicleUnits_Used].bytes = VehicleUnitsFile(newest, unitTable, kVehicleRecords);
  const std::vector<GnssDrivingRecord> drivingTable = Cyclic(driving, kGnssRecords, &newest);
  image.g2Files[ef::GNSS_Places].bytes = GnssPlacesFile(newest, drivingTable, kGnssRecords);
  std::vector<GnssPlace> positions;
  for (const GnssDrivingRecord& r : drivingTable) positions.push_back(r.gnss);
  image.g2Files[ef::GNSS_Places_Authentication].bytes =
      AuthenticationFile(newest, positions, kGnssRecords);
}

// The places with their positions; a load at the start of each working
// day and an unload at its end; a border crossing on the way to a day
// abroad and back; the load type at the start of each trip.
void PutPlaceFiles(const std::vector<records::PlaceRecord>& oldestFirst, CardImage& image) {
  std::vector<G2PlaceRecord> places;
  std::vector<LoadUnloadRecord> operations;
  std::vector<BorderCrossingRecord> crossings;
  std::vector<LoadTypeEntry> loadTypes;
  uint8_t country = kRus;
  for (std::size_t i = 0; i < oldestFirst.size(); ++i) {
    const records::PlaceRecord& p = oldestFirst[i];
    const int index = static_cast<int>(i);
    const City city = CityOf(p.dailyWorkPeriodCountry, p.entryTime);
    places.push_back({{p.entryTime, p.entryTypeDailyWorkPeriod, p.dailyWorkPeriodCountry,
                       p.dailyWorkPeriodRegion, p.vehicleOdometerValue},
                      Position(p.entryTime, city, index)});
    const bool begins = p.entryTypeDailyWorkPeriod % 2 == 0;
    if (p.dailyWorkPeriodCountry != country) {
      const uint8_t foreign = p.dailyWorkPeriodCountry == kRus ? country : p.dailyWorkPeriodCountry;
      const City post = foreign == kKazakhstan ? kKazakhstanBorder : kBelarusBorder;
      const uint32_t time = p.entryTime - 40 * kMinute;
      crossings.push_back({country, p.dailyWorkPeriodCountry, Position(time, post, index),
                           p.vehicleOdometerValue - 35});
      country = p.dailyWorkPeriodCountry;
    }
    if (begins) {
      if (i % 12 == 0) {
        loadTypes.push_back(
            {p.entryTime + 5 * kMinute, static_cast<uint8_t>(i % 48 == 24 ? 1 : 2)});
      }
      const uint32_t time = p.entryTime + 35 * kMinute;
      operations.push_back({static_cast<uint8_t>(i % 10 == 4 ? 3 : 1), Position(time, city, index),
                            p.vehicleOdometerValue + 4});
    } else {
      const uint32_t time = p.entryTime - 25 * kMinute;
      operations.push_back({2, Position(time, city, index), p.vehicleOdometerValue - 6});
    }
  }
  uint16_t newest = 0;
  const std::vector<G2PlaceRecord> placeTable = Cyclic(places, kPlaceRecords, &newest);
  image.g2Files[ef::Places].bytes = G2PlacesFile(newest, placeTable, kPlaceRecords);
  std::vector<GnssPlace> positions;
  for (const G2PlaceRecord& r : placeTable) positions.push_back(r.gnss);
  image.g2Files[ef::Places_Authentication].bytes =
      AuthenticationFile(newest, positions, kPlaceRecords);
  const auto crossingTable = Cyclic(crossings, kBorderCrossingRecords, &newest);
  image.g2Files[ef::Border_Crossings].bytes = BorderCrossingsFile(newest, crossingTable);
  const auto operationTable = Cyclic(operations, kLoadUnloadRecords, &newest);
  image.g2Files[ef::Load_Unload_Operations].bytes = LoadUnloadFile(newest, operationTable);
  const auto loadTypeTable = Cyclic(loadTypes, kLoadTypeRecords, &newest);
  image.g2Files[ef::Load_Type_Entries].bytes = LoadTypeEntriesFile(newest, loadTypeTable);
}

// The records of an events or faults file of the first generation as the
// builders take them, block by block.
std::vector<std::vector<EventRecord>> EventBlocks(const FileBytes& file, int blocks, int perType,
                                                  std::size_t g2Blocks) {
  std::vector<std::vector<EventRecord>> out(g2Blocks);
  const std::vector<records::CardEventRecord> events =
      records::ReadEventRecords(file, blocks, perType);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const records::CardEventRecord& e = events[i];
    if (e.eventType == 0) continue;
    out[i / perType].push_back({e.eventType, e.eventBeginTime, e.eventEndTime,
                                e.vehicleRegistrationNation,
                                FixedText(e.vehicleRegistrationNumber)});
  }
  return out;
}

// The newest begin of the records, where the sample's last days lie.
uint32_t NewestBegin(const std::vector<std::vector<EventRecord>>& blocks) {
  uint32_t newest = 0;
  for (const auto& block : blocks) {
    for (const EventRecord& r : block) newest = std::max(newest, r.begin);
  }
  return newest;
}

EventRecord At(uint8_t type, uint32_t begin, uint32_t minutes, const char* registration) {
  return EventRecord{type, begin, begin + minutes * kMinute, kRus, registration};
}

// The first generation's six event blocks, then events of the types only
// the second generation records (time conflict, no GNSS position, a GNSS
// anomaly, an external GNSS facility's communication error, motion data
// against the driver's activity) in the five blocks it adds.
FileBytes G2Events(const CardImage& image) {
  constexpr uint32_t kDay = 86400;
  auto blocks = EventBlocks(image.files.at(ef::Events_Data).bytes, records::kEventTypeBlocks, 12,
                            records::kG2EventTypeBlocks);
  const uint32_t d = NewestBegin(blocks) / kDay * kDay;
  blocks[6] = {At(0x0B, d - 19 * kDay + 6 * kHour + 12 * kMinute, 1, "А123ВС77")};
  blocks[7] = {At(0x0D, d - 14 * kDay + 10 * kHour + 40 * kMinute, 26, "К456ЕН99"),
               At(0x0D, d - 4 * kDay + 15 * kHour + 5 * kMinute, 8, "О777МР50")};
  blocks[8] = {At(0x0E, d - 7 * kDay + 9 * kHour + 55 * kMinute, 12, "М908АК197")};
  blocks[9] = {At(0x0F, d - 10 * kDay + 13 * kHour + 20 * kMinute, 4, "А123ВС77")};
  blocks[10] = {At(0x1C, d - 5 * kDay + 7 * kHour + 31 * kMinute, 17, "О777МР50")};
  return EventFaultFile(records::kG2EventTypeBlocks * 12 * records::event_record::kSize, 12,
                        blocks);
}

// The first generation's faults, and the faults of the units only a
// second-generation tachograph has: its internal GNSS receiver, its ITS
// interface and its internal sensor.
FileBytes G2Faults(const CardImage& image) {
  constexpr uint32_t kDay = 86400;
  auto blocks = EventBlocks(image.files.at(ef::Faults_Data).bytes, records::kFaultTypeBlocks, 24,
                            records::kG2FaultTypeBlocks);
  const uint32_t d = NewestBegin(blocks) / kDay * kDay;
  for (const EventRecord& r : {At(0x36, d - 16 * kDay + 8 * kHour + 2 * kMinute, 95, "К456ЕН99"),
                               At(0x39, d - 13 * kDay + 11 * kHour + 47 * kMinute, 30, "А123ВС77"),
                               At(0x39, d - 6 * kDay + 17 * kHour + 9 * kMinute, 240, "О777МР50"),
                               At(0x3A, d - 2 * kDay + 5 * kHour + 58 * kMinute, 3, "М908АК197")}) {
    blocks[0].push_back(r);
  }
  return EventFaultFile(records::kG2FaultTypeBlocks * 24 * records::event_record::kSize, 24,
                        blocks);
}

// The first generation's conditions; its ferry or train crossing, a single
// record there, has a begin and an end in the second generation.
FileBytes G2Conditions(const CardImage& image) {
  std::vector<ConditionRecord> records;
  for (const records::SpecificConditionRecord& c :
       records::ReadSpecificConditions(image.files.at(ef::Specific_Conditions).bytes,
                                       records::kDriverSpecificConditionRecords)) {
    if (c.entryTime == 0) continue;
    records.push_back({c.entryTime, c.specificConditionType});
    if (c.specificConditionType == records::kG2FerryTrainBegin) {
      records.push_back({c.entryTime + 3 * kHour + 20 * kMinute, records::kG2FerryTrainEnd});
    }
  }
  return G2ConditionsFile(static_cast<uint16_t>(records.empty() ? 0 : records.size() - 1), records);
}

// The application's test certificates and the key it signs its files
// with. Its member state certificate is issued under the test root itself,
// so the link certificate file is unused: its bytes are zero.
void PutCertificates(CardImage& image) {
  image.g2SigningKeyPem = kTestG2DriverCardSignKeyPem;
  for (const uint16_t id : {ef::Card_Certificate, ef::Card_Sign_Certificate, ef::CA_Certificate}) {
    image.g2Files[id].bytes = SampleDriverG2Certificate(id);
  }
  image.g2Files[ef::Link_Certificate].bytes.assign(kG2UnusedLinkCertificateSize, 0x00);
}

}  // namespace

CardImage SampleDriverG2Card() {
  CardImage image = SampleDriverCard();
  auto& g2 = image.g2Files;
  g2[ef::Application_Identification].bytes = G2ApplicationIdentification({});
  g2[ef::Application_Identification_V2].bytes = G2ApplicationIdentificationV2({});
  // The files whose layout both generations share.
  for (const uint16_t id :
       {ef::Identification, ef::Driving_Licence_Info, ef::Driver_Activity_Data, ef::Current_Usage,
        ef::Control_Activity_Data, ef::Driver_Card_Download}) {
    g2[id] = image.files.at(id);
  }
  // The last control also checked the calibration at the roadside.
  g2[ef::Control_Activity_Data].bytes[records::control_activity_record::controlType.offset] |=
      1U << records::kControlRoadsideCalibrationBit;
  g2[ef::Events_Data].bytes = G2Events(image);
  g2[ef::Faults_Data].bytes = G2Faults(image);
  g2[ef::Specific_Conditions].bytes = G2Conditions(image);
  PutVehicleFiles(VehiclesOldestFirst(image), image);
  PutPlaceFiles(PlacesOldestFirst(image), image);
  PutCertificates(image);
  return image;
}

}  // namespace velomir::sim
