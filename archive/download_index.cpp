/*
 * Builds the archive index of one card download: it decodes the identification file into card and
 * holder entries, then reads the first application's activity days, events and faults, vehicles
 * used, places and specific conditions. On a driver card it also reads the second application's
 * days and records. Each Add function reads one file with the records decoders, skips slots whose
 * time is zero (for events, whose type and begin are both zero), and keeps each record's bytes
 * beside its decoded fields. The record counts come from the decoded application identification,
 * so IndexOf decodes that file before calling the Add functions.
 */
#include "archive/download_index.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "model/encodings.h"
#include "records/activity_area.h"
#include "records/application_identification.h"
#include "records/card_files.h"
#include "records/events_faults.h"
#include "records/g2_application_identification.h"
#include "records/g2_operations.h"
#include "records/g2_places.h"
#include "records/g2_vehicles.h"
#include "records/identification.h"
#include "records/places.h"
#include "records/specific_conditions.h"
#include "records/vehicles_used.h"

namespace velomir::archive {

namespace {

// Gives an empty Bytes when the download lacks the file, so the decoders below see an empty file
// instead of a null pointer.
Bytes FileOf(const CardDownload& download, uint16_t fileId) {
  const DownloadedFile* file = download.Find(fileId);
  return file ? Bytes(file->bytes.data(), file->bytes.size()) : Bytes();
}

std::string Text(Bytes field) { return TrimmedText(field); }

std::vector<uint8_t> Copy(Bytes record) { return {record.begin(), record.end()}; }

// Datef: BCD century, year, month, day.
std::string IsoDatef(Bytes datef) {
  // A field shorter than four bytes gives "" instead of reading past its end.
  if (datef.size() < 4) return {};
  // Each byte is printed as two hex digits, so the BCD digits appear as they are: bytes 0x19 0x85
  // 0x03 0x07 give "1985-03-07".
  return Format("%02x%02x-%02x-%02x", datef[0], datef[1], datef[2], datef[3]);
}

// The record's bytes as the card holds them, read at its positions in the
// cyclic area; the lengths of the head made its own.
std::vector<uint8_t> DayRecordBytes(const records::ActivityArea& area,
                                    const records::CardActivityDailyRecord& record) {
  namespace d = records::daily_record;
  // The record is its head plus one change entry for each activity change the decoder found.
  const std::size_t length = d::kHeadSize + d::kChangeSize * record.changes.size();
  std::vector<uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    // Bytes are taken through the area at the record's position plus i, so the area decides how a
    // position maps onto the file.
    bytes[i] = area.ByteAt(static_cast<uint32_t>(record.position + i));
  }
  // The previous-record length is zeroed so the record stands alone; when records are chained
  // again in an activity file, the merge writes that field.
  bytes[0] = bytes[1] = 0;
  // The record's own length is written big-endian: for a length of 0x0124, byte 2 is 0x01 and byte
  // 3 is 0x24.
  bytes[2] = static_cast<uint8_t>(length >> 8);
  bytes[3] = static_cast<uint8_t>(length);
  return bytes;
}

// Appends each dated day once, then sorts the whole vector by day, oldest first. The `seen` set
// covers only this file, so days already in `days` are not checked against it.
void AddDays(Bytes file, uint16_t structureLength, std::vector<DayEntry>& days) {
  const records::ActivityArea area(file, structureLength);
  std::set<uint32_t> seen;
  for (const records::CardActivityDailyRecord& record :
       records::ReadActivityDays(file, structureLength)) {
    // A date twice on a damaged card: its newest record counts.
    if (record.day == 0 || !seen.insert(record.day).second) continue;
    days.push_back({record.day, DayRecordBytes(area, record)});
  }
  // All entries are sorted, including any that were already in `days`.
  std::sort(days.begin(), days.end(),
            [](const DayEntry& a, const DayEntry& b) { return a.day < b.day; });
}

void AddEvents(const CardDownload& download, const records::ApplicationIdentification& a,
               DownloadIndex& index) {
  // Two passes: events first, then faults. They use the same record layout but a different file
  // and block count.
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
      // The stored bytes are re-read from the file at i × event_record::kSize, because an events
      // file has no head; i matches the decoded record's slot.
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
  // The slot count comes from the application identification; a larger file is read only up to
  // that count.
  const auto found = records::ReadVehiclesUsed(file, a.noOfCardVehicleRecords).records;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const records::CardVehicleRecord& v = found[i];
    // A zero first use marks an unused slot. The index i still advances, so the raw bytes taken
    // below come from the same slot as the decoded record.
    if (v.vehicleFirstUse == 0) continue;
    // Raw bytes are sliced after the file's head, at head + i × vehicle_record::kSize.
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
    // A zero entry time marks an unused slot.
    if (p.entryTime == 0) continue;
    index.places.push_back({p.entryTime, p.entryTypeDailyWorkPeriod, p.dailyWorkPeriodCountry,
                            p.dailyWorkPeriodRegion, p.vehicleOdometerValue,
                            Copy(records::RecordAt(file, records::places_file::kHeadSize,
                                                   records::place_record::kSize, i))});
  }
}

void AddConditions(const CardDownload& download, DownloadIndex& index) {
  // Any card that is not a driver card is read with the workshop record count.
  const int count = download.cardType == kCardDriver ? records::kDriverSpecificConditionRecords
                                                     : records::kWorkshopSpecificConditionRecords;
  const Bytes file = FileOf(download, ef::Specific_Conditions);
  const auto found = records::ReadSpecificConditions(file, count);
  for (std::size_t i = 0; i < found.size(); ++i) {
    const records::SpecificConditionRecord& c = found[i];
    // A zero entry time marks an unused slot.
    if (c.entryTime == 0) continue;
    index.conditions.push_back(
        {c.entryTime, c.specificConditionType,
         Copy(records::RecordAt(file, 0, records::specific_condition_record::kSize, i))});
  }
}

// The same as FileOf, but for the second application's files.
Bytes G2FileOf(const CardDownload& download, uint16_t fileId) {
  const G2DownloadedFile* file = download.FindG2(fileId);
  return file ? Bytes(file->bytes.data(), file->bytes.size()) : Bytes();
}

// A count of the application's identification (or of its V2 file), as
// wide as its field.
int CountOf(const CardDownload& download, const FileOnCard& on) {
  // The catalogue says whether the count lives in the V2 identification file or in the plain one.
  const Bytes file = G2FileOf(
      download, on.countInV2 ? ef::Application_Identification_V2 : ef::Application_Identification);
  // A count field one byte wide is read as one byte; any other width is read as two bytes.
  return on.count.width == 1 ? records::Read8(file, on.count) : records::Read16(file, on.count);
}

// Concatenates the bytes of the layout's identity fields in order; an unused identity field has
// width 0.
std::vector<uint8_t> IdentityOf(const G2Layout& layout, Bytes record) {
  std::vector<uint8_t> identity;
  for (const records::Field& field : layout.identity) {
    const Bytes part = records::Slice(record, field);
    identity.insert(identity.end(), part.begin(), part.end());
  }
  return identity;
}

// The records of one kind, in the order of the file; an event or fault
// with its type block.
void AddG2Kind(const CardDownload& download, const G2Layout& layout, DownloadIndex& index,
               std::set<std::tuple<G2Kind, uint32_t, std::vector<uint8_t>>>& seen) {
  // The catalogue row is dereferenced without a check, so every layout's file id must appear in
  // kGen2Files. The driver column is used because this pass runs only for driver cards.
  const CatalogueFile& row = *FindCardFile(kGen2Files, layout.fileId);
  const FileOnCard& on = row.driver;
  const Bytes file = G2FileOf(download, layout.fileId);
  const bool events = layout.kind == G2Kind::Event || layout.kind == G2Kind::Fault;
  const int blocks =
      layout.kind == G2Kind::Event ? records::kG2EventTypeBlocks : records::kG2FaultTypeBlocks;
  // An events or faults file holds blocks of `count` records and no head.
  const std::size_t size = events ? records::event_record::kSize : on.recordSize;
  const int count = CountOf(download, on);
  // For an events or faults file, the number held is what ReadEventRecords returns. For other
  // files, RecordsInSlot bounds the stated count by the bytes the file has after its header.
  const int held = events ? static_cast<int>(records::ReadEventRecords(file, blocks, count).size())
                          : records::RecordsInSlot(count, file.size(), on.header, size);
  // For a table, perType equals held, so block is 0 for every non-event record.
  const int perType = events ? held / blocks : held;
  const Bytes authentication = G2FileOf(download, layout.authenticationFileId);
  // The number of status records the authentication file can hold, bounded by the same count. It
  // is 0 when the layout names no authentication file.
  const int authenticated =
      layout.authenticationFileId == 0
          ? 0
          : records::RecordsInSlot(count, authentication.size(), records::g2_table::kHeadSize,
                                   records::auth_status_record::kSize);
  for (int i = 0; i < held; ++i) {
    const Bytes record = records::RecordAt(file, on.header, size, static_cast<std::size_t>(i));
    G2RecordEntry entry;
    entry.kind = layout.kind;
    entry.time = records::Read32(record, layout.time);
    // A kind with no end field gets its time as its end.
    entry.end = layout.end.width == 0 ? entry.time : records::Read32(record, layout.end);
    // An event or fault slot whose type and begin time are both zero is unused.
    if (events && records::Read8(record, records::event_record::eventType) == 0 &&
        entry.time == 0) {
      continue;  // an empty record
    }
    // For the other kinds, a zero time alone marks an unused slot.
    if (!events && entry.time == 0) continue;
    // Events and faults get their type block from their slot index, as in AddEvents.
    entry.block = events ? i / perType : 0;
    entry.identity = IdentityOf(layout, record);
    // A record twice on a damaged card: the first counts.
    if (!seen.insert({entry.kind, entry.time, entry.identity}).second) continue;
    entry.record = Copy(record);
    // A status is attached only when its slot exists in the authentication file and its time
    // equals the record's time. Otherwise `authentication` stays empty.
    if (i < authenticated) {
      const Bytes status =
          records::RecordAt(authentication, records::g2_table::kHeadSize,
                            records::auth_status_record::kSize, static_cast<std::size_t>(i));
      if (records::Read32(status, records::auth_status_record::time) == entry.time) {
        entry.authentication = Copy(status);
      }
    }
    index.g2Records.push_back(std::move(entry));
  }
}

// The second application of a driver card: its days and the records of
// every kind its version has.
void AddG2(const CardDownload& download, DownloadIndex& index) {
  // Without the second application's identification, the download has no G2 data and nothing is
  // added.
  const Bytes identification = G2FileOf(download, ef::Application_Identification);
  if (identification.empty()) return;
  const records::G2ApplicationIdentification application =
      records::DecodeG2ApplicationIdentification(identification);
  AddDays(G2FileOf(download, ef::Driver_Activity_Data), application.activityStructureLength,
          index.g2Days);
  // One set serves all kinds; its key includes the kind, so only a repeat within the same kind is
  // dropped.
  std::set<std::tuple<G2Kind, uint32_t, std::vector<uint8_t>>> seen;
  for (const G2Layout& layout : kG2Layouts) {
    // Files the catalogue marks as version 2 are skipped when the application does not state
    // version 2.
    if (FindCardFile(kGen2Files, layout.fileId)->version2 && !application.IsVersion2()) continue;
    AddG2Kind(download, layout, index, seen);
  }
}

}  // namespace

// clang-format off
const G2Layout kG2Layouts[kG2KindCount] = {
    {G2Kind::Event, ef::Events_Data, records::event_record::eventBeginTime,
     records::event_record::eventEndTime,
     {records::event_record::eventType, {records::event_record::vehicleRegistrationNation.offset,
                                         records::event_record::kSize -
                                             records::event_record::vehicleRegistrationNation.offset}},
     0},
    {G2Kind::Fault, ef::Faults_Data, records::event_record::eventBeginTime,
     records::event_record::eventEndTime,
     {records::event_record::eventType, {records::event_record::vehicleRegistrationNation.offset,
                                         records::event_record::kSize -
                                             records::event_record::vehicleRegistrationNation.offset}},
     0},
    {G2Kind::Vehicle, ef::Vehicle_Used, records::vehicle_record::vehicleFirstUse,
     records::vehicle_record::vehicleLastUse,
     {{records::vehicle_record::vehicleRegistrationNation.offset,
       records::vehicle_record::vehicleRegistrationNumber.End() -
           records::vehicle_record::vehicleRegistrationNation.offset}, {0, 0}},
     0},
    {G2Kind::Place, ef::Places, records::place_record::entryTime, {0, 0},
     {records::place_record::entryTypeDailyWorkPeriod, {0, 0}}, ef::Places_Authentication},
    {G2Kind::GnssPlace, ef::GNSS_Places, records::gnss_accumulated_driving_record::timeStamp,
     {0, 0}, {{0, 0}, {0, 0}}, ef::GNSS_Places_Authentication},
    {G2Kind::VehicleUnit, ef::VehicleUnits_Used, records::vehicle_unit_record::timeStamp, {0, 0},
     {records::vehicle_unit_record::manufacturerCode, records::vehicle_unit_record::deviceID}, 0},
    {G2Kind::Condition, ef::Specific_Conditions, records::specific_condition_record::entryTime,
     {0, 0}, {records::specific_condition_record::specificConditionType, {0, 0}}, 0},
    {G2Kind::BorderCrossing, ef::Border_Crossings,
     {records::border_crossing_record::gnssPlaceAuthRecord.offset +
          records::gnss_place_record::timeStamp.offset,
      records::gnss_place_record::timeStamp.width},
     {0, 0},
     {records::border_crossing_record::countryLeft, records::border_crossing_record::countryEntered},
     0},
    {G2Kind::LoadUnload, ef::Load_Unload_Operations, records::load_unload_record::timeStamp,
     {0, 0}, {records::load_unload_record::operationType, {0, 0}}, 0},
    {G2Kind::LoadType, ef::Load_Type_Entries, records::load_type_entry_record::timeStamp, {0, 0},
     {records::load_type_entry_record::loadTypeEntered, {0, 0}}, 0},
};
// clang-format on

const G2Layout& LayoutOf(G2Kind kind) { return kG2Layouts[static_cast<int>(kind) - 1]; }

// Fails (returns no index) only when the identification file is missing or the card number is
// blank; every other file may be absent and simply contributes no entries.
std::optional<DownloadIndex> IndexOf(const CardDownload& download) {
  const DownloadedFile* identificationFile = download.Find(ef::Identification);
  // Without an identification file, there is no card number and no holder key.
  if (!identificationFile) return std::nullopt;
  // The driver card's texts in ISO 8859-5 raised to Windows-1251, as a read
  // or an opened file shows them.
  std::vector<uint8_t> identification = identificationFile->bytes;
  // The recoding works on a copy, so the download's own bytes are left as read.
  if (download.cardType == kCardDriver) records::RecodeDriverIdentificationTexts(identification);
  const Bytes id(identification.data(), identification.size());
  const records::CardIdentification card = records::DecodeCardIdentification(id);
  DownloadIndex index;
  index.card.nation = card.cardIssuingMemberState;
  index.card.number = FixedText(card.cardNumber);
  // An empty card number, or one made only of spaces, yields no index, since the holder key is
  // built from it.
  if (index.card.number.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  index.card.cardType = download.cardType;
  // Any G2 file in the download marks the card as generation 2.
  index.card.generation = download.g2Files.empty() ? 1 : 2;
  index.card.issueDate = card.cardIssueDate;
  index.card.validityBegin = card.cardValidityBegin;
  index.card.expiry = card.cardExpiryDate;
  index.card.authority = Text(card.cardIssuingAuthorityName);

  HolderEntry& holder = index.holder;
  holder.nation = card.cardIssuingMemberState;
  // A card number shorter than the holder length is taken whole.
  holder.identification = index.card.number.substr(0, kHolderIdentificationLength);
  // Nation 0x0d with identification "D1234567890123" gives the key "0d:D1234567890123".
  holder.key = Format("%02x:", holder.nation) + holder.identification;
  holder.cardType = download.cardType;
  if (download.cardType == kCardDriver) {
    const records::DriverCardHolderIdentification person = records::DecodeDriverHolder(id);
    holder.surname = Text(person.holderSurname);
    holder.firstNames = Text(person.holderFirstNames);
    holder.birthDate = IsoDatef(person.cardHolderBirthDate);
    // A missing driving licence file decodes from an empty file.
    holder.licence = Text(records::DecodeDrivingLicence(FileOf(download, ef::Driving_Licence_Info))
                              .drivingLicenceNumber);
  } else {
    const records::BodyCardHolderIdentification person = records::DecodeBodyHolder(id);
    holder.surname = Text(person.holderSurname);
    holder.firstNames = Text(person.holderFirstNames);
  }

  // The card type is passed because driver and workshop identifications differ in layout.
  const records::ApplicationIdentification application = records::DecodeApplicationIdentification(
      FileOf(download, ef::Application_Identification), download.cardType);
  AddDays(FileOf(download, ef::Driver_Activity_Data), application.activityStructureLength,
          index.days);
  AddEvents(download, application, index);
  AddVehicles(download, application, index);
  AddPlaces(download, application, index);
  AddConditions(download, index);
  // Only driver cards have their second application indexed.
  if (download.cardType == kCardDriver) AddG2(download, index);
  return index;
}

}  // namespace velomir::archive
