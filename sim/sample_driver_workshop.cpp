// Sample driver and workshop cards. The driver card belongs to a Russian
// long-distance driver: six weeks of activity whose records wrap round the
// end of the cyclic area (one record's head is split by the wrap), full
// vehicle and place tables that wrapped (newest index in the middle),
// events of six types, faults, specific conditions and one roadside control.
// The workshop card belongs to a tachograph workshop: a few test drives, a
// wrapped vehicle and place table, and twelve calibrations.
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "records/activity_area.h"
#include "records/calibration.h"
#include "records/card_files.h"
#include "records/card_snapshot.h"
#include "records/chip_identification.h"
#include "records/identification.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"

namespace velomir::sim {

namespace {

constexpr uint8_t kRus = 0x2B;
constexpr uint8_t kBelarus = 0x09;
constexpr uint8_t kKazakhstan = 0x1D;
constexpr uint32_t kDay = 86400;
constexpr uint32_t kMinute = 60;

enum Activity { kRest = 0, kAvailable = 1, kWork = 2, kDriving = 3 };

// A fixed generator, so that the samples are the same bytes on every run.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  // A number from low to high inclusive.
  int Between(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return low + static_cast<int>((state_ >> 16) % static_cast<uint32_t>(high - low + 1));
  }

 private:
  uint32_t state_;
};

struct Vehicle {
  const char* registration;
  uint8_t nation;
  uint32_t odometer;
};

// ---- driver card ----------------------------------------------------------

constexpr uint16_t kDriverActivityLength = 13776;
constexpr uint16_t kDriverVehicleRecords = 200;
constexpr uint8_t kDriverPlaceRecords = 112;
constexpr int kDriverDays = 42;
constexpr int kWrappedRecord = 25;  // this day's record head crosses the end of the area

const uint32_t kDriverLastDay = UtcSeconds(2024, 5, 19);

// One working day: the card goes in in the morning, blocks of driving with
// breaks and some work, then rest with the card out until midnight.
DailyRecord WorkingDay(uint32_t day, int counter, Dice& dice) {
  DailyRecord record;
  record.day = day;
  record.presenceCounter =
      static_cast<uint16_t>((counter / 1000 % 10) << 12 | (counter / 100 % 10) << 8 |
                            (counter / 10 % 10) << 4 | counter % 10);
  const int crew = dice.Between(0, 6) == 0 ? 1 : 0;
  const int slot = crew ? dice.Between(0, 1) : 0;
  int minute = dice.Between(5 * 60, 8 * 60);
  record.changes.push_back(ActivityChange(0, 0, 1, kRest, 0));
  record.changes.push_back(ActivityChange(slot, crew, 0, kWork, minute));
  minute += dice.Between(10, 25);
  int driving = 0;
  const int blocks = dice.Between(2, 5);
  for (int b = 0; b < blocks && minute < 20 * 60; ++b) {
    record.changes.push_back(ActivityChange(slot, crew, 0, kDriving, minute));
    const int stint = dice.Between(60, 160);
    driving += stint;
    minute += stint;
    const int pause = dice.Between(0, 3) == 0 ? kAvailable : kRest;
    record.changes.push_back(ActivityChange(slot, crew, 0, pause, minute));
    minute += dice.Between(15, 50);
    if (dice.Between(0, 2) == 0) {
      record.changes.push_back(ActivityChange(slot, crew, 0, kWork, minute));
      minute += dice.Between(10, 40);
    }
  }
  if ((record.changes.back() >> 11 & 3) != kWork) {
    record.changes.push_back(ActivityChange(slot, crew, 0, kWork, minute));
    minute += dice.Between(10, 30);
  }
  record.changes.push_back(ActivityChange(0, 0, 1, kRest, std::min(minute, 1439)));
  record.distance = static_cast<uint16_t>(driving * dice.Between(62, 78) / 60);
  return record;
}

// A day off: rest all day with the card out.
DailyRecord RestDay(uint32_t day, int counter) {
  DailyRecord record;
  record.day = day;
  record.presenceCounter =
      static_cast<uint16_t>(counter % 10 | (counter / 10 % 10) << 4 | (counter / 100 % 10) << 8);
  record.changes.push_back(ActivityChange(0, 0, 1, kRest, 0));
  return record;
}

// Two days off a week; day index 0 is the first stored activity day, and
// earlier days have negative indexes. The last stored day is a working day.
bool IsRestDay(int dayIndex) {
  const int weekday = (dayIndex % 7 + 7) % 7;
  return weekday == 3 || weekday == 4;
}

// The working days before and on the last stored day, newest first.
std::vector<uint32_t> WorkingDaysNewestFirst(int count) {
  std::vector<uint32_t> days;
  for (int back = 0; static_cast<int>(days.size()) < count; ++back) {
    if (!IsRestDay(kDriverDays - 1 - back)) days.push_back(kDriverLastDay - back * kDay);
  }
  return days;
}

FileBytes DriverActivity() {
  Dice dice(7);
  std::vector<DailyRecord> days;
  const uint32_t first = kDriverLastDay - (kDriverDays - 1) * kDay;
  for (int i = 0; i < kDriverDays; ++i) {
    const uint32_t day = first + i * kDay;
    days.push_back(IsRestDay(i) ? RestDay(day, 311 + i) : WorkingDay(day, 311 + i, dice));
  }
  // Start so that the head of one record lies across the end of the area:
  // its day field begins two bytes before the end.
  uint32_t before = 0;
  for (int i = 0; i < kWrappedRecord; ++i) before += days[i].Length();
  const uint32_t dayOffset = records::daily_record::activityRecordDate.offset;
  const uint32_t start =
      (kDriverActivityLength * 2u - (dayOffset + 2) - before) % kDriverActivityLength;
  return ActivityFile(sizeof(DriverSlots::EF_Driver_Activity_Data), kDriverActivityLength,
                      static_cast<uint16_t>(start), days);
}

const Vehicle kDriverVehicles[] = {
    {"А123ВС77", kRus, 412300}, {"О777МР50", kRus, 198750},  {"К456ЕН99", kRus, 655010},
    {"Т031УХ77", kRus, 87400},  {"М908АК197", kRus, 301220}, {"AB 1234-7", kBelarus, 520400},
};

// 300 uses on the working days of about eight months, on a 200-record
// table: the table has wrapped and the newest record (index 99) is in its
// middle. The newest use is still open, so its last use and end odometer
// are zero.
FileBytes DriverVehicles() {
  Dice dice(11);
  constexpr int kUses = 300;
  // Start times of the uses, newest day first, then turned oldest first.
  std::vector<std::pair<uint32_t, uint32_t>> uses;  // first use, hours
  for (const uint32_t day : WorkingDaysNewestFirst(kUses)) {
    std::vector<std::pair<uint32_t, uint32_t>> ofDay;
    uint32_t time = day + dice.Between(5 * 60, 8 * 60) * kMinute;
    const int count = dice.Between(0, 3) == 0 ? 2 : dice.Between(0, 5) == 0 ? 3 : 1;
    for (int i = 0; i < count; ++i) {
      const uint32_t hours = static_cast<uint32_t>(dice.Between(2, 5));
      ofDay.emplace_back(time, hours);
      time += hours * 3600 + dice.Between(20, 60) * kMinute;
    }
    uses.insert(uses.end(), ofDay.rbegin(), ofDay.rend());
    if (uses.size() >= kUses) break;
  }
  uses.resize(kUses);
  std::reverse(uses.begin(), uses.end());

  std::vector<Vehicle> fleet(std::begin(kDriverVehicles), std::end(kDriverVehicles));
  std::vector<VehicleRecord> table(kDriverVehicleRecords);
  int index = 0;
  // The driver keeps one vehicle for a while; a second use on the same day
  // is another vehicle.
  int current = 0;
  for (int use = 0; use < kUses; ++use) {
    const auto [firstUse, hours] = uses[use];
    const bool sameDay = use > 0 && uses[use - 1].first / kDay == firstUse / kDay;
    if (sameDay || dice.Between(0, 9) == 0) {
      current = (current + dice.Between(1, static_cast<int>(fleet.size()) - 1)) %
                static_cast<int>(fleet.size());
    }
    Vehicle& v = fleet[current];
    VehicleRecord r;
    r.firstUse = firstUse;
    r.odometerBegin = v.odometer;
    v.odometer += hours * dice.Between(50, 75);
    r.lastUse = firstUse + hours * 3600 + dice.Between(0, 59) * kMinute;
    r.odometerEnd = v.odometer;
    r.nation = v.nation;
    r.registration = v.registration;
    r.blockCounter = static_cast<uint16_t>(0x1000 + use);
    if (use == kUses - 1) {
      r.lastUse = 0;
      r.odometerEnd = 0;
    }
    index = use % kDriverVehicleRecords;
    table[index] = r;
  }
  return VehiclesFile(sizeof(DriverSlots::EF_Vehicle_Used), static_cast<uint16_t>(index), table);
}

// A begin and an end entry for each of the last 85 working days: 170
// entries on a 112-record table, newest index 57.
FileBytes DriverPlaces() {
  Dice dice(13);
  constexpr int kDays = 85;
  std::vector<uint32_t> days = WorkingDaysNewestFirst(kDays);
  std::reverse(days.begin(), days.end());
  std::vector<PlaceRecord> table(kDriverPlaceRecords);
  uint32_t odometer = 301220;
  int index = 0;
  int entry = 0;
  for (int d = 0; d < kDays; ++d) {
    const uint32_t day = days[d];
    const uint8_t country = d % 9 == 4 ? kBelarus : d % 17 == 8 ? kKazakhstan : kRus;
    const bool manual = d % 11 == 3;
    const bool assumed = d % 13 == 6;
    PlaceRecord begin{day + dice.Between(5 * 60, 8 * 60) * kMinute,
                      static_cast<uint8_t>(manual    ? 2
                                           : assumed ? 4
                                                     : 0),
                      country, 0, odometer};
    odometer += dice.Between(250, 700);
    PlaceRecord end{day + dice.Between(17 * 60, 22 * 60) * kMinute,
                    static_cast<uint8_t>(manual    ? 3
                                         : assumed ? 5
                                                   : 1),
                    country, 0, odometer};
    for (const PlaceRecord& p : {begin, end}) {
      index = entry++ % kDriverPlaceRecords;
      table[index] = p;
    }
  }
  return PlacesFile(sizeof(DriverSlots::EF_Places), static_cast<uint8_t>(index), table);
}

EventRecord Event(uint8_t type, uint32_t begin, uint32_t minutes, const char* registration,
                  uint8_t nation = kRus) {
  return EventRecord{type, begin, minutes ? begin + minutes * kMinute : 0, nation, registration};
}

// Six type blocks of twelve records; each block holds a few.
FileBytes DriverEvents() {
  const uint32_t d = kDriverLastDay;
  std::vector<std::vector<EventRecord>> blocks = {
      {Event(0x03, d - 30 * kDay + 7 * 3600 + 12 * kMinute, 95, "А123ВС77")},
      {Event(0x05, d - 26 * kDay + 9 * 3600 + 3 * kMinute, 2, "О777МР50"),
       Event(0x05, d - 12 * kDay + 14 * 3600 + 41 * kMinute, 1, "К456ЕН99")},
      {Event(0x06, d - 40 * kDay + 19 * 3600, 0, "Т031УХ77"),
       Event(0x06, d - 21 * kDay + 20 * 3600 + 15 * kMinute, 0, "А123ВС77"),
       Event(0x06, d - 3 * kDay + 18 * 3600 + 50 * kMinute, 0, "AB 1234-7", kBelarus)},
      {Event(0x08, d - 33 * kDay + 11 * 3600 + 27 * kMinute, 14, "М908АК197"),
       Event(0x08, d - 9 * kDay + 6 * 3600 + 2 * kMinute, 3, "О777МР50")},
      {Event(0x09, d - 17 * kDay + 13 * 3600 + 33 * kMinute, 7, "К456ЕН99")},
      {Event(0x07, d - 28 * kDay + 10 * 3600 + 5 * kMinute, 2, "А123ВС77"),
       Event(0x07, d - 15 * kDay + 16 * 3600 + 48 * kMinute, 4, "А123ВС77"),
       Event(0x07, d - 2 * kDay + 8 * 3600 + 19 * kMinute, 1, "О777МР50")},
  };
  return EventFaultFile(sizeof(DriverSlots::EF_Events_Data), 12, blocks);
}

FileBytes DriverFaults() {
  const uint32_t d = kDriverLastDay;
  std::vector<std::vector<EventRecord>> blocks = {
      {Event(0x31, d - 37 * kDay + 4 * 3600 + 10 * kMinute, 180, "Т031УХ77"),
       Event(0x35, d - 11 * kDay + 12 * 3600 + 44 * kMinute, 25, "К456ЕН99")},
      {Event(0x32, d - 20 * kDay + 15 * 3600 + 5 * kMinute, 60, "А123ВС77")},
  };
  return EventFaultFile(sizeof(DriverSlots::EF_Faults_Data), 24, blocks);
}

// Out of scope on two days, a ferry crossing on another.
FileBytes DriverConditions() {
  const uint32_t d = kDriverLastDay;
  std::vector<ConditionRecord> records = {
      {d - 36 * kDay + 6 * 3600 + 30 * kMinute, 1},  {d - 36 * kDay + 9 * 3600 + 5 * kMinute, 2},
      {d - 23 * kDay + 21 * 3600 + 40 * kMinute, 3}, {d - 8 * kDay + 7 * 3600, 1},
      {d - 8 * kDay + 7 * 3600 + 50 * kMinute, 2},
  };
  return ConditionsFile(sizeof(DriverSlots::EF_Specific_Conditions), records);
}

IccData SampleIcc(uint32_t serial, uint8_t type) {
  IccData icc;
  icc.clockStop = 0x03;
  icc.serialNumber = serial;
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

// The certificate holder reference of a card: the extended serial number
// of its EF_ICC (bytes 1 to 8).
KeyIdentifier ExtendedSerialNumber(const CardImage& image) {
  KeyIdentifier serial{};
  const FileBytes& icc = image.files.at(ef::ICC).bytes;
  std::copy_n(icc.begin() + records::icc::serialNumber.offset, serial.size(), serial.begin());
  return serial;
}

}  // namespace

CardImage SampleDriverCard() {
  CardImage image;
  auto put = [&image](uint16_t id, FileBytes bytes) { image.files[id].bytes = std::move(bytes); };
  put(ef::ICC, IccFile(SampleIcc(3054127, 0x01)));
  put(ef::IC, IcFile(0x1A2B3C4D, 0x53544D31));

  ApplicationCounts counts;
  counts.cardType = kCardDriver;
  counts.eventsPerType = 12;
  counts.faultsPerType = 24;
  counts.activityStructureLength = kDriverActivityLength;
  counts.vehicleRecords = kDriverVehicleRecords;
  counts.placeRecords = kDriverPlaceRecords;
  put(ef::Application_Identification, DriverApplicationIdentification(counts));

  CardIdentificationData card;
  card.issuingMemberState = kRus;
  card.cardNumber = "RUD0000017543200";
  card.issuingAuthorityName = "ФБУ РОСАВТОТРАНС";
  card.issueDate = UtcSeconds(2021, 3, 15, 9, 30);
  card.validityBegin = UtcSeconds(2021, 3, 15);
  card.expiryDate = UtcSeconds(2026, 3, 14, 23, 59);
  DriverHolderData holder;
  holder.surname = "Петров";
  holder.firstNames = "Сергей Николаевич";
  holder.birthDate = {0x19, 0x78, 0x04, 0x15};
  holder.preferredLanguage = "ru";
  // The card stores its texts in ISO 8859-5; the download raises them.
  put(ef::Identification, DriverIdentificationFile(card, holder, TextCoding::Iso8859_5));
  put(ef::Driving_Licence_Info, DrivingLicenceFile({"ГИБДД 7701", kRus, "7711 482915"}));
  put(ef::Events_Data, DriverEvents());
  put(ef::Faults_Data, DriverFaults());
  put(ef::Driver_Activity_Data, DriverActivity());
  put(ef::Vehicle_Used, DriverVehicles());
  put(ef::Places, DriverPlaces());
  put(ef::Current_Usage,
      CurrentUsageFile(kDriverLastDay + 6 * 3600 + 5 * kMinute, kRus, "О777МР50"));

  ControlActivity control;
  control.controlType = 0x90;
  control.time = kDriverLastDay - 5 * kDay + 10 * 3600 + 42 * kMinute;
  control.cardType = kCardControl;
  control.cardNation = kRus;
  control.cardNumber = "RUC0000004217001";
  control.vehicleNation = kRus;
  control.registration = "О777МР50";
  control.periodBegin = kDriverLastDay - 35 * kDay;
  control.periodEnd = control.time - 2 * kMinute;
  put(ef::Control_Activity_Data, ControlActivityFile(control));
  put(ef::Specific_Conditions, DriverConditions());
  // The test chain: a card key of its own under the test member-state CA.
  put(ef::Card_Certificate, TestCardCertificate(kTestDriverCardKeyPem, ExtendedSerialNumber(image),
                                                kCardDriver, card.expiryDate));
  put(ef::CA_Certificate, TestMemberStateCertificate());
  image.signingKeyPem = kTestDriverCardKeyPem;
  FileBytes download(records::kDriverCardDownloadSize);
  Put(download, 0, records::kLastCardDownload,
      kDriverLastDay - 5 * kDay + 10 * 3600 + 37 * kMinute);
  put(ef::Driver_Card_Download, download);
  return image;
}

// ---- workshop card --------------------------------------------------------

namespace {

constexpr uint16_t kWorkshopActivityLength = 492;
constexpr uint16_t kWorkshopVehicleRecords = 8;
constexpr uint8_t kWorkshopPlaceRecords = 8;
constexpr uint8_t kWorkshopCalibrationRecords = 88;

const uint32_t kWorkshopLastDay = UtcSeconds(2024, 6, 7);

// A test drive: the card in, a short drive, some work, the card out.
DailyRecord TestDriveDay(uint32_t day, Dice& dice) {
  DailyRecord record;
  record.day = day;
  int minute = dice.Between(9 * 60, 14 * 60);
  record.changes.push_back(ActivityChange(0, 0, 1, kRest, 0));
  record.changes.push_back(ActivityChange(0, 0, 0, kWork, minute));
  minute += dice.Between(20, 90);
  const int drive = dice.Between(10, 40);
  record.changes.push_back(ActivityChange(0, 0, 0, kDriving, minute));
  minute += drive;
  record.changes.push_back(ActivityChange(0, 0, 0, kWork, minute));
  minute += dice.Between(10, 60);
  record.changes.push_back(ActivityChange(0, 0, 1, kRest, minute));
  record.distance = static_cast<uint16_t>(drive * dice.Between(30, 55) / 60);
  return record;
}

// Sixteen test drives on a 492-byte area, starting near its end so that the
// later records continue at position 0.
FileBytes WorkshopActivity() {
  Dice dice(17);
  std::vector<DailyRecord> days;
  uint32_t day = kWorkshopLastDay - 40 * kDay;
  for (int i = 0; i < 16; ++i) {
    days.push_back(TestDriveDay(day, dice));
    day += dice.Between(1, 4) * kDay;
  }
  return ActivityFile(sizeof(WorkshopSlots::EF_Driver_Activity_Data), kWorkshopActivityLength, 400,
                      days);
}

const Vehicle kWorkshopVehicles[] = {
    {"Е245КХ54", kRus, 233410}, {"В718ОА154", kRus, 90215},  {"Н332РТ54", kRus, 611870},
    {"С090МУ54", kRus, 18044},  {"У555ТТ154", kRus, 401300},
};

// Twelve uses on an 8-record table: newest index 3.
FileBytes WorkshopVehicles() {
  Dice dice(19);
  std::vector<VehicleRecord> table(kWorkshopVehicleRecords);
  int index = 0;
  uint32_t time = kWorkshopLastDay - 30 * kDay + 10 * 3600;
  for (int use = 0; use < 12; ++use) {
    const Vehicle& v = kWorkshopVehicles[use % 5];
    VehicleRecord r;
    r.firstUse = time;
    r.lastUse = time + dice.Between(20, 90) * kMinute;
    r.odometerBegin = v.odometer + use * 7;
    r.odometerEnd = r.odometerBegin + dice.Between(3, 25);
    r.nation = v.nation;
    r.registration = v.registration;
    r.blockCounter = static_cast<uint16_t>(0x0200 + use);
    index = use % kWorkshopVehicleRecords;
    table[index] = r;
    time += (use % 3 == 1 ? 0 : dice.Between(1, 4)) * kDay + 2 * 3600;
  }
  return VehiclesFile(sizeof(WorkshopSlots::EF_Vehicle_Used), static_cast<uint16_t>(index), table);
}

// Thirteen entries on an 8-record table: newest index 4.
FileBytes WorkshopPlaces() {
  std::vector<PlaceRecord> table(kWorkshopPlaceRecords);
  int index = 0;
  for (int entry = 0; entry < 13; ++entry) {
    // Entries 2d and 2d + 1 are the begin and end of day d; the last day's
    // period is still open.
    const uint32_t day = kWorkshopLastDay - (6 - entry / 2) * 3 * kDay;
    const bool begin = entry % 2 == 0;
    index = entry % kWorkshopPlaceRecords;
    table[index] = PlaceRecord{day + (begin ? 9 : 17) * 3600u + entry * kMinute,
                               static_cast<uint8_t>(begin ? 0 : 1), kRus, 0,
                               static_cast<uint32_t>(233410 + entry * 9)};
  }
  return PlacesFile(sizeof(WorkshopSlots::EF_Places), static_cast<uint8_t>(index), table);
}

FileBytes WorkshopEvents() {
  const uint32_t d = kWorkshopLastDay;
  std::vector<std::vector<EventRecord>> blocks = {
      {Event(0x01, d - 12 * kDay + 11 * 3600 + 20 * kMinute, 0, "Е245КХ54")},
      {Event(0x05, d - 8 * kDay + 15 * 3600 + 2 * kMinute, 1, "Н332РТ54")},
      {},
      {Event(0x08, d - 20 * kDay + 10 * 3600, 45, "В718ОА154"),
       Event(0x08, d - 2 * kDay + 13 * 3600 + 12 * kMinute, 5, "С090МУ54")},
      {},
      {Event(0x13, d - 6 * kDay + 12 * 3600 + 40 * kMinute, 0, "У555ТТ154")},
  };
  return EventFaultFile(sizeof(WorkshopSlots::EF_Events_Data), 3, blocks);
}

FileBytes WorkshopFaults() {
  const uint32_t d = kWorkshopLastDay;
  std::vector<std::vector<EventRecord>> blocks = {
      {Event(0x34, d - 15 * kDay + 9 * 3600 + 5 * kMinute, 3, "Н332РТ54"),
       Event(0x33, d - 4 * kDay + 16 * 3600 + 30 * kMinute, 20, "Е245КХ54")},
      {Event(0x23, d - 9 * kDay + 10 * 3600 + 15 * kMinute, 2, "В718ОА154")},
  };
  return EventFaultFile(sizeof(WorkshopSlots::EF_Faults_Data), 6, blocks);
}

CalibrationRecord Calibration(int i, Dice& dice) {
  static const char* const kVins[] = {"XTC651154N1234567", "X9P34000051872230",
                                      "YV2RT40A6KA845512", "WMA06XZZ4HP091827",
                                      "XTC54901281533702", "Z9M9340035F062314"};
  static const char* const kTyres[] = {"315/80 R22.5", "295/80 R22.5", "385/65 R22.5", "11.00 R20"};
  const Vehicle& v = kWorkshopVehicles[i % 5];
  CalibrationRecord c;
  c.purpose = static_cast<uint8_t>(i == 0 ? 1 : i % 4 == 1 ? 2 : i % 4 == 2 ? 3 : 4);
  c.vin = kVins[i % 6];
  c.nation = v.nation;
  c.registration = v.registration;
  c.w = static_cast<uint16_t>(dice.Between(7800, 8600));
  c.k = c.w;
  c.l = static_cast<uint16_t>(dice.Between(3150, 3400) * 8 + dice.Between(0, 7));
  c.tyreSize = kTyres[i % 4];
  c.authorisedSpeed = static_cast<uint8_t>(i % 3 == 0 ? 90 : 89);
  c.odometerOld = v.odometer + i * 113;
  c.odometerNew = c.purpose == 2 ? 0 : c.odometerOld;
  c.timeOld = kWorkshopLastDay - (11 - i) * 9 * kDay + 10 * 3600 + i * 7 * kMinute;
  c.timeNew = c.timeOld + dice.Between(0, 240);
  c.nextCalibration = c.timeOld + 2 * 365 * kDay;
  c.vuPartNumber = "1381.3800010-01";
  c.vuSerialNumber = "0041" + std::to_string(2200 + i * 37);
  c.sensorSerialNumber = "S" + std::to_string(7001000 + i * 411);
  return c;
}

FileBytes WorkshopCalibrations() {
  Dice dice(23);
  std::vector<CalibrationRecord> records;
  for (int i = 0; i < 12; ++i) records.push_back(Calibration(i, dice));
  return CalibrationFile(12, 11, records, sizeof(WorkshopSlots::EF_Calibration));
}

}  // namespace

CardImage SampleWorkshopCard() {
  CardImage image;
  auto put = [&image](uint16_t id, FileBytes bytes) { image.files[id].bytes = std::move(bytes); };
  put(ef::ICC, IccFile(SampleIcc(3101884, 0x02)));
  put(ef::IC, IcFile(0x2C4E6A81, 0x53544D31));

  ApplicationCounts counts;
  counts.cardType = kCardWorkshop;
  counts.eventsPerType = 3;
  counts.faultsPerType = 6;
  counts.activityStructureLength = kWorkshopActivityLength;
  counts.vehicleRecords = kWorkshopVehicleRecords;
  counts.placeRecords = kWorkshopPlaceRecords;
  counts.calibrationRecords = kWorkshopCalibrationRecords;
  put(ef::Application_Identification, WorkshopApplicationIdentification(counts));

  CardIdentificationData card;
  card.issuingMemberState = kRus;
  card.cardNumber = "RUM0000000318400";
  card.issuingAuthorityName = "ФБУ РОСАВТОТРАНС";
  card.issueDate = UtcSeconds(2023, 1, 20, 11, 0);
  card.validityBegin = UtcSeconds(2023, 1, 20);
  card.expiryDate = UtcSeconds(2024, 1, 19, 23, 59) + 365 * kDay;
  WorkshopHolderData holder;
  holder.workshopName = "ООО Техцентр Магистраль";
  holder.workshopAddress = "Новосибирск, ул. Станционная 38";
  holder.surname = "Кузнецов";
  holder.firstNames = "Андрей Викторович";
  holder.preferredLanguage = "ru";
  put(ef::Identification, WorkshopIdentificationFile(card, holder));
  put(ef::Events_Data, WorkshopEvents());
  put(ef::Faults_Data, WorkshopFaults());
  put(ef::Driver_Activity_Data, WorkshopActivity());
  put(ef::Vehicle_Used, WorkshopVehicles());
  put(ef::Places, WorkshopPlaces());
  put(ef::Current_Usage, CurrentUsageFile(kWorkshopLastDay + 10 * 3600, kRus, "Е245КХ54"));
  put(ef::Control_Activity_Data, ControlActivityFile({}));  // never controlled
  put(ef::Specific_Conditions,
      ConditionsFile(sizeof(WorkshopSlots::EF_Specific_Conditions),
                     {{kWorkshopLastDay - 14 * kDay + 8 * 3600, 1},
                      {kWorkshopLastDay - 14 * kDay + 8 * 3600 + 35 * kMinute, 2}}));
  put(ef::Card_Certificate,
      TestCardCertificate(kTestWorkshopCardKeyPem, ExtendedSerialNumber(image), kCardWorkshop,
                          card.expiryDate));
  put(ef::CA_Certificate, TestMemberStateCertificate());
  image.signingKeyPem = kTestWorkshopCardKeyPem;
  namespace f = records::workshop_card_download;
  FileBytes download(f::kSize);
  Put(download, 0, f::noOfCalibrationsSinceDownload, 3);
  put(ef::WorkShop_Card_Download, download);
  put(ef::Calibration, WorkshopCalibrations());
  return image;
}

}  // namespace velomir::sim
