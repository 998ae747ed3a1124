// Builders of the elementary files of driver and workshop cards: each turns
// structured records into the bytes the card stores. Texts are given in
// UTF-8 and written as Windows-1251 (or ISO 8859-5 where asked). Every write
// outside the file being built is dropped, so a builder never overruns it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/activity_area.h"
#include "records/card_snapshot.h"
#include "records/field.h"
#include "sim/card_image.h"

namespace velomir::sim {

using FileBytes = std::vector<uint8_t>;

// Seconds since 1970-01-01 00:00:00 UTC of a calendar time (a TimeReal).
uint32_t UtcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Low-level writers, big-endian; bytes past the end of the file are dropped.
void PutU8(FileBytes& file, std::size_t offset, uint32_t value);
void PutU16(FileBytes& file, std::size_t offset, uint32_t value);
void PutU32(FileBytes& file, std::size_t offset, uint32_t value);
// Raw bytes of `bytes`, at most `width`, the rest of the field filled with
// `pad`.
void PutBytes(FileBytes& file, std::size_t offset, std::size_t width, std::string_view bytes,
              uint8_t pad = 0);

enum class TextCoding {
  Windows1251,
  Iso8859_5,  // the Cyrillic letters А to я stored 0x10 below their Windows-1251 code
};
// The UTF-8 text encoded and written into a field of `width` bytes.
void PutText(FileBytes& file, std::size_t offset, std::size_t width, std::string_view utf8,
             uint8_t pad = 0, TextCoding coding = TextCoding::Windows1251);
// Windows-1251 bytes of a UTF-8 text in the chosen coding.
std::string EncodeText(std::string_view utf8, TextCoding coding);

// Writers of a field of the card record that starts at file byte `at`.
// A number is written big-endian over the field's width.
void Put(FileBytes& file, std::size_t at, records::Field field, uint32_t value);
void PutText(FileBytes& file, std::size_t at, records::Field field, std::string_view utf8,
             uint8_t pad = 0, TextCoding coding = TextCoding::Windows1251);
void PutBytes(FileBytes& file, std::size_t at, records::Field field, std::string_view bytes,
              uint8_t pad = 0);
void PutBytes(FileBytes& file, std::size_t at, records::Field field, std::span<const uint8_t> bytes,
              uint8_t pad = 0);
// A name: the code page in the byte before `text`, the text padded with
// blanks.
void PutName(FileBytes& file, std::size_t at, records::Field text, std::string_view utf8,
             uint8_t codePage = 5, TextCoding coding = TextCoding::Windows1251);
// A vehicle registration: the nation, the code page before the number, and
// the number padded with blanks.
void PutRegistration(FileBytes& file, std::size_t at, records::Field nationField,
                     records::Field numberField, uint8_t nation, std::string_view utf8,
                     uint8_t codePage = 1);

// EF_ICC (25 bytes).
struct IccData {
  uint8_t clockStop = 0;
  uint32_t serialNumber = 0;
  uint8_t month = 0;  // BCD
  uint8_t year = 0;   // BCD
  uint8_t type = 0;
  uint8_t manufacturerCode = 0;
  std::string approvalNumber;  // 8 characters
  uint8_t personaliserId = 0;
  std::string embedderIcAssemblerId;  // 5 characters
  std::array<uint8_t, 2> icIdentifier{};
};
FileBytes IccFile(const IccData& icc);

// EF_IC (8 bytes).
FileBytes IcFile(uint32_t icSerialNumber, uint32_t icManufacturingReferences);

// EF_Application_Identification: 10 bytes on a driver card, 11 on a
// workshop card (with the calibration count).
struct ApplicationCounts {
  uint8_t cardType = kCardDriver;
  uint16_t structureVersion = 0x0100;
  uint8_t eventsPerType = 0;
  uint8_t faultsPerType = 0;
  uint16_t activityStructureLength = 0;
  uint16_t vehicleRecords = 0;
  uint8_t placeRecords = 0;
  uint8_t calibrationRecords = 0;
};
FileBytes DriverApplicationIdentification(const ApplicationCounts& counts);
FileBytes WorkshopApplicationIdentification(const ApplicationCounts& counts);

// CardIdentification, bytes 0 to 64 of EF_Identification.
struct CardIdentificationData {
  uint8_t issuingMemberState = 0;
  std::string cardNumber;  // 16 characters
  uint8_t authorityCodePage = 5;
  std::string issuingAuthorityName;  // 35 bytes, blank-padded
  uint32_t issueDate = 0;
  uint32_t validityBegin = 0;
  uint32_t expiryDate = 0;
};
struct DriverHolderData {
  std::string surname;                 // 35 bytes, blank-padded
  std::string firstNames;              // 35 bytes, blank-padded
  std::array<uint8_t, 4> birthDate{};  // Datef: BCD century, year, month, day
  std::string preferredLanguage;       // 2 characters
};
struct WorkshopHolderData {
  std::string workshopName;
  std::string workshopAddress;
  std::string surname;
  std::string firstNames;
  std::string preferredLanguage;
};
// 143 bytes. `coding` applies to the three text fields that the driver-card
// download recodes (authority, surname, first names).
FileBytes DriverIdentificationFile(const CardIdentificationData& card,
                                   const DriverHolderData& holder, TextCoding coding);
// 211 bytes, Windows-1251.
FileBytes WorkshopIdentificationFile(const CardIdentificationData& card,
                                     const WorkshopHolderData& holder);

// EF_Driving_Licence_Info (53 bytes).
struct DrivingLicenceData {
  std::string issuingAuthority;  // 35 bytes, blank-padded
  uint8_t issuingNation = 0;
  std::string number;  // 16 characters, blank-padded
};
FileBytes DrivingLicenceFile(const DrivingLicenceData& licence);

// A CardEventRecord or CardFaultRecord (24 bytes).
struct EventRecord {
  uint8_t type = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
  uint8_t nation = 0;
  std::string registration;  // 13 bytes, blank-padded
};
// `blocks[b][k]` becomes record k of type block b, at (b × perType + k) × 24.
// Records past perType in a block are left out.
FileBytes EventFaultFile(std::size_t fileSize, int perType,
                         const std::vector<std::vector<EventRecord>>& blocks);

// One ActivityChangeInfo: slot 0 driver / 1 co-driver, crew 0 single / 1,
// card 0 inserted / 1 not inserted, activity 0 rest .. 3 driving, minutes
// after midnight (0 to 2047).
uint16_t ActivityChange(int slot, int crew, int notInserted, int activity, int minutes);

struct DailyRecord {
  uint32_t day = 0;              // TimeReal of 00:00 UTC
  uint16_t presenceCounter = 0;  // BCD
  uint16_t distance = 0;         // km
  std::vector<uint16_t> changes;
  uint16_t Length() const {
    return static_cast<uint16_t>(records::daily_record::kHeadSize +
                                 records::daily_record::kChangeSize * changes.size());
  }
};

// Writes `value` at `position` of the cyclic area of `areaLength` bytes
// that starts at file byte 4, continuing at position 0 past the end.
void PutAreaU16(FileBytes& file, uint16_t areaLength, uint32_t position, uint16_t value);
// The same for a field of the record at `position`, big-endian over its
// width.
void PutArea(FileBytes& file, uint16_t areaLength, uint32_t position, records::Field field,
             uint32_t value);
// One daily record at `position`, every byte at its position modulo the
// area length. `length` is the stored record length (Length() by default).
void PutDailyRecord(FileBytes& file, uint16_t areaLength, uint32_t position,
                    uint16_t previousLength, const DailyRecord& record, int length = -1);

// EF_Driver_Activity_Data of `fileSize` bytes: the records oldest first,
// the first at `start`, each right after the one before and wrapping round
// the area; the head names the first as oldest and the last as newest. The
// oldest record's previous length is 0. `positions`, when given, receives
// the position of each record.
FileBytes ActivityFile(std::size_t fileSize, uint16_t areaLength, uint16_t start,
                       const std::vector<DailyRecord>& oldestFirst,
                       std::vector<uint16_t>* positions = nullptr);

// A CardVehicleRecord (31 bytes).
struct VehicleRecord {
  uint32_t odometerBegin = 0;
  uint32_t odometerEnd = 0;
  uint32_t firstUse = 0;
  uint32_t lastUse = 0;
  uint8_t nation = 0;
  std::string registration;  // 13 bytes, blank-padded
  uint16_t blockCounter = 0;
};
void PutVehicleRecord(FileBytes& file, std::size_t at, const VehicleRecord& record);
// EF_Vehicle_Used: the newest index and the records by index from 0.
FileBytes VehiclesFile(std::size_t fileSize, uint16_t newest,
                       const std::vector<VehicleRecord>& records);

// A PlaceRecord (10 bytes).
struct PlaceRecord {
  uint32_t time = 0;
  uint8_t entryType = 0;
  uint8_t country = 0;
  uint8_t region = 0;
  uint32_t odometer = 0;
};
void PutPlaceRecord(FileBytes& file, std::size_t at, const PlaceRecord& record);
FileBytes PlacesFile(std::size_t fileSize, uint8_t newest, const std::vector<PlaceRecord>& records);

// A SpecificConditionRecord (5 bytes).
struct ConditionRecord {
  uint32_t time = 0;
  uint8_t type = 0;
};
void PutConditionRecord(FileBytes& file, std::size_t at, const ConditionRecord& record);
FileBytes ConditionsFile(std::size_t fileSize, const std::vector<ConditionRecord>& records);

// EF_Control_Activity_Data (46 bytes).
struct ControlActivity {
  uint8_t controlType = 0;
  uint32_t time = 0;
  uint8_t cardType = 0;
  uint8_t cardNation = 0;
  std::string cardNumber;  // 16 characters
  uint8_t vehicleNation = 0;
  std::string registration;  // 13 bytes, blank-padded
  uint32_t periodBegin = 0;
  uint32_t periodEnd = 0;
};
FileBytes ControlActivityFile(const ControlActivity& control);

// A WorkshopCardCalibrationRecord (105 bytes).
struct CalibrationRecord {
  uint8_t purpose = 0;
  std::string vin;  // 17 characters
  uint8_t nation = 0;
  std::string registration;  // 13 bytes, blank-padded
  uint16_t w = 0;
  uint16_t k = 0;
  uint16_t l = 0;        // 1/8 mm
  std::string tyreSize;  // 15 characters
  uint8_t authorisedSpeed = 0;
  uint32_t odometerOld = 0;
  uint32_t odometerNew = 0;
  uint32_t timeOld = 0;
  uint32_t timeNew = 0;
  uint32_t nextCalibration = 0;
  std::string vuPartNumber;        // 16 characters
  std::string vuSerialNumber;      // 8 bytes, taken as they are
  std::string sensorSerialNumber;  // 8 bytes
};
// EF_Calibration (26778 bytes by default): total count, newest index, records.
FileBytes CalibrationFile(uint16_t total, uint8_t newest,
                          const std::vector<CalibrationRecord>& records,
                          std::size_t fileSize = sizeof(WorkshopSlots::EF_Calibration));

// EF_Current_Usage (19 bytes): session open time and vehicle.
FileBytes CurrentUsageFile(uint32_t sessionOpenTime, uint8_t nation,
                           const std::string& registration);
// A certificate of 194 bytes, filled from the seed.
FileBytes CertificateFile(uint32_t seed);

// The card snapshot as the download plan of `cardType` (1 or 2) leaves it
// after reading the image: the snapshot cleared, each file of the image cut
// or zero-filled to its slot, the text fields of a driver card's
// EF_Identification (bytes 18-52, 66-100, 102-136) raised from ISO 8859-5 to
// Windows-1251, the counts cleared and counts.cardType set (the display
// takes the other counts).
void LoadIntoCardData(const CardImage& image, uint8_t cardType, CardData& data);

}  // namespace velomir::sim
