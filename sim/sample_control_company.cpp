// Sample control and company cards: a Russian control officer's card with a
// full log of road-side controls, and a transport company's card with a full
// log of downloads and locks. Both tables are full (520 records) and wrap: the
// newest record sits in the middle of the table and the oldest follows it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "records/application_identification.h"
#include "records/card_files.h"
#include "records/chip_identification.h"
#include "records/control_activity.h"
#include "records/identification.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"

namespace velomir::sim {

namespace {

namespace activity_log = records::activity_log_file;
namespace control = records::control_activity_record;

constexpr int kRecords = activity_log::kCapacity;
constexpr std::size_t kActivityFileSize = activity_log::kHeadSize + kRecords * control::kSize;
constexpr uint16_t kControlNewest = 259;
constexpr uint16_t kCompanyNewest = 262;

constexpr uint8_t kRus = 0x2B;
constexpr uint8_t kCodePageLatin = 0x01;
constexpr uint8_t kCodePageCyrillic = 0x05;

// A text field in Windows-1251, cut to its width and padded with blanks, as
// the cards store their names and numbers.
void PutPadded(FileBytes& b, std::size_t at, records::Field field, std::string_view utf8) {
  PutText(b, at, field, utf8, ' ');
}

// A name: one code-page byte and 35 text bytes. Russian cards announce
// ISO 8859-5, but the system reads the text of these card types as
// Windows-1251, so that is how the samples hold it.
void PutCyrillicName(FileBytes& b, records::Field text, std::string_view utf8) {
  PutName(b, 0, text, utf8, kCodePageCyrillic);
}

// Seconds since 1970-01-01 UTC of a calendar time in UTC.
uint32_t Utc(int year, int month, int day, int hour = 0, int minute = 0) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const int64_t days = int64_t{era} * 146097 + dayOfEra - 719468;
  return static_cast<uint32_t>(days * 86400 + hour * 3600 + minute * 60);
}

constexpr uint32_t kDay = 86400;

// A fixed generator, so the samples are the same bytes on every run.
class Sequence {
 public:
  explicit Sequence(uint32_t seed) : state_(seed) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t state_;
};

FileBytes Icc(uint32_t serial, uint8_t month, uint8_t year, uint8_t manufacturer) {
  namespace f = records::icc;
  FileBytes b(f::kSize, 0);
  Put(b, 0, f::clockStop, 0x03);  // clock stop allowed, high level
  Put(b, 0, f::serialNumber, serial);
  Put(b, 0, f::monthYear, month << 8 | year);
  Put(b, 0, f::type, 0x01);
  Put(b, 0, f::manufacturerCode, manufacturer);
  PutPadded(b, 0, f::cardApprovalNumber, "e1-0034");
  Put(b, 0, f::cardPersonaliserID, 0x2B);
  PutPadded(b, 0, f::embedderIcAssemblerId, "SMRTR");
  Put(b, 0, f::icIdentifier, 0x4017);
  return b;
}

FileBytes ApplicationIdentification(uint8_t cardType, std::size_t size) {
  namespace f = records::application_identification;
  FileBytes b(size, 0);
  Put(b, 0, f::typeOfTachographCardId, cardType);
  Put(b, 0, f::cardStructureVersion, 0x0100);
  Put(b, 0, f::noOfActivityRecords, kRecords);
  return b;
}

struct CardIdentification {
  const char* cardNumber;
  uint32_t issue;
  uint32_t validityBegin;
  uint32_t expiry;
};

// Bytes 0 to 64 of EF_Identification, the same layout on every card type.
void PutCardIdentification(FileBytes& b, const CardIdentification& id) {
  namespace f = records::card_identification;
  Put(b, 0, f::cardIssuingMemberState, kRus);
  PutPadded(b, 0, f::cardNumber, id.cardNumber);
  PutCyrillicName(b, f::cardIssuingAuthorityName, "ФБУ «Росавтотранс»");
  Put(b, 0, f::cardIssueDate, id.issue);
  Put(b, 0, f::cardValidityBegin, id.validityBegin);
  Put(b, 0, f::cardExpiryDate, id.expiry);
}

// A control card's holder part has the layout of a workshop card's.
FileBytes ControlIdentification() {
  namespace f = records::workshop_holder;
  FileBytes b(f::kFileSize, 0);
  PutCardIdentification(
      b, {"RUK0000012345100", Utc(2021, 3, 12, 6, 40), Utc(2021, 3, 15), Utc(2026, 3, 14, 23, 59)});
  PutCyrillicName(b, f::bodyName, "УГАДН по Приморскому краю");
  // 35 characters exactly: the field has no zero byte and no padding.
  PutCyrillicName(b, f::bodyAddress, "г. Владивосток, ул. Светланская, 47");
  PutCyrillicName(b, f::holderSurname, "Кузнецов");
  PutCyrillicName(b, f::holderFirstNames, "Андрей Викторович");
  PutPadded(b, 0, f::cardHolderPreferredLanguage, "ru");
  return b;
}

FileBytes CompanyIdentification() {
  namespace f = records::company_holder;
  FileBytes b(f::kFileSize, 0);
  PutCardIdentification(
      b, {"RUC0000045678100", Utc(2020, 11, 2, 3, 15), Utc(2020, 11, 5), Utc(2025, 11, 4, 23, 59)});
  PutCyrillicName(b, f::companyName, "ООО \"Приморские перевозки\"");
  PutCyrillicName(b, f::companyAddress, "г. Уссурийск, ул. Некрасова, 112");
  PutPadded(b, 0, f::cardHolderPreferredLanguage, "ru");
  return b;
}

// A certificate of 194 bytes: 128 bytes of signature, 58 bytes of the
// remainder of the public key, and the reference of the certifying authority.
FileBytes Certificate(uint32_t seed, std::array<uint8_t, 8> authority) {
  FileBytes b(sizeof(SharedSlots::EF_Card_Certificate), 0);
  Sequence bytes(seed);
  for (std::size_t i = 0; i < 186; ++i) b[i] = static_cast<uint8_t>(bytes.Next());
  for (std::size_t i = 0; i < 8; ++i) b[186 + i] = authority[i];
  return b;
}

constexpr std::array<uint8_t, 8> kMemberStateCa{0x2B, 'R', 'U', 'S', 0x01, 0xFF, 0xFF, 0x01};
constexpr std::array<uint8_t, 8> kEuropeanRootCa{0xFD, 'E', 'C', ' ', 0x01, 0xFF, 0xFF, 0x01};

constexpr uint32_t kIcManufacturingReferences = 0x41182007;

struct Vehicle {
  uint8_t nation;
  uint8_t codePage;
  const char* registration;
};

struct CardNumber {
  uint8_t nation;
  const char* number;
};

// The offset of the record k steps after the oldest one.
std::size_t RecordOffset(uint16_t newest, int k) {
  return activity_log::kHeadSize + ((newest + 1 + k) % kRecords) * control::kSize;
}

void PutCard(FileBytes& b, std::size_t at, uint8_t cardType, const CardNumber& card) {
  Put(b, at, control::cardType, cardType);
  Put(b, at, control::cardIssuingMemberState, card.nation);
  PutPadded(b, at, control::cardNumber, card.number);
}

void PutVehicle(FileBytes& b, std::size_t at, const Vehicle& vehicle) {
  PutRegistration(b, at, control::vehicleRegistrationNation, control::vehicleRegistrationNumber,
                  vehicle.nation, vehicle.registration, vehicle.codePage);
}

// Drivers and vehicles met on the roads of the Far East.
constexpr CardNumber kControlledCards[] = {
    {0x2B, "RUD0000003418200"}, {0x2B, "RUD0000007761400"}, {0x2B, "RUD0000011209300"},
    {0x2B, "RUD0000002956100"}, {0x2B, "RUD0000015503200"}, {0x2B, "RUD0000009870100"},
    {0x09, "BY00000000482105"}, {0x1D, "KZ01000000315702"}, {0x28, "PL08000012345601"},
    {0x1F, "LT10000004512300"}, {0x0D, "DF00000123456789"}, {0x2B, "RUD0000004402500"},
};

constexpr Vehicle kControlledVehicles[] = {
    {0x2B, kCodePageCyrillic, "А123ВС125"}, {0x2B, kCodePageCyrillic, "М456ОР25"},
    {0x2B, kCodePageCyrillic, "Т789ХУ125"}, {0x2B, kCodePageCyrillic, "Е010КН27"},
    {0x2B, kCodePageCyrillic, "О555ММ125"}, {0x2B, kCodePageCyrillic, "В248СТ41"},
    {0x09, kCodePageLatin, "1234 AB-7"},    {0x1D, kCodePageLatin, "123ABC02"},
    {0x28, kCodePageLatin, "WGM 12345"},    {0x1F, kCodePageLatin, "ABC 123"},
    {0x0D, kCodePageLatin, "M-AB 1234"},    {0x2B, kCodePageCyrillic, "Н902РА125"},
};

// Bits 7 to 4: card downloaded, vehicle unit downloaded, printout, display.
constexpr uint8_t kControlTypes[] = {0x10, 0x30, 0x20, 0x80, 0x90, 0xA0,
                                     0xC0, 0xD0, 0x40, 0xF0, 0xB0, 0x50};

void PutControl(FileBytes& b, std::size_t at, uint32_t time, Sequence& pick) {
  const uint8_t type = kControlTypes[pick.Below(std::size(kControlTypes))];
  const std::size_t who = pick.Below(std::size(kControlledCards));
  Put(b, at, control::controlType, type);
  Put(b, at, control::controlTime, time);
  PutCard(b, at, 0x01, kControlledCards[who]);
  PutVehicle(b, at, kControlledVehicles[who]);
  if (type & 0xC0) {
    // A download covers the last 28 days, from midnight on.
    const uint32_t end = time;
    const uint32_t begin = (time / kDay - 28) * kDay;
    Put(b, at, control::controlDownloadPeriodBegin, begin);
    Put(b, at, control::controlDownloadPeriodEnd, end);
  }
}

FileBytes ControllerActivityData() {
  FileBytes b(kActivityFileSize, 0);
  Put(b, 0, activity_log::pointerNewestRecord, kControlNewest);
  Sequence pick(0x0C0C0C0C);
  // Officers in Vladivostok work from 08:00 to 18:00 local time, 22:00 to
  // 08:00 UTC: a shift holds one or more controls, and the next shift with a
  // control comes one to five days later.
  constexpr uint32_t kShift = 10 * 3600;
  uint32_t shiftStart = Utc(2021, 3, 21, 22, 0);
  uint32_t time = shiftStart + 70 * 60;
  for (int k = 0; k < kRecords; ++k) {
    PutControl(b, RecordOffset(kControlNewest, k), time, pick);
    time += (30 + pick.Below(240)) * 60;
    if (time >= shiftStart + kShift) {
      shiftStart += (1 + pick.Below(5)) * kDay;
      time = shiftStart + pick.Below(120) * 60;
    }
  }
  return b;
}

constexpr CardNumber kCompanyDrivers[] = {
    {0x2B, "RUD0000020117300"}, {0x2B, "RUD0000020118100"}, {0x2B, "RUD0000020342200"},
    {0x2B, "RUD0000021005100"}, {0x2B, "RUD0000021776400"}, {0x2B, "RUD0000022409100"},
    {0x2B, "RUD0000023150200"}, {0x2B, "RUD0000023391100"},
};

constexpr Vehicle kCompanyVehicles[] = {
    {0x2B, kCodePageCyrillic, "А701МР125"}, {0x2B, kCodePageCyrillic, "А702МР125"},
    {0x2B, kCodePageCyrillic, "В315ОК25"},  {0x2B, kCodePageCyrillic, "Е448ТТ125"},
    {0x2B, kCodePageCyrillic, "К120НС25"},  {0x2B, kCodePageCyrillic, "С909АХ125"},
};

enum CompanyActivity : uint8_t { kCardDownload = 1, kVuDownload = 2, kLock = 3, kUnlock = 4 };

// Mostly downloads of driver cards and vehicle units; now and then a vehicle
// unit is locked for the company or unlocked when a vehicle leaves the fleet.
uint8_t PickCompanyActivity(Sequence& pick) {
  const uint32_t roll = pick.Below(100);
  if (roll < 55) return kCardDownload;
  if (roll < 92) return kVuDownload;
  return roll < 96 ? kLock : kUnlock;
}

void PutCompanyActivity(FileBytes& b, std::size_t at, uint32_t time, Sequence& pick,
                        std::array<uint32_t, std::size(kCompanyVehicles)>& lastVuDownload) {
  const uint8_t type = PickCompanyActivity(pick);
  const std::size_t vehicle = pick.Below(std::size(kCompanyVehicles));
  Put(b, at, control::controlType, type);
  Put(b, at, control::controlTime, time);
  if (type == kCardDownload) {
    PutCard(b, at, 0x01, kCompanyDrivers[pick.Below(std::size(kCompanyDrivers))]);
  }
  PutVehicle(b, at, kCompanyVehicles[vehicle]);
  if (type == kVuDownload) {
    // The vehicle unit is read from its last download up to now.
    Put(b, at, control::controlDownloadPeriodBegin, lastVuDownload[vehicle]);
    Put(b, at, control::controlDownloadPeriodEnd, time);
    lastVuDownload[vehicle] = time;
  }
}

FileBytes CompanyActivityData() {
  FileBytes b(kActivityFileSize, 0);
  Put(b, 0, activity_log::pointerNewestRecord, kCompanyNewest);
  Sequence pick(0x0D0D0D0D);
  uint32_t time = Utc(2020, 11, 16, 0, 5);
  std::array<uint32_t, std::size(kCompanyVehicles)> lastVuDownload;
  lastVuDownload.fill(Utc(2020, 11, 5));
  // At the depot several downloads follow within the hour; between depot
  // days lie up to four days.
  for (int k = 0; k < kRecords; ++k) {
    PutCompanyActivity(b, RecordOffset(kCompanyNewest, k), time, pick, lastVuDownload);
    const bool sameVisit = pick.Below(3) == 0;
    time += sameVisit ? (20 + pick.Below(40)) * 60 : 6 * 3600 + pick.Below(4 * kDay / 60) * 60;
  }
  return b;
}

void AddFile(CardImage& image, uint16_t id, FileBytes bytes) {
  image.files[id] = CardFile{std::move(bytes), FileBehaviour::Readable};
}

}  // namespace

CardImage SampleControlCard() {
  CardImage image;
  AddFile(image, ef::ICC, Icc(0x0131A7F2, 0x02, 0x21, 0x2A));
  AddFile(image, ef::IC, IcFile(0x5C3391E0, kIcManufacturingReferences));
  AddFile(
      image, ef::Application_Identification,
      ApplicationIdentification(kCardControl, records::application_identification::kControlSize));
  AddFile(image, ef::Identification, ControlIdentification());
  AddFile(image, ef::Controller_Activity_Data, ControllerActivityData());
  AddFile(image, ef::Card_Certificate, Certificate(0xC100C0DE, kMemberStateCa));
  AddFile(image, ef::CA_Certificate, Certificate(0xC108C0DE, kEuropeanRootCa));
  return image;
}

CardImage SampleCompanyCard() {
  CardImage image;
  AddFile(image, ef::ICC, Icc(0x0129B455, 0x10, 0x20, 0x2A));
  AddFile(image, ef::IC, IcFile(0x5B07D3A4, kIcManufacturingReferences));
  AddFile(
      image, ef::Application_Identification,
      ApplicationIdentification(kCardCompany, records::application_identification::kCompanySize));
  AddFile(image, ef::Identification, CompanyIdentification());
  AddFile(image, ef::Company_Activity_Date, CompanyActivityData());
  AddFile(image, ef::Card_Certificate, Certificate(0xC100FACE, kMemberStateCa));
  AddFile(image, ef::CA_Certificate, Certificate(0xC108FACE, kEuropeanRootCa));
  return image;
}

}  // namespace velomir::sim
