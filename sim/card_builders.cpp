#include "sim/card_builders.h"

#include <algorithm>

#include "model/cp1251.h"
#include "model/encodings.h"
#include "records/identification.h"

namespace velomir::sim {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void PutBigEndian(FileBytes& file, std::size_t offset, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    PutU8(file, offset + i, value >> (8 * (width - 1 - i)));
  }
}

// A name field: the code-page byte, then 35 text bytes padded with blanks.
void PutName(FileBytes& file, std::size_t offset, std::string_view utf8,
             TextCoding coding = TextCoding::Windows1251, uint8_t codePage = 5) {
  PutU8(file, offset, codePage);
  PutText(file, offset + 1, 35, utf8, ' ', coding);
}

// A registration: nation, code page 1, 13 characters padded with blanks.
void PutRegistration(FileBytes& file, std::size_t offset, uint8_t nation,
                     std::string_view utf8) {
  PutU8(file, offset, nation);
  PutU8(file, offset + 1, 1);
  PutText(file, offset + 2, 13, utf8, ' ');
}

template <std::size_t N>
void CopySlot(std::array<uint8_t, N>& slot, const CardImage& image, uint16_t fileId) {
  slot.fill(0);
  const auto found = image.files.find(fileId);
  if (found == image.files.end()) return;
  const FileBytes& bytes = found->second.bytes;
  std::copy_n(bytes.begin(), std::min(bytes.size(), N), slot.begin());
}

void LoadDriverSlots(const CardImage& image, CardData& data) {
  DriverSlots& d = data.snapshot.driver;
  CopySlot(data.snapshot.shared.EF_Card_Certificate, image, 0xC100);
  CopySlot(data.snapshot.shared.EF_CA_Certificate, image, 0xC108);
  CopySlot(d.EF_Application_Identification, image, 0x0501);
  CopySlot(d.EF_Identification, image, 0x0520);
  records::RecodeDriverIdentificationTexts(d.EF_Identification);
  CopySlot(d.EF_Driving_Licence_Info, image, 0x0521);
  CopySlot(d.EF_Events_Data, image, 0x0502);
  CopySlot(d.EF_Faults_Data, image, 0x0503);
  CopySlot(d.EF_Driver_Activity_Data, image, 0x0504);
  CopySlot(d.EF_Vehicle_Used, image, 0x0505);
  CopySlot(d.EF_Places, image, 0x0506);
  CopySlot(d.EF_Specific_Conditions, image, 0x0522);
  CopySlot(d.EF_Driver_Card_Download, image, 0x050E);
}

void LoadWorkshopSlots(const CardImage& image, CardData& data) {
  WorkshopSlots& w = data.snapshot.workshop;
  CopySlot(w.EF_Application_Identification, image, 0x0501);
  CopySlot(w.EF_Identification, image, 0x0520);
  CopySlot(w.EF_Events_Data, image, 0x0502);
  CopySlot(w.EF_Faults_Data, image, 0x0503);
  CopySlot(w.EF_Driver_Activity_Data, image, 0x0504);
  CopySlot(w.EF_Vehicle_Used, image, 0x0505);
  CopySlot(w.EF_Places, image, 0x0506);
  CopySlot(w.EF_Specific_Conditions, image, 0x0522);
  CopySlot(w.EF_WorkShop_Card_Download, image, 0x0509);
  CopySlot(w.EF_Calibration, image, 0x050A);
}

}  // namespace

uint32_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = DaysFromCivil(year, month, day);
  return static_cast<uint32_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

void PutU8(FileBytes& file, std::size_t offset, uint32_t value) {
  if (offset < file.size()) file[offset] = static_cast<uint8_t>(value);
}
void PutU16(FileBytes& file, std::size_t offset, uint32_t value) {
  PutBigEndian(file, offset, value, 2);
}
void PutU24(FileBytes& file, std::size_t offset, uint32_t value) {
  PutBigEndian(file, offset, value, 3);
}
void PutU32(FileBytes& file, std::size_t offset, uint32_t value) {
  PutBigEndian(file, offset, value, 4);
}

void PutBytes(FileBytes& file, std::size_t offset, std::size_t width, std::string_view bytes,
              uint8_t pad) {
  for (std::size_t i = 0; i < width; ++i) {
    PutU8(file, offset + i, i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : pad);
  }
}

std::string EncodeText(std::string_view utf8, TextCoding coding) {
  std::string bytes = Utf8ToCp1251(utf8);
  if (coding == TextCoding::Iso8859_5) {
    for (char& c : bytes) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte >= 0xC0) c = static_cast<char>(byte - 0x10);
    }
  }
  return bytes;
}

void PutText(FileBytes& file, std::size_t offset, std::size_t width, std::string_view utf8,
             uint8_t pad, TextCoding coding) {
  PutBytes(file, offset, width, EncodeText(utf8, coding), pad);
}

FileBytes IccFile(const IccData& icc) {
  FileBytes file(25);
  PutU8(file, 0, icc.clockStop);
  PutU32(file, 1, icc.serialNumber);
  PutU8(file, 5, icc.month);
  PutU8(file, 6, icc.year);
  PutU8(file, 7, icc.type);
  PutU8(file, 8, icc.manufacturerCode);
  PutText(file, 9, 8, icc.approvalNumber);
  PutU8(file, 17, icc.personaliserId);
  PutText(file, 18, 5, icc.embedderIcAssemblerId);
  PutU8(file, 23, icc.icIdentifier[0]);
  PutU8(file, 24, icc.icIdentifier[1]);
  return file;
}

FileBytes IcFile(uint32_t icSerialNumber, uint32_t icManufacturingReferences) {
  FileBytes file(8);
  PutU32(file, 0, icSerialNumber);
  PutU32(file, 4, icManufacturingReferences);
  return file;
}

namespace {
FileBytes ApplicationIdentification(const ApplicationCounts& counts, std::size_t size) {
  FileBytes file(size);
  PutU8(file, 0, counts.cardType);
  PutU16(file, 1, counts.structureVersion);
  PutU8(file, 3, counts.eventsPerType);
  PutU8(file, 4, counts.faultsPerType);
  PutU16(file, 5, counts.activityStructureLength);
  PutU16(file, 7, counts.vehicleRecords);
  PutU8(file, 9, counts.placeRecords);
  PutU8(file, 10, counts.calibrationRecords);  // dropped on the 10-byte file
  return file;
}

void PutCardIdentification(FileBytes& file, const CardIdentificationData& card,
                           TextCoding coding) {
  PutU8(file, 0, card.issuingMemberState);
  PutText(file, 1, 16, card.cardNumber);
  PutName(file, 17, card.issuingAuthorityName, coding, card.authorityCodePage);
  PutU32(file, 53, card.issueDate);
  PutU32(file, 57, card.validityBegin);
  PutU32(file, 61, card.expiryDate);
}
}  // namespace

FileBytes DriverApplicationIdentification(const ApplicationCounts& counts) {
  return ApplicationIdentification(counts, 10);
}
FileBytes WorkshopApplicationIdentification(const ApplicationCounts& counts) {
  return ApplicationIdentification(counts, 11);
}

FileBytes DriverIdentificationFile(const CardIdentificationData& card,
                                   const DriverHolderData& holder, TextCoding coding) {
  FileBytes file(143);
  PutCardIdentification(file, card, coding);
  PutName(file, 65, holder.surname, coding);
  PutName(file, 101, holder.firstNames, coding);
  for (int i = 0; i < 4; ++i) PutU8(file, 137 + i, holder.birthDate[i]);
  PutText(file, 141, 2, holder.preferredLanguage);
  return file;
}

FileBytes WorkshopIdentificationFile(const CardIdentificationData& card,
                                     const WorkshopHolderData& holder) {
  FileBytes file(211);
  PutCardIdentification(file, card, TextCoding::Windows1251);
  PutName(file, 65, holder.workshopName);
  PutName(file, 101, holder.workshopAddress);
  PutName(file, 137, holder.surname);
  PutName(file, 173, holder.firstNames);
  PutText(file, 209, 2, holder.preferredLanguage);
  return file;
}

FileBytes DrivingLicenceFile(const DrivingLicenceData& licence) {
  FileBytes file(53);
  PutName(file, 0, licence.issuingAuthority);
  PutU8(file, 36, licence.issuingNation);
  PutText(file, 37, 16, licence.number, ' ');
  return file;
}

FileBytes EventFaultFile(std::size_t fileSize, int perType,
                         const std::vector<std::vector<EventRecord>>& blocks) {
  FileBytes file(fileSize);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::size_t count = std::min<std::size_t>(blocks[b].size(), std::max(perType, 0));
    for (std::size_t k = 0; k < count; ++k) {
      const EventRecord& e = blocks[b][k];
      const std::size_t at = (b * perType + k) * 24;
      PutU8(file, at, e.type);
      PutU32(file, at + 1, e.begin);
      PutU32(file, at + 5, e.end);
      PutRegistration(file, at + 9, e.nation, e.registration);
    }
  }
  return file;
}

uint16_t ActivityChange(int slot, int crew, int notInserted, int activity, int minutes) {
  return static_cast<uint16_t>((slot & 1) << 15 | (crew & 1) << 14 | (notInserted & 1) << 13 |
                               (activity & 3) << 11 | (minutes & 0x7FF));
}

void PutAreaU16(FileBytes& file, uint16_t areaLength, uint32_t position, uint16_t value) {
  if (areaLength == 0) return;
  PutU8(file, 4 + position % areaLength, value >> 8);
  PutU8(file, 4 + (position + 1) % areaLength, value & 0xFF);
}

void PutDailyRecord(FileBytes& file, uint16_t areaLength, uint32_t position,
                    uint16_t previousLength, const DailyRecord& record, int length) {
  const uint16_t stored = length < 0 ? record.Length() : static_cast<uint16_t>(length);
  PutAreaU16(file, areaLength, position, previousLength);
  PutAreaU16(file, areaLength, position + 2, stored);
  PutAreaU16(file, areaLength, position + 4, record.day >> 16);
  PutAreaU16(file, areaLength, position + 6, record.day & 0xFFFF);
  PutAreaU16(file, areaLength, position + 8, record.presenceCounter);
  PutAreaU16(file, areaLength, position + 10, record.distance);
  for (std::size_t i = 0; i < record.changes.size(); ++i) {
    PutAreaU16(file, areaLength, position + 12 + 2 * i, record.changes[i]);
  }
}

FileBytes ActivityFile(std::size_t fileSize, uint16_t areaLength, uint16_t start,
                       const std::vector<DailyRecord>& oldestFirst,
                       std::vector<uint16_t>* positions) {
  FileBytes file(fileSize);
  if (positions) positions->clear();
  if (areaLength == 0) return file;
  uint32_t position = start % areaLength;
  uint32_t newest = position;
  uint16_t previousLength = 0;
  for (const DailyRecord& record : oldestFirst) {
    PutDailyRecord(file, areaLength, position, previousLength, record);
    if (positions) positions->push_back(static_cast<uint16_t>(position));
    newest = position;
    previousLength = record.Length();
    position = (position + previousLength) % areaLength;
  }
  PutU16(file, 0, start % areaLength);
  PutU16(file, 2, newest);
  return file;
}

FileBytes VehiclesFile(std::size_t fileSize, uint16_t newest,
                       const std::vector<VehicleRecord>& records) {
  FileBytes file(fileSize);
  PutU16(file, 0, newest);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const VehicleRecord& v = records[i];
    const std::size_t at = 2 + 31 * i;
    PutU24(file, at, v.odometerBegin);
    PutU24(file, at + 3, v.odometerEnd);
    PutU32(file, at + 6, v.firstUse);
    PutU32(file, at + 10, v.lastUse);
    PutRegistration(file, at + 14, v.nation, v.registration);
    PutU16(file, at + 29, v.blockCounter);
  }
  return file;
}

FileBytes PlacesFile(std::size_t fileSize, uint8_t newest, const std::vector<PlaceRecord>& records) {
  FileBytes file(fileSize);
  PutU8(file, 0, newest);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PlaceRecord& p = records[i];
    const std::size_t at = 1 + 10 * i;
    PutU32(file, at, p.time);
    PutU8(file, at + 4, p.entryType);
    PutU8(file, at + 5, p.country);
    PutU8(file, at + 6, p.region);
    PutU24(file, at + 7, p.odometer);
  }
  return file;
}

FileBytes ConditionsFile(std::size_t fileSize, const std::vector<ConditionRecord>& records) {
  FileBytes file(fileSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    PutU32(file, 5 * i, records[i].time);
    PutU8(file, 5 * i + 4, records[i].type);
  }
  return file;
}

FileBytes ControlActivityFile(const ControlActivity& control) {
  FileBytes file(46);
  PutU8(file, 0, control.controlType);
  PutU32(file, 1, control.time);
  PutU8(file, 5, control.cardType);
  PutU8(file, 6, control.cardNation);
  PutText(file, 7, 16, control.cardNumber);
  PutRegistration(file, 23, control.vehicleNation, control.registration);
  PutU32(file, 38, control.periodBegin);
  PutU32(file, 42, control.periodEnd);
  return file;
}

FileBytes CalibrationFile(uint16_t total, uint8_t newest,
                          const std::vector<CalibrationRecord>& records, std::size_t fileSize) {
  FileBytes file(fileSize);
  PutU16(file, 0, total);
  PutU8(file, 2, newest);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CalibrationRecord& c = records[i];
    const std::size_t at = 3 + 105 * i;
    PutU8(file, at, c.purpose);
    PutText(file, at + 1, 17, c.vin);
    PutRegistration(file, at + 18, c.nation, c.registration);
    PutU16(file, at + 33, c.w);
    PutU16(file, at + 35, c.k);
    PutU16(file, at + 37, c.l);
    PutText(file, at + 39, 15, c.tyreSize, ' ');
    PutU8(file, at + 54, c.authorisedSpeed);
    PutU24(file, at + 55, c.odometerOld);
    PutU24(file, at + 58, c.odometerNew);
    PutU32(file, at + 61, c.timeOld);
    PutU32(file, at + 65, c.timeNew);
    PutU32(file, at + 69, c.nextCalibration);
    PutText(file, at + 73, 16, c.vuPartNumber);
    PutBytes(file, at + 89, 8, c.vuSerialNumber);
    PutBytes(file, at + 97, 8, c.sensorSerialNumber);
  }
  return file;
}

FileBytes CurrentUsageFile(uint32_t sessionOpenTime, uint8_t nation,
                           const std::string& registration) {
  FileBytes file(19);
  PutU32(file, 0, sessionOpenTime);
  PutRegistration(file, 4, nation, registration);
  return file;
}

FileBytes CertificateFile(uint32_t seed) {
  FileBytes file(194);
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : file) {
    state = state * 1664525u + 1013904223u;  // a linear congruential sequence
    byte = static_cast<uint8_t>(state >> 24);
  }
  return file;
}

void LoadIntoCardData(const CardImage& image, uint8_t cardType, CardData& data) {
  ClearCardSnapshot(data.snapshot);
  data.counts = CardCounts{};
  data.counts.cardType = cardType;
  CopySlot(data.snapshot.shared.EF_ICC, image, 0x0002);
  CopySlot(data.snapshot.shared.EF_IC, image, 0x0005);
  CopySlot(data.snapshot.shared.EF_Current_Usage, image, 0x0507);
  CopySlot(data.snapshot.shared.EF_Control_Activity_Data, image, 0x0508);
  if (cardType == kCardDriver) LoadDriverSlots(image, data);
  if (cardType == kCardWorkshop) LoadWorkshopSlots(image, data);
}

}  // namespace velomir::sim
