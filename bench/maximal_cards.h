// Driver and workshop cards whose every slot is full, for the benchmarks:
// the largest tables a card of the type can hold.
//   driver: 6 event types of 12 records, 2 fault types of 24, 365 days of
//     activity wrapping round the 13776-byte area, 200 vehicles on 200
//     dates, 112 places on 56 days, 56 specific conditions on 28 days;
//   workshop: 6 event types of 3, 2 fault types of 6, 12 days of activity
//     filling the 492-byte area, 8 vehicles, 8 places, 2 conditions and 255
//     calibrations (the whole 26778-byte file).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/card_bytes.h"
#include "records/card_files.h"
#include "sim/card_builders.h"
#include "sim/card_image.h"

namespace velomir::bench {

using namespace velomir::sim;

// Nation byte written into every record, identification and control entry below.
inline constexpr uint8_t kRus = 0x2B;
// Seconds in one day; every date below is FirstDay plus a whole number of these.
inline constexpr uint32_t kDay = 86400;

// Record counts that fill each table, plus the byte size handed to the builder of each file.
struct CardShape {
  uint8_t cardType;
  int eventsPerType;
  int faultsPerType;
  uint16_t activityArea;
  int days;
  int changesPerDay;
  int vehicles;
  int places;
  int conditions;
  std::size_t eventsFile, faultsFile, activityFile, vehiclesFile, placesFile, conditionsFile;
};

// Driver: 6×12 events, 2×24 faults, 365 days of 12 changes, 200 vehicles, 112 places, 56
// conditions. The activity file is 4 bytes larger than its 13776-byte area.
inline constexpr CardShape kFullDriver{kCardDriver, 12,   24,   13776, 365,  12,   200, 112,
                                       56,          1728, 1152, 13780, 6202, 1121, 280};
// 12 days of 40 bytes fill 480 of the 492-byte area.
inline constexpr CardShape kFullWorkshop{kCardWorkshop, 3,   6,   492, 12, 14, 8, 8, 2,
                                         432,           288, 496, 250, 81, 10};
// Used both as the count in Application_Identification and as the number of records
// FullWorkshopCard builds.
inline constexpr int kFullCalibrations = 255;

// All times in these cards are UTC seconds counted from this day.
inline uint32_t FirstDay() { return UtcSeconds(2023, 1, 1); }

// Replaces any file already held under the id, marked readable.
inline void AddFile(CardImage& image, uint16_t fileId, FileBytes bytes) {
  image.files[fileId] = CardFile{std::move(bytes), FileBehaviour::Readable};
}

// Builds blocks of perType records with types firstType, firstType+1, and so on. Record k of block
// b starts at 09:00 on day b*perType+k and lasts 600 s; for example b=1, k=2, perType=12 starts on
// day 14.
inline FileBytes FullEvents(std::size_t fileSize, int blocks, int perType, uint8_t firstType) {
  std::vector<std::vector<EventRecord>> table(blocks);
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < perType; ++k) {
      const uint32_t begin = FirstDay() + (b * perType + k) * kDay + 9 * 3600;
      table[b].push_back({static_cast<uint8_t>(firstType + b), begin, begin + 600, kRus,
                          k % 2 ? "А123ВС77" : "B456CD"});
    }
  }
  return EventFaultFile(fileSize, perType, table);
}

inline FileBytes FullActivity(const CardShape& shape) {
  std::vector<DailyRecord> days;
  for (int d = 0; d < shape.days; ++d) {
    // The second and third values grow by one per day, d and 300+d, so each day's record differs.
    DailyRecord record{
        FirstDay() + d * kDay, static_cast<uint16_t>(d), static_cast<uint16_t>(300 + d), {}};
    for (int c = 0; c < shape.changesPerDay; ++c) {
      record.changes.push_back(ActivityChange(c % 2, d % 2, 0, c % 4, c * 110));
    }
    days.push_back(record);
  }
  // Starting past the middle, so that the records wrap round the area.
  return ActivityFile(shape.activityFile, shape.activityArea,
                      static_cast<uint16_t>(shape.activityArea * 2 / 3), days);
}

// One vehicle per day over the last days, the newest in the middle of the
// table.
inline FileBytes FullVehicles(const CardShape& shape) {
  std::vector<VehicleRecord> records(shape.vehicles);
  const int newest = shape.vehicles / 2;
  for (int use = 0; use < shape.vehicles; ++use) {
    // Uses fall on the last days: with 365 days and 200 vehicles, use 0 is day 165 and use 199 is
    // day 364.
    const uint32_t day = FirstDay() + (shape.days - shape.vehicles + use) * kDay;
    // Use 0 lands just after the newest slot and each later use goes one slot on, wrapping. With
    // 200 vehicles use 99 lands at 0 and use 199 at 100, the newest index.
    const int index = (newest + 1 + use) % shape.vehicles;
    records[index] = {100000u + 500u * use,
                      100400u + 500u * use,
                      day + 6 * 3600,
                      day + 18 * 3600,
                      kRus,
                      use % 2 ? "А123ВС77" : "B456CD",
                      static_cast<uint16_t>(use)};
  }
  return VehiclesFile(shape.vehiclesFile, static_cast<uint16_t>(newest), records);
}

// A begin and an end place on each of the last days.
inline FileBytes FullPlaces(const CardShape& shape) {
  std::vector<PlaceRecord> records(shape.places);
  const int newest = shape.places / 2;
  for (int p = 0; p < shape.places; ++p) {
    // Two places per day: with 112 places and 365 days, p=0 and 1 are on day 309 and p=110 and 111
    // on day 364.
    const uint32_t day = FirstDay() + (shape.days - shape.places / 2 + p / 2) * kDay;
    // Same placement as the vehicles: p=111 gives (57+111) mod 112 = 56, the newest index.
    const int index = (newest + 1 + p) % shape.places;
    // Even p is at 06:00 with second field 0, odd p at 19:00 with 1.
    records[index] = {day + (p % 2 ? 19 : 6) * 3600, static_cast<uint8_t>(p % 2), kRus, 0x0A,
                      100000u + 300u * p};
  }
  return PlacesFile(shape.placesFile, static_cast<uint8_t>(newest), records);
}

// Out of scope and its end on each of the last days.
inline FileBytes FullConditions(const CardShape& shape) {
  std::vector<ConditionRecord> records;
  for (int c = 0; c < shape.conditions; ++c) {
    // Two records per day: with 56 conditions, c=0 and 1 are on day 337 and c=54 and 55 on day
    // 364. Even c is at 10:00 with value 1, odd c at 14:00 with value 2.
    const uint32_t day = FirstDay() + (shape.days - shape.conditions / 2 + c / 2) * kDay;
    records.push_back({day + (c % 2 ? 14 : 10) * 3600, static_cast<uint8_t>(1 + c % 2)});
  }
  return ConditionsFile(shape.conditionsFile, records);
}

// The card's dates are FirstDay, with the last set 1826 days later.
inline CardIdentificationData FullCardIdentification(const char* number) {
  return CardIdentificationData{
      kRus, number, 5, "ФБУ РОСАВТОТРАНС", FirstDay(), FirstDay(), FirstDay() + 1826 * kDay};
}

// Fixed values; only the type changes between driver and workshop cards.
inline IccData FullIcc(uint8_t type) {
  IccData icc;
  icc.clockStop = 0x03;
  icc.serialNumber = 3054127;
  icc.month = 0x03;
  icc.year = 0x21;
  icc.type = type;
  icc.manufacturerCode = 0x4B;
  icc.approvalNumber = "RU.C.017";
  icc.personaliserId = 0x2B;
  icc.embedderIcAssemblerId = "RUS01";
  icc.icIdentifier = {0x00, 0x5A};
  return icc;
}

// The files every driver and workshop card holds beside its tables.
inline void AddCommonFiles(CardImage& image, const CardShape& shape) {
  AddFile(image, ef::ICC, IccFile(FullIcc(shape.cardType)));
  AddFile(image, ef::IC, IcFile(0x1A2B3C4D, 0x53544D31));
  AddFile(image, ef::Events_Data, FullEvents(shape.eventsFile, 6, shape.eventsPerType, 0x03));
  AddFile(image, ef::Faults_Data, FullEvents(shape.faultsFile, 2, shape.faultsPerType, 0x31));
  AddFile(image, ef::Driver_Activity_Data, FullActivity(shape));
  AddFile(image, ef::Vehicle_Used, FullVehicles(shape));
  AddFile(image, ef::Places, FullPlaces(shape));
  AddFile(image, ef::Specific_Conditions, FullConditions(shape));
  // The table's final day, days-1: current usage is set at 06:00 and the control at 12:00 on it,
  // the control covering FirstDay to that day.
  const uint32_t last = FirstDay() + (shape.days - 1) * kDay;
  AddFile(image, ef::Current_Usage, CurrentUsageFile(last + 6 * 3600, kRus, "А123ВС77"));
  ControlActivity control{0xF0, last + 12 * 3600, kCardControl, kRus, "RUC0000004217001",
                          kRus, "А123ВС77",       FirstDay(),   last};
  AddFile(image, ef::Control_Activity_Data, ControlActivityFile(control));
  AddFile(image, ef::Card_Certificate, CertificateFile(ef::Card_Certificate));
  AddFile(image, ef::CA_Certificate, CertificateFile(ef::CA_Certificate));
}

// The casts fit both shapes: 112 places fit in uint8_t and 200 vehicles in uint16_t. Calibration
// records are 255 for a workshop card and 0 otherwise.
inline ApplicationCounts FullCounts(const CardShape& shape) {
  ApplicationCounts counts;
  counts.cardType = shape.cardType;
  counts.eventsPerType = static_cast<uint8_t>(shape.eventsPerType);
  counts.faultsPerType = static_cast<uint8_t>(shape.faultsPerType);
  counts.activityStructureLength = shape.activityArea;
  counts.vehicleRecords = static_cast<uint16_t>(shape.vehicles);
  counts.placeRecords = static_cast<uint8_t>(shape.places);
  counts.calibrationRecords = shape.cardType == kCardWorkshop ? kFullCalibrations : 0;
  return counts;
}

inline CardImage FullDriverCard() {
  CardImage image;
  AddCommonFiles(image, kFullDriver);
  AddFile(image, ef::Application_Identification,
          DriverApplicationIdentification(FullCounts(kFullDriver)));
  DriverHolderData holder{"ИВАНОВ", "ПЕТР СЕРГЕЕВИЧ", {0x19, 0x75, 0x04, 0x21}, "ru"};
  AddFile(image, ef::Identification,
          DriverIdentificationFile(FullCardIdentification("RUD0000017543200"), holder,
                                   TextCoding::Iso8859_5));
  AddFile(image, ef::Driving_Licence_Info, DrivingLicenceFile({"ГИБДД 7701", kRus, "7711 482915"}));
  // A 4-byte time at day 364, the last day of the 365-day table.
  FileBytes download(4);
  PutU32(download, 0, FirstDay() + 364 * kDay);
  AddFile(image, ef::Driver_Card_Download, download);
  return image;
}

// Fields vary with i so each record differs. Old times are 30 hours apart (i=254 gives 7620 hours
// after FirstDay), the new time is 120 s later and the next calibration 730 days on.
inline CalibrationRecord FullCalibration(int i) {
  CalibrationRecord c;
  c.purpose = static_cast<uint8_t>(1 + i % 5);
  c.vin = "XTC651154N1234567";
  c.nation = kRus;
  c.registration = i % 2 ? "Е245КХ54" : "В718ОА154";
  c.w = static_cast<uint16_t>(8000 + i);
  c.k = c.w;
  c.l = static_cast<uint16_t>(3200 * 8 + i % 8);
  c.tyreSize = "315/80 R22.5";
  c.authorisedSpeed = 90;
  c.odometerOld = 100000u + 113u * i;
  c.odometerNew = c.odometerOld;
  c.timeOld = FirstDay() + i * 3600 * 30;
  c.timeNew = c.timeOld + 120;
  c.nextCalibration = c.timeOld + 2 * 365 * kDay;
  c.vuPartNumber = "1381.3800010-01";
  // For example i=0 gives "00412200" and i=254 gives "00412454".
  c.vuSerialNumber = "0041" + std::to_string(2200 + i);
  c.sensorSerialNumber = "S" + std::to_string(7001000 + i);
  return c;
}

// Holds the common files, then the workshop identification, the download file and a calibration
// file of 255 records from FullCalibration(0) to FullCalibration(254).
inline CardImage FullWorkshopCard() {
  CardImage image;
  AddCommonFiles(image, kFullWorkshop);
  AddFile(image, ef::Application_Identification,
          WorkshopApplicationIdentification(FullCounts(kFullWorkshop)));
  WorkshopHolderData holder{"ООО ТАХОСЕРВИС", "г. Новосибирск, ул. Мира, 12", "СИДОРОВ", "АНДРЕЙ",
                            "ru"};
  AddFile(image, ef::Identification,
          WorkshopIdentificationFile(FullCardIdentification("RUW0000003101884"), holder));
  AddFile(image, ef::WorkShop_Card_Download, FileBytes{0x00, 0x07});
  std::vector<CalibrationRecord> calibrations;
  for (int i = 0; i < kFullCalibrations; ++i) calibrations.push_back(FullCalibration(i));
  AddFile(image, ef::Calibration, CalibrationFile(300, kFullCalibrations - 1, calibrations));
  return image;
}

}  // namespace velomir::bench
