/*
 * Turns structured card records into the raw bytes of each elementary file, and loads a finished
 * image into a card snapshot. Every builder first sizes a zeroed FileBytes, then writes fields
 * through Put, PutText, PutBytes, PutName or PutRegistration, which all end in PutU8, so a write
 * past the file's end is dropped rather than growing or overrunning it. Numbers go out big-endian
 * over the field's width, and EncodeText converts texts from UTF-8. The activity file alone is
 * written through PutArea, which wraps every byte round the cyclic area. LoadIntoCardData goes the
 * other way, copying a CardImage into the slots of CardData.
 */
#include "sim/card_builders.h"

#include <algorithm>

#include "model/cp1251.h"
#include "model/encodings.h"
#include "records/application_identification.h"
#include "records/calibration.h"
#include "records/card_files.h"
#include "records/chip_identification.h"
#include "records/control_activity.h"
#include "records/current_usage.h"
#include "records/events_faults.h"
#include "records/identification.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"

namespace velomir::sim {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Counting years from March puts 29 February at the end of the year, so dayOfYear needs no
  // leap-year test. Example, 1970-01-01: year becomes 1969, era 4, yearOfEra 369, dayOfYear (153 ×
  // 10 + 2) / 5 = 306, dayOfEra 134685 + 92 − 3 + 306 = 135080, and 4 × 146097 + 135080 − 719468 =
  // 0.
  year -= month <= 2 ? 1 : 0;
  // Floors the division for negative years, so each 400-year era of 146097 days begins on a year
  // divisible by 400.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // Maps March..February to 0..11; (153 × m + 2) / 5 gives the days before month m of a
  // March-based year, e.g. 0 for March and 306 for January.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719468 moves the origin from 0000-03-01 to 1970-01-01; 2000-03-01 gives 5 × 146097 − 719468 =
  // 11017.
  return era * 146097 + dayOfEra - 719468;
}

// Byte `i` of `value` written big-endian over `width` bytes; a field wider
// than the value starts with zero bytes.
uint8_t BigEndianByte(uint32_t value, std::size_t width, std::size_t i) {
  // Example: value 0x1234 over width 2 gives 0x12 then 0x34; over width 6 the first two shifts are
  // 40 and 32, so those bytes are 0.
  const std::size_t shift = 8 * (width - 1 - i);
  // Shifting a 32-bit value by 32 or more is undefined in C++, so those bytes are set to 0
  // instead.
  return shift < 32 ? static_cast<uint8_t>(value >> shift) : 0;
}

void PutBigEndian(FileBytes& file, std::size_t offset, uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) PutU8(file, offset + i, BigEndianByte(value, width, i));
}

}  // namespace

uint32_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days = DaysFromCivil(year, month, day);
  // Days are counted in 64 bits and the cast keeps the low 32, so only times from 1970 to early
  // 2106 come out as their true count. Example: 1970-01-02 01:00 gives 86400 + 3600 = 90000.
  return static_cast<uint32_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

void PutU8(FileBytes& file, std::size_t offset, uint32_t value) {
  // This is the single gate for every write in this file: an offset at or past the end is ignored,
  // and only the low byte of value is kept.
  if (offset < file.size()) file[offset] = static_cast<uint8_t>(value);
}
void PutU16(FileBytes& file, std::size_t offset, uint32_t value) {
  PutBigEndian(file, offset, value, 2);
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
      // Only bytes 0xC0 and above move, so 0xC0 (А) becomes 0xB0; digits, Latin letters and other
      // bytes below 0xC0 keep their Windows-1251 value.
      if (byte >= 0xC0) c = static_cast<char>(byte - 0x10);
    }
  }
  return bytes;
}

void PutText(FileBytes& file, std::size_t offset, std::size_t width, std::string_view utf8,
             uint8_t pad, TextCoding coding) {
  // The width counts encoded bytes, so a Cyrillic letter that takes two bytes in UTF-8 takes one
  // byte of the field.
  PutBytes(file, offset, width, EncodeText(utf8, coding), pad);
}

void Put(FileBytes& file, std::size_t at, records::Field field, uint32_t value) {
  // Widths above 4 write leading zero bytes; widths below 4 keep only the low bytes, e.g. 0x12345
  // in a 2-byte field stores 0x23 0x45.
  PutBigEndian(file, at + field.offset, value, field.width);
}

void PutText(FileBytes& file, std::size_t at, records::Field field, std::string_view utf8,
             uint8_t pad, TextCoding coding) {
  PutText(file, at + field.offset, field.width, utf8, pad, coding);
}

void PutBytes(FileBytes& file, std::size_t at, records::Field field, std::string_view bytes,
              uint8_t pad) {
  PutBytes(file, at + field.offset, field.width, bytes, pad);
}

void PutBytes(FileBytes& file, std::size_t at, records::Field field, std::span<const uint8_t> bytes,
              uint8_t pad) {
  // The std::array fields (IC identifier, birth date) arrive here through their conversion to a
  // span; field bytes past the span get pad.
  for (std::size_t i = 0; i < field.width; ++i) {
    PutU8(file, at + field.offset + i, i < bytes.size() ? bytes[i] : pad);
  }
}

void PutName(FileBytes& file, std::size_t at, records::Field text, std::string_view utf8,
             uint8_t codePage, TextCoding coding) {
  // The code page is written first, at CodePageOf(text), then the blank-padded text; codePage is
  // stored as given, not derived from the text.
  Put(file, at, records::CodePageOf(text), codePage);
  PutText(file, at, text, utf8, ' ', coding);
}

void PutRegistration(FileBytes& file, std::size_t at, records::Field nationField,
                     records::Field numberField, uint8_t nation, std::string_view utf8,
                     uint8_t codePage) {
  // The registration number is always Windows-1251, whatever coding the record's other texts use.
  Put(file, at, nationField, nation);
  Put(file, at, records::CodePageOf(numberField), codePage);
  PutText(file, at, numberField, utf8, ' ');
}

FileBytes IccFile(const IccData& icc) {
  namespace f = records::icc;
  FileBytes file(f::kSize);
  Put(file, 0, f::clockStop, icc.clockStop);
  Put(file, 0, f::serialNumber, icc.serialNumber);
  // The month lands in bits 8-15 and the year in bits 0-7, so month 0x03 and year 0x24 give
  // 0x0324, written big-endian over the field.
  Put(file, 0, f::monthYear, icc.month << 8 | icc.year);
  Put(file, 0, f::type, icc.type);
  Put(file, 0, f::manufacturerCode, icc.manufacturerCode);
  // The approval number and the embedder ID use the default pad 0, so short texts end in zero
  // bytes, not blanks.
  PutText(file, 0, f::cardApprovalNumber, icc.approvalNumber);
  Put(file, 0, f::cardPersonaliserID, icc.personaliserId);
  PutText(file, 0, f::embedderIcAssemblerId, icc.embedderIcAssemblerId);
  PutBytes(file, 0, f::icIdentifier, icc.icIdentifier);
  return file;
}

FileBytes IcFile(uint32_t icSerialNumber, uint32_t icManufacturingReferences) {
  namespace f = records::ic;
  FileBytes file(f::kSize);
  Put(file, 0, f::icSerialNumber, icSerialNumber);
  Put(file, 0, f::icManufacturingReferences, icManufacturingReferences);
  return file;
}

namespace {
// Both card types get the same fields in the same order; a driver-size file ends before the
// calibration count, so PutU8 discards that write.
FileBytes ApplicationIdentification(const ApplicationCounts& counts, std::size_t size) {
  namespace f = records::application_identification;
  FileBytes file(size);
  Put(file, 0, f::typeOfTachographCardId, counts.cardType);
  Put(file, 0, f::cardStructureVersion, counts.structureVersion);
  Put(file, 0, f::noOfEventsPerType, counts.eventsPerType);
  Put(file, 0, f::noOfFaultsPerType, counts.faultsPerType);
  Put(file, 0, f::activityStructureLength, counts.activityStructureLength);
  Put(file, 0, f::noOfCardVehicleRecords, counts.vehicleRecords);
  Put(file, 0, f::noOfCardPlaceRecords, counts.placeRecords);
  Put(file, 0, f::noOfCalibrationRecords, counts.calibrationRecords);  // dropped on a driver card
  return file;
}

// Writes the fields that driver and workshop EF_Identification share at the file's start; `coding`
// reaches only the authority name, while the card number stays Windows-1251 and zero-padded.
void PutCardIdentification(FileBytes& file, const CardIdentificationData& card, TextCoding coding) {
  namespace f = records::card_identification;
  Put(file, 0, f::cardIssuingMemberState, card.issuingMemberState);
  PutText(file, 0, f::cardNumber, card.cardNumber);
  PutName(file, 0, f::cardIssuingAuthorityName, card.issuingAuthorityName, card.authorityCodePage,
          coding);
  Put(file, 0, f::cardIssueDate, card.issueDate);
  Put(file, 0, f::cardValidityBegin, card.validityBegin);
  Put(file, 0, f::cardExpiryDate, card.expiryDate);
}
}  // namespace

FileBytes DriverApplicationIdentification(const ApplicationCounts& counts) {
  return ApplicationIdentification(counts, records::application_identification::kDriverSize);
}
FileBytes WorkshopApplicationIdentification(const ApplicationCounts& counts) {
  return ApplicationIdentification(counts, records::application_identification::kWorkshopSize);
}

FileBytes DriverIdentificationFile(const CardIdentificationData& card,
                                   const DriverHolderData& holder, TextCoding coding) {
  namespace f = records::driver_holder;
  FileBytes file(f::kFileSize);
  PutCardIdentification(file, card, coding);
  // Surname and first names take code page 5 whatever card.authorityCodePage holds.
  PutName(file, 0, f::holderSurname, holder.surname, 5, coding);
  PutName(file, 0, f::holderFirstNames, holder.firstNames, 5, coding);
  // birthDate is a std::array, so its four bytes are copied as they are.
  PutBytes(file, 0, f::cardHolderBirthDate, holder.birthDate);
  PutText(file, 0, f::cardHolderPreferredLanguage, holder.preferredLanguage);
  return file;
}

FileBytes WorkshopIdentificationFile(const CardIdentificationData& card,
                                     const WorkshopHolderData& holder) {
  namespace f = records::workshop_holder;
  FileBytes file(f::kFileSize);
  // Workshop texts are never recoded, so Windows-1251 is fixed here, and each of the four names
  // gets PutName's default code page.
  PutCardIdentification(file, card, TextCoding::Windows1251);
  PutName(file, 0, f::bodyName, holder.workshopName);
  PutName(file, 0, f::bodyAddress, holder.workshopAddress);
  PutName(file, 0, f::holderSurname, holder.surname);
  PutName(file, 0, f::holderFirstNames, holder.firstNames);
  PutText(file, 0, f::cardHolderPreferredLanguage, holder.preferredLanguage);
  return file;
}

FileBytes DrivingLicenceFile(const DrivingLicenceData& licence) {
  namespace f = records::driving_licence;
  FileBytes file(f::kSize);
  PutName(file, 0, f::drivingLicenceIssuingAuthority, licence.issuingAuthority);
  Put(file, 0, f::drivingLicenceIssuingNation, licence.issuingNation);
  // The number is padded with blanks, unlike the zero padding of the card number.
  PutText(file, 0, f::drivingLicenceNumber, licence.number, ' ');
  return file;
}

FileBytes EventFaultFile(std::size_t fileSize, int perType,
                         const std::vector<std::vector<EventRecord>>& blocks) {
  namespace f = records::event_record;
  FileBytes file(fileSize);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    // Clamping to perType keeps a long block out of the next type's slots; a negative perType
    // counts as 0 and writes nothing.
    const std::size_t count = std::min<std::size_t>(blocks[b].size(), std::max(perType, 0));
    for (std::size_t k = 0; k < count; ++k) {
      const EventRecord& e = blocks[b][k];
      // Example: with perType 6, block 2 record 1 starts at (2 × 6 + 1) × 24 = 312; records past
      // fileSize are dropped by PutU8.
      const std::size_t at = (b * perType + k) * f::kSize;
      Put(file, at, f::eventType, e.type);
      Put(file, at, f::eventBeginTime, e.begin);
      Put(file, at, f::eventEndTime, e.end);
      PutRegistration(file, at, f::vehicleRegistrationNation, f::vehicleRegistrationNumber,
                      e.nation, e.registration);
    }
  }
  return file;
}

uint16_t ActivityChange(int slot, int crew, int notInserted, int activity, int minutes) {
  // Bit 15 is the slot, 14 the crew, 13 the card, 11-12 the activity and 0-10 the minutes; each
  // input is masked first, so minutes 2048 becomes 0. Driving from 08:00 as a single driver with
  // the card inserted: 3 << 11 | 480 = 0x19E0.
  return static_cast<uint16_t>((slot & 1) << 15 | (crew & 1) << 14 | (notInserted & 1) << 13 |
                               (activity & 3) << 11 | (minutes & 0x7FF));
}

void PutArea(FileBytes& file, uint16_t areaLength, uint32_t position, records::Field field,
             uint32_t value) {
  // A zero area length would make the modulo divide by zero, so nothing is written.
  if (areaLength == 0) return;
  for (std::size_t i = 0; i < field.width; ++i) {
    // Each byte wraps on its own: with areaLength 100, a two-byte field at position 99 goes to
    // area bytes 99 and 0, i.e. file bytes kAreaStart + 99 and kAreaStart.
    PutU8(file, records::activity_file::kAreaStart + (position + field.offset + i) % areaLength,
          BigEndianByte(value, field.width, i));
  }
}

void PutAreaU16(FileBytes& file, uint16_t areaLength, uint32_t position, uint16_t value) {
  PutArea(file, areaLength, position, records::Field{0, 2}, value);
}

void PutDailyRecord(FileBytes& file, uint16_t areaLength, uint32_t position,
                    uint16_t previousLength, const DailyRecord& record, int length) {
  namespace f = records::daily_record;
  // A non-negative length overrides only the stored length field, while the bytes written still
  // follow record.changes, so the two can disagree on purpose.
  const uint16_t stored = length < 0 ? record.Length() : static_cast<uint16_t>(length);
  PutArea(file, areaLength, position, f::activityPreviousRecordLength, previousLength);
  PutArea(file, areaLength, position, f::activityRecordLength, stored);
  PutArea(file, areaLength, position, f::activityRecordDate, record.day);
  PutArea(file, areaLength, position, f::activityDailyPresenceCounter, record.presenceCounter);
  PutArea(file, areaLength, position, f::activityDayDistance, record.distance);
  for (std::size_t i = 0; i < record.changes.size(); ++i) {
    // Change i sits at kHeadSize + kChangeSize × i inside the record and wraps like the head
    // fields.
    const records::Field change{f::kHeadSize + f::kChangeSize * i, f::kChangeSize};
    PutArea(file, areaLength, position, change, record.changes[i]);
  }
}

FileBytes ActivityFile(std::size_t fileSize, uint16_t areaLength, uint16_t start,
                       const std::vector<DailyRecord>& oldestFirst,
                       std::vector<uint16_t>* positions) {
  namespace f = records::activity_file;
  FileBytes file(fileSize);
  // The list is cleared before the zero-length return, so the caller never sees stale positions.
  if (positions) positions->clear();
  if (areaLength == 0) return file;
  // The first position and the oldest pointer are both taken modulo the area, so a start past the
  // area wraps.
  uint32_t position = start % areaLength;
  uint32_t newest = position;
  uint16_t previousLength = 0;
  for (const DailyRecord& record : oldestFirst) {
    PutDailyRecord(file, areaLength, position, previousLength, record);
    if (positions) positions->push_back(static_cast<uint16_t>(position));
    newest = position;
    // The next record's previous length is this record's Length(); PutDailyRecord gets no length
    // here, so stored and real lengths agree.
    previousLength = record.Length();
    // Example: area 100, start 90, lengths 20 and 16 put the records at 90 and 10, with oldest
    // pointer 90 and newest 10. If the records together exceed the area, later bytes overwrite
    // earlier ones.
    position = (position + previousLength) % areaLength;
  }
  // The pointers go through Put at fixed file offsets, not through the area; with no records both
  // name start % areaLength.
  Put(file, 0, f::activityPointerOldestDayRecord, start % areaLength);
  Put(file, 0, f::activityPointerNewestRecord, newest);
  return file;
}

void PutVehicleRecord(FileBytes& file, std::size_t at, const VehicleRecord& v) {
  namespace f = records::vehicle_record;
  Put(file, at, f::vehicleOdometerBegin, v.odometerBegin);
  Put(file, at, f::vehicleOdometerEnd, v.odometerEnd);
  Put(file, at, f::vehicleFirstUse, v.firstUse);
  Put(file, at, f::vehicleLastUse, v.lastUse);
  PutRegistration(file, at, f::vehicleRegistrationNation, f::vehicleRegistrationNumber, v.nation,
                  v.registration);
  Put(file, at, f::vuDataBlockCounter, v.blockCounter);
}

FileBytes VehiclesFile(std::size_t fileSize, uint16_t newest,
                       const std::vector<VehicleRecord>& records) {
  namespace f = records::vehicles_file;
  FileBytes file(fileSize);
  // newest is stored as given and is not checked against records.size().
  Put(file, 0, f::vehiclePointerNewestRecord, newest);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Record i is placed by its index from 0, whichever record is newest; records past fileSize
    // are dropped.
    PutVehicleRecord(file, f::kHeadSize + records::vehicle_record::kSize * i, records[i]);
  }
  return file;
}

void PutPlaceRecord(FileBytes& file, std::size_t at, const PlaceRecord& p) {
  namespace f = records::place_record;
  Put(file, at, f::entryTime, p.time);
  Put(file, at, f::entryTypeDailyWorkPeriod, p.entryType);
  Put(file, at, f::dailyWorkPeriodCountry, p.country);
  Put(file, at, f::dailyWorkPeriodRegion, p.region);
  Put(file, at, f::vehicleOdometerValue, p.odometer);
}

FileBytes PlacesFile(std::size_t fileSize, uint8_t newest,
                     const std::vector<PlaceRecord>& records) {
  namespace f = records::places_file;
  FileBytes file(fileSize);
  // Same layout as the vehicles file, with a one-byte newest index that is also stored unchecked.
  Put(file, 0, f::placePointerNewestRecord, newest);
  for (std::size_t i = 0; i < records.size(); ++i) {
    PutPlaceRecord(file, f::kHeadSize + records::place_record::kSize * i, records[i]);
  }
  return file;
}

void PutConditionRecord(FileBytes& file, std::size_t at, const ConditionRecord& c) {
  namespace f = records::specific_condition_record;
  Put(file, at, f::entryTime, c.time);
  Put(file, at, f::specificConditionType, c.type);
}

FileBytes ConditionsFile(std::size_t fileSize, const std::vector<ConditionRecord>& records) {
  FileBytes file(fileSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // There is no head, so record i starts at byte kSize × i.
    PutConditionRecord(file, records::specific_condition_record::kSize * i, records[i]);
  }
  return file;
}

FileBytes ControlActivityFile(const ControlActivity& control) {
  namespace f = records::control_activity_record;
  FileBytes file(f::kSize);
  Put(file, 0, f::controlType, control.controlType);
  Put(file, 0, f::controlTime, control.time);
  Put(file, 0, f::cardType, control.cardType);
  Put(file, 0, f::cardIssuingMemberState, control.cardNation);
  // The card number is zero-padded by PutText's default.
  PutText(file, 0, f::cardNumber, control.cardNumber);
  PutRegistration(file, 0, f::vehicleRegistrationNation, f::vehicleRegistrationNumber,
                  control.vehicleNation, control.registration);
  Put(file, 0, f::controlDownloadPeriodBegin, control.periodBegin);
  Put(file, 0, f::controlDownloadPeriodEnd, control.periodEnd);
  return file;
}

FileBytes CalibrationFile(uint16_t total, uint8_t newest,
                          const std::vector<CalibrationRecord>& records, std::size_t fileSize) {
  namespace h = records::calibration_file;
  namespace f = records::calibration_record;
  FileBytes file(fileSize);
  // total and newest are stored as passed; neither is derived from records.size(), so they may
  // name records that are not written.
  Put(file, 0, h::calibrationTotalNumber, total);
  Put(file, 0, h::calibrationPointerNewestRecord, newest);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CalibrationRecord& c = records[i];
    const std::size_t at = h::kHeadSize + f::kSize * i;
    Put(file, at, f::calibrationPurpose, c.purpose);
    // The VIN and the VU part number are zero-padded; the tyre size alone is blank-padded.
    PutText(file, at, f::vehicleIdentificationNumber, c.vin);
    PutRegistration(file, at, f::vehicleRegistrationNation, f::vehicleRegistrationNumber, c.nation,
                    c.registration);
    Put(file, at, f::wVehicleCharacteristicConstant, c.w);
    Put(file, at, f::kConstantOfRecordingEquipment, c.k);
    Put(file, at, f::lTyreCircumference, c.l);
    PutText(file, at, f::tyreSize, c.tyreSize, ' ');
    Put(file, at, f::authorisedSpeed, c.authorisedSpeed);
    Put(file, at, f::oldOdometerValue, c.odometerOld);
    Put(file, at, f::newOdometerValue, c.odometerNew);
    Put(file, at, f::oldTimeValue, c.timeOld);
    Put(file, at, f::newTimeValue, c.timeNew);
    Put(file, at, f::nextCalibrationDate, c.nextCalibration);
    PutText(file, at, f::vuPartNumber, c.vuPartNumber);
    // The serial numbers are std::string, so they take the string_view overload and are copied
    // byte for byte without encoding.
    PutBytes(file, at, f::vuSerialNumber, c.vuSerialNumber);
    PutBytes(file, at, f::sensorSerialNumber, c.sensorSerialNumber);
  }
  return file;
}

FileBytes CurrentUsageFile(uint32_t sessionOpenTime, uint8_t nation,
                           const std::string& registration) {
  namespace f = records::current_usage;
  FileBytes file(f::kSize);
  Put(file, 0, f::sessionOpenTime, sessionOpenTime);
  PutRegistration(file, 0, f::vehicleRegistrationNation, f::vehicleRegistrationNumber, nation,
                  registration);
  return file;
}

FileBytes CertificateFile(uint32_t seed) {
  FileBytes file(kG1CertificateSize);
  // Unsigned arithmetic wraps modulo 2^32, so the same seed always gives the same bytes.
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : file) {
    state = state * 1664525u + 1013904223u;  // a linear congruential sequence
    // The high byte is taken; in this sequence bit 0 just alternates and the low bits repeat
    // quickly.
    byte = static_cast<uint8_t>(state >> 24);
  }
  return file;
}

void LoadIntoCardData(const CardImage& image, uint8_t cardType, CardData& data) {
  // Clearing first keeps a file missing from the image cleared instead of holding an earlier
  // card's bytes.
  ClearCardSnapshot(data.snapshot);
  data.counts = CardCounts{};
  data.counts.cardType = cardType;
  for (const CatalogueFile& file : kGen1Files) {
    const std::span<uint8_t> slot = SlotOf(data.snapshot, cardType, file.id);
    const auto found = image.files.find(file.id);
    // An empty slot means this card type has no such file; a file absent from the image is
    // skipped.
    if (slot.empty() || found == image.files.end()) continue;
    const FileBytes& bytes = found->second.bytes;
    // A longer file is cut to the slot, and a shorter one leaves the rest of the slot as cleared.
    std::copy_n(bytes.begin(), std::min(bytes.size(), slot.size()), slot.begin());
  }
  if (cardType == kCardDriver) {
    // This runs after the copy, so it recodes the bytes just loaded from the image.
    records::RecodeDriverIdentificationTexts(data.snapshot.driver.EF_Identification);
  }
}

}  // namespace velomir::sim
