// Sample control and company cards: a Russian control officer's card with a
// full log of road-side controls, and a transport company's card with a full
// log of downloads and locks. Both tables are full (520 records) and wrap: the
// newest record sits in the middle of the table and the oldest follows it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "model/cp1251.h"
#include "sim/sample_cards.h"

namespace velomir::sim {

namespace {

constexpr int kRecords = 520;
constexpr std::size_t kRecordSize = 46;
constexpr std::size_t kActivityFileSize = 2 + kRecords * kRecordSize;  // 23922
constexpr uint16_t kControlNewest = 259;
constexpr uint16_t kCompanyNewest = 262;

constexpr uint8_t kRus = 0x2B;
constexpr uint8_t kCodePageLatin = 0x01;
constexpr uint8_t kCodePageCyrillic = 0x05;

using Buffer = std::vector<uint8_t>;

void PutU8(Buffer& b, std::size_t at, uint8_t v) { b.at(at) = v; }

void PutU16(Buffer& b, std::size_t at, uint16_t v) {
  b.at(at) = static_cast<uint8_t>(v >> 8);
  b.at(at + 1) = static_cast<uint8_t>(v);
}

void PutU32(Buffer& b, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void PutBytes(Buffer& b, std::size_t at, std::initializer_list<uint8_t> bytes) {
  for (const uint8_t v : bytes) b.at(at++) = v;
}

// A text field in Windows-1251, cut to its width and padded with blanks, as
// the cards store their names and numbers.
void PutText(Buffer& b, std::size_t at, std::size_t width, std::string_view utf8) {
  const std::string bytes = Utf8ToCp1251(utf8);
  for (std::size_t i = 0; i < width; ++i) {
    b.at(at + i) = i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : ' ';
  }
}

// A name: one code-page byte and 35 text bytes. Russian cards announce
// ISO 8859-5, but the system reads the text of these card types as
// Windows-1251, so that is how the samples hold it.
void PutName(Buffer& b, std::size_t at, std::string_view utf8) {
  PutU8(b, at, kCodePageCyrillic);
  PutText(b, at + 1, 35, utf8);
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

Buffer Icc(uint32_t serial, uint8_t month, uint8_t year, uint8_t manufacturer) {
  Buffer b(25, 0);
  PutU8(b, 0, 0x03);  // clock stop allowed, high level
  PutU32(b, 1, serial);
  PutBytes(b, 5, {month, year, 0x01, manufacturer});
  PutText(b, 9, 8, "e1-0034");
  PutU8(b, 17, 0x2B);
  PutText(b, 18, 5, "SMRTR");
  PutBytes(b, 23, {0x40, 0x17});
  return b;
}

Buffer Ic(uint32_t serial) {
  Buffer b(8, 0);
  PutU32(b, 0, serial);
  PutBytes(b, 4, {0x41, 0x18, 0x20, 0x07});
  return b;
}

Buffer ApplicationIdentification(uint8_t cardType) {
  Buffer b(5, 0);
  PutBytes(b, 0, {cardType, 0x01, 0x00});
  PutU16(b, 3, kRecords);
  return b;
}

struct CardIdentification {
  const char* cardNumber;
  uint32_t issue;
  uint32_t validityBegin;
  uint32_t expiry;
};

// Bytes 0 to 64 of EF_Identification, the same layout on every card type.
void PutCardIdentification(Buffer& b, const CardIdentification& id) {
  PutU8(b, 0, kRus);
  PutText(b, 1, 16, id.cardNumber);
  PutName(b, 17, "ФБУ «Росавтотранс»");
  PutU32(b, 53, id.issue);
  PutU32(b, 57, id.validityBegin);
  PutU32(b, 61, id.expiry);
}

Buffer ControlIdentification() {
  Buffer b(211, 0);
  PutCardIdentification(b, {"RUK0000012345100", Utc(2021, 3, 12, 6, 40), Utc(2021, 3, 15),
                            Utc(2026, 3, 14, 23, 59)});
  PutName(b, 65, "УГАДН по Приморскому краю");
  // 35 characters exactly: the field has no zero byte and no padding.
  PutName(b, 101, "г. Владивосток, ул. Светланская, 47");
  PutName(b, 137, "Кузнецов");
  PutName(b, 173, "Андрей Викторович");
  PutText(b, 209, 2, "ru");
  return b;
}

Buffer CompanyIdentification() {
  Buffer b(139, 0);
  PutCardIdentification(b, {"RUC0000045678100", Utc(2020, 11, 2, 3, 15), Utc(2020, 11, 5),
                            Utc(2025, 11, 4, 23, 59)});
  PutName(b, 65, "ООО \"Приморские перевозки\"");
  PutName(b, 101, "г. Уссурийск, ул. Некрасова, 112");
  PutText(b, 137, 2, "ru");
  return b;
}

// A certificate of 194 bytes: 128 bytes of signature, 58 bytes of the
// remainder of the public key, and the reference of the certifying authority.
Buffer Certificate(uint32_t seed, std::array<uint8_t, 8> authority) {
  Buffer b(194, 0);
  Sequence bytes(seed);
  for (std::size_t i = 0; i < 186; ++i) b[i] = static_cast<uint8_t>(bytes.Next());
  for (std::size_t i = 0; i < 8; ++i) b[186 + i] = authority[i];
  return b;
}

constexpr std::array<uint8_t, 8> kMemberStateCa{0x2B, 'R', 'U', 'S', 0x01, 0xFF, 0xFF, 0x01};
constexpr std::array<uint8_t, 8> kEuropeanRootCa{0xFD, 'E', 'C', ' ', 0x01, 0xFF, 0xFF, 0x01};

struct Vehicle {
  uint8_t nation;
  uint8_t codePage;
  const char* registration;
};

struct CardNumber {
  uint8_t nation;
  const char* number;
};

// The table index of the record k steps after the oldest one.
std::size_t RecordOffset(uint16_t newest, int k) {
  return 2 + ((newest + 1 + k) % kRecords) * kRecordSize;
}

void PutCard(Buffer& b, std::size_t at, uint8_t cardType, const CardNumber& card) {
  PutU8(b, at, cardType);
  PutU8(b, at + 1, card.nation);
  PutText(b, at + 2, 16, card.number);
}

void PutVehicle(Buffer& b, std::size_t at, const Vehicle& vehicle) {
  PutU8(b, at, vehicle.nation);
  PutU8(b, at + 1, vehicle.codePage);
  PutText(b, at + 2, 13, vehicle.registration);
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

void PutControl(Buffer& b, std::size_t at, uint32_t time, Sequence& pick) {
  const uint8_t type = kControlTypes[pick.Below(std::size(kControlTypes))];
  const std::size_t who = pick.Below(std::size(kControlledCards));
  PutU8(b, at, type);
  PutU32(b, at + 1, time);
  PutCard(b, at + 5, 0x01, kControlledCards[who]);
  PutVehicle(b, at + 23, kControlledVehicles[who]);
  if (type & 0xC0) {
    // A download covers the last 28 days, from midnight on.
    const uint32_t end = time;
    const uint32_t begin = (time / kDay - 28) * kDay;
    PutU32(b, at + 38, begin);
    PutU32(b, at + 42, end);
  }
}

Buffer ControllerActivityData() {
  Buffer b(kActivityFileSize, 0);
  PutU16(b, 0, kControlNewest);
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

void PutCompanyActivity(Buffer& b, std::size_t at, uint32_t time, Sequence& pick,
                        std::array<uint32_t, std::size(kCompanyVehicles)>& lastVuDownload) {
  const uint8_t type = PickCompanyActivity(pick);
  const std::size_t vehicle = pick.Below(std::size(kCompanyVehicles));
  PutU8(b, at, type);
  PutU32(b, at + 1, time);
  if (type == kCardDownload) {
    PutCard(b, at + 5, 0x01, kCompanyDrivers[pick.Below(std::size(kCompanyDrivers))]);
  }
  PutVehicle(b, at + 23, kCompanyVehicles[vehicle]);
  if (type == kVuDownload) {
    // The vehicle unit is read from its last download up to now.
    PutU32(b, at + 38, lastVuDownload[vehicle]);
    PutU32(b, at + 42, time);
    lastVuDownload[vehicle] = time;
  }
}

Buffer CompanyActivityData() {
  Buffer b(kActivityFileSize, 0);
  PutU16(b, 0, kCompanyNewest);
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

void AddFile(CardImage& image, uint16_t id, Buffer bytes) {
  image.files[id] = CardFile{std::move(bytes), FileBehaviour::Readable};
}

}  // namespace

CardImage SampleControlCard() {
  CardImage image;
  AddFile(image, 0x0002, Icc(0x0131A7F2, 0x02, 0x21, 0x2A));
  AddFile(image, 0x0005, Ic(0x5C3391E0));
  AddFile(image, 0x0501, ApplicationIdentification(0x03));
  AddFile(image, 0x0520, ControlIdentification());
  AddFile(image, 0x050C, ControllerActivityData());
  AddFile(image, 0xC100, Certificate(0xC100C0DE, kMemberStateCa));
  AddFile(image, 0xC108, Certificate(0xC108C0DE, kEuropeanRootCa));
  return image;
}

CardImage SampleCompanyCard() {
  CardImage image;
  AddFile(image, 0x0002, Icc(0x0129B455, 0x10, 0x20, 0x2A));
  AddFile(image, 0x0005, Ic(0x5B07D3A4));
  AddFile(image, 0x0501, ApplicationIdentification(0x04));
  AddFile(image, 0x0520, CompanyIdentification());
  AddFile(image, 0x050D, CompanyActivityData());
  AddFile(image, 0xC100, Certificate(0xC100FACE, kMemberStateCa));
  AddFile(image, 0xC108, Certificate(0xC108FACE, kEuropeanRootCa));
  return image;
}

}  // namespace velomir::sim
