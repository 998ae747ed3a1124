#include "archive/download_index.h"

#include <algorithm>
#include <set>

#include "model/encodings.h"
#include "records/activity_area.h"
#include "records/application_identification.h"
#include "records/card_files.h"
#include "records/events_faults.h"
#include "records/identification.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"

namespace velomir::archive {

namespace {

Bytes FileOf(const CardDownload& download, uint16_t fileId) {
  const DownloadedFile* file = download.Find(fileId);
  return file ? Bytes(file->bytes.data(), file->bytes.size()) : Bytes();
}

std::string Text(Bytes field) { return TrimmedText(field); }

std::vector<uint8_t> Copy(Bytes record) { return {record.begin(), record.end()}; }

// Datef: BCD century, year, month, day.
std::string IsoDatef(Bytes datef) {
  if (datef.size() < 4) return {};
  return Format("%02x%02x-%02x-%02x", datef[0], datef[1], datef[2], datef[3]);
}

// The record's bytes as the card holds them, read at its positions in the
// cyclic area; the lengths of the head made its own.
std::vector<uint8_t> DayRecordBytes(const records::ActivityArea& area,
                                    const records::CardActivityDailyRecord& record) {
  namespace d = records::daily_record;
  const std::size_t length = d::kHeadSize + d::kChangeSize * record.changes.size();
  std::vector<uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] = area.ByteAt(static_cast<uint32_t>(record.position + i));
  }
  bytes[0] = bytes[1] = 0;
  bytes[2] = static_cast<uint8_t>(length >> 8);
  bytes[3] = static_cast<uint8_t>(length);
  return bytes;
}

void AddDays(const CardDownload& download, uint16_t structureLength, DownloadIndex& index) {
  const Bytes file = FileOf(download, ef::Driver_Activity_Data);
  const records::ActivityArea area(file, structureLength);
  std::set<uint32_t> seen;
  for (const records::CardActivityDailyRecord& record :
       records::ReadActivityDays(file, structureLength)) {
    // A date twice on a damaged card: its newest record counts.
    if (record.day == 0 || !seen.insert(record.day).second) continue;
    index.days.push_back({record.day, DayRecordBytes(area, record)});
  }
  std::sort(index.days.begin(), index.days.end(),
            [](const DayEntry& a, const DayEntry& b) { return a.day < b.day; });
}

void AddEvents(const CardDownload& download, const records::ApplicationIdentification& a,
               DownloadIndex& index) {
  for (const bool fault : {false, true}) {
    const Bytes file = FileOf(download, fault ? ef::Faults_Data : ef::Events_Data);
    const int blocks = fault ? records::kFaultTypeBlocks : records::kEventTypeBlocks;
    const auto found =
        records::ReadEventRecords(file, blocks, fault ? a.noOfFaultsPerType : a.noOfEventsPerType);
    // Block by block, each of the same number of records (the count the
    // file holds), record i at i × 24.
    const std::size_t perType = found.size() / static_cast<std::size_t>(blocks);
    for (std::size_t i = 0; i < found.size(); ++i) {
      const records::CardEventRecord& e = found[i];
      if (e.eventType == 0 && e.eventBeginTime == 0) continue;  // an empty record
      index.events.push_back({fault, static_cast<int>(i / perType), e.eventType, e.eventBeginTime,
                              e.eventEndTime, e.vehicleRegistrationNation,
                              Text(e.vehicleRegistrationNumber),
                              Copy(records::RecordAt(file, 0, records::event_record::kSize, i))});
    }
  }
}

void AddVehicles(const CardDownload& download, const records::ApplicationIdentification& a,
                 DownloadIndex& index) {
  const Bytes file = FileOf(download, ef::Vehicle_Used);
  const auto found = records::ReadVehiclesUsed(file, a.noOfCardVehicleRecords).records;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const records::CardVehicleRecord& v = found[i];
    if (v.vehicleFirstUse == 0) continue;
    index.vehicles.push_back({v.vehicleFirstUse, v.vehicleLastUse, v.vehicleRegistrationNation,
                              Text(v.vehicleRegistrationNumber), v.vehicleOdometerBegin,
                              v.vehicleOdometerEnd,
                              Copy(records::RecordAt(file, records::vehicles_file::kHeadSize,
                                                     records::vehicle_record::kSize, i))});
  }
}

void AddPlaces(const CardDownload& download, const records::ApplicationIdentification& a,
               DownloadIndex& index) {
  const Bytes file = FileOf(download, ef::Places);
  const auto found = records::ReadPlaces(file, a.noOfCardPlaceRecords).records;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const records::PlaceRecord& p = found[i];
    if (p.entryTime == 0) continue;
    index.places.push_back({p.entryTime, p.entryTypeDailyWorkPeriod, p.dailyWorkPeriodCountry,
                            p.dailyWorkPeriodRegion, p.vehicleOdometerValue,
                            Copy(records::RecordAt(file, records::places_file::kHeadSize,
                                                   records::place_record::kSize, i))});
  }
}

void AddConditions(const CardDownload& download, DownloadIndex& index) {
  const int count = download.cardType == kCardDriver ? records::kDriverSpecificConditionRecords
                                                     : records::kWorkshopSpecificConditionRecords;
  const Bytes file = FileOf(download, ef::Specific_Conditions);
  const auto found = records::ReadSpecificConditions(file, count);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const records::SpecificConditionRecord& c = found[i];
    if (c.entryTime == 0) continue;
    index.conditions.push_back(
        {c.entryTime, c.specificConditionType,
         Copy(records::RecordAt(file, 0, records::specific_condition_record::kSize, i))});
  }
}

}  // namespace

std::optional<DownloadIndex> IndexOf(const CardDownload& download) {
  const DownloadedFile* identificationFile = download.Find(ef::Identification);
  if (!identificationFile) return std::nullopt;
  // The driver card's texts in ISO 8859-5 raised to Windows-1251, as a read
  // or an opened file shows them.
  std::vector<uint8_t> identification = identificationFile->bytes;
  if (download.cardType == kCardDriver) records::RecodeDriverIdentificationTexts(identification);
  const Bytes id(identification.data(), identification.size());
  const records::CardIdentification card = records::DecodeCardIdentification(id);
  DownloadIndex index;
  index.card.nation = card.cardIssuingMemberState;
  index.card.number = FixedText(card.cardNumber);
  if (index.card.number.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  index.card.cardType = download.cardType;
  index.card.generation = download.g2Files.empty() ? 1 : 2;
  index.card.issueDate = card.cardIssueDate;
  index.card.validityBegin = card.cardValidityBegin;
  index.card.expiry = card.cardExpiryDate;
  index.card.authority = Text(card.cardIssuingAuthorityName);

  HolderEntry& holder = index.holder;
  holder.nation = card.cardIssuingMemberState;
  holder.identification = index.card.number.substr(0, kHolderIdentificationLength);
  holder.key = Format("%02x:", holder.nation) + holder.identification;
  holder.cardType = download.cardType;
  if (download.cardType == kCardDriver) {
    const records::DriverCardHolderIdentification person = records::DecodeDriverHolder(id);
    holder.surname = Text(person.holderSurname);
    holder.firstNames = Text(person.holderFirstNames);
    holder.birthDate = IsoDatef(person.cardHolderBirthDate);
    holder.licence = Text(records::DecodeDrivingLicence(FileOf(download, ef::Driving_Licence_Info))
                              .drivingLicenceNumber);
  } else {
    const records::BodyCardHolderIdentification person = records::DecodeBodyHolder(id);
    holder.surname = Text(person.holderSurname);
    holder.firstNames = Text(person.holderFirstNames);
  }

  const records::ApplicationIdentification application = records::DecodeApplicationIdentification(
      FileOf(download, ef::Application_Identification), download.cardType);
  AddDays(download, application.activityStructureLength, index);
  AddEvents(download, application, index);
  AddVehicles(download, application, index);
  AddPlaces(download, application, index);
  AddConditions(download, index);
  return index;
}

}  // namespace velomir::archive
