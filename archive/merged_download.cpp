#include "archive/merged_download.h"

#include <algorithm>

#include "records/activity_area.h"
#include "records/application_identification.h"
#include "records/card_files.h"
#include "records/card_snapshot.h"

namespace velomir::archive {

namespace {

void PutU16(std::vector<uint8_t>& bytes, std::size_t at, std::size_t value) {
  bytes.at(at) = static_cast<uint8_t>(value >> 8);
  bytes.at(at + 1) = static_cast<uint8_t>(value);
}

// The largest activity area of the card type: its slot less the head.
std::size_t AreaLengthOf(uint8_t cardType) {
  const std::size_t slot = cardType == kCardDriver ? sizeof(DriverSlots::EF_Driver_Activity_Data)
                                                   : sizeof(WorkshopSlots::EF_Driver_Activity_Data);
  return slot - records::activity_file::kAreaStart;
}

// How many records of each kind the card type's files hold at most: the
// sizes of their slots, within what EF_Application_Identification can
// state (one byte for events, faults and places per type, two for
// vehicles).
struct Capacity {
  std::size_t eventsPerType = 0;
  std::size_t faultsPerType = 0;
  std::size_t vehicles = 0;
  std::size_t places = 0;
  std::size_t conditions = 0;
};

template <typename Slots>
Capacity CapacityOf(std::size_t conditions) {
  namespace e = records::event_record;
  Capacity c;
  c.eventsPerType = std::min<std::size_t>(
      0xFF, sizeof(Slots::EF_Events_Data) / e::kSize / records::kEventTypeBlocks);
  c.faultsPerType = std::min<std::size_t>(
      0xFF, sizeof(Slots::EF_Faults_Data) / e::kSize / records::kFaultTypeBlocks);
  c.vehicles = std::min<std::size_t>(
      0xFFFF, (sizeof(Slots::EF_Vehicle_Used) - records::vehicles_file::kHeadSize) /
                  records::vehicle_record::kSize);
  c.places =
      std::min<std::size_t>(0xFF, (sizeof(Slots::EF_Places) - records::places_file::kHeadSize) /
                                      records::place_record::kSize);
  c.conditions = std::min<std::size_t>(conditions, sizeof(Slots::EF_Specific_Conditions) /
                                                       records::specific_condition_record::kSize);
  return c;
}

Capacity CapacityOf(uint8_t cardType) {
  return cardType == kCardDriver
             ? CapacityOf<DriverSlots>(records::kDriverSpecificConditionRecords)
             : CapacityOf<WorkshopSlots>(records::kWorkshopSpecificConditionRecords);
}

// The newest `capacity` of the records (oldest first) of the right size;
// the others counted in `leftOut`.
std::vector<const ArchivedRecord*> Newest(const std::vector<const ArchivedRecord*>& records,
                                          std::size_t size, std::size_t capacity,
                                          std::size_t& leftOut) {
  std::vector<const ArchivedRecord*> fit;
  for (const ArchivedRecord* r : records) {
    if (r->record.size() == size) {
      fit.push_back(r);
    } else {
      ++leftOut;
    }
  }
  if (fit.size() > capacity) {
    leftOut += fit.size() - capacity;
    fit.erase(fit.begin(), fit.end() - static_cast<std::ptrdiff_t>(capacity));
  }
  return fit;
}

std::vector<const ArchivedRecord*> All(const std::vector<ArchivedRecord>& records) {
  std::vector<const ArchivedRecord*> all;
  for (const ArchivedRecord& r : records) all.push_back(&r);
  return all;
}

void Place(std::vector<uint8_t>& file, std::size_t at, const std::vector<uint8_t>& record) {
  std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// EF_Events_Data or EF_Faults_Data: each record in the block of its type,
// the newest `perType` of each block, oldest first.
std::vector<uint8_t> EventFile(const std::vector<ArchivedRecord>& records, int blocks,
                               std::size_t perType, std::size_t& leftOut) {
  namespace e = records::event_record;
  std::vector<uint8_t> file(static_cast<std::size_t>(blocks) * perType * e::kSize, 0);
  for (const ArchivedRecord& r : records) {
    if (r.block < 0 || r.block >= blocks) ++leftOut;
  }
  for (int b = 0; b < blocks; ++b) {
    std::vector<const ArchivedRecord*> mine;
    for (const ArchivedRecord& r : records) {
      if (r.block == b) mine.push_back(&r);
    }
    const auto kept = Newest(mine, e::kSize, perType, leftOut);
    for (std::size_t k = 0; k < kept.size(); ++k) {
      Place(file, (static_cast<std::size_t>(b) * perType + k) * e::kSize, kept[k]->record);
    }
  }
  return file;
}

// A table of `capacity` records after a head of `head` bytes that holds
// the index of the newest (vehicles used, places; conditions have no
// head): the newest records that fit, oldest first.
std::vector<uint8_t> TableFile(const std::vector<ArchivedRecord>& records, std::size_t head,
                               std::size_t size, std::size_t capacity, std::size_t& leftOut) {
  std::vector<uint8_t> file(head + capacity * size, 0);
  const auto kept = Newest(All(records), size, capacity, leftOut);
  for (std::size_t i = 0; i < kept.size(); ++i) Place(file, head + i * size, kept[i]->record);
  const std::size_t newest = kept.empty() ? 0 : kept.size() - 1;
  if (head == 2) PutU16(file, 0, newest);
  if (head == 1) file.at(0) = static_cast<uint8_t>(newest);
  return file;
}

}  // namespace

MergedPeriod MergeDays(CardDownload base, const std::vector<ArchivedDay>& days) {
  namespace d = records::daily_record;
  MergedPeriod merged;
  const std::size_t area = AreaLengthOf(base.cardType);
  // The newest days that fit, back from the newest.
  std::size_t used = 0;
  std::size_t first = days.size();
  while (first > 0 && used + days[first - 1].record.size() <= area &&
         days[first - 1].record.size() >= d::kHeadSize) {
    used += days[--first].record.size();
  }
  merged.daysLeftOut = first;
  merged.daysShown = days.size() - first;

  std::vector<uint8_t> file(records::activity_file::kAreaStart + area, 0);
  std::size_t position = 0;
  std::size_t previousLength = 0;
  std::size_t newest = 0;
  for (std::size_t i = first; i < days.size(); ++i) {
    const std::vector<uint8_t>& record = days[i].record;
    std::copy(
        record.begin(), record.end(),
        file.begin() + static_cast<std::ptrdiff_t>(records::activity_file::kAreaStart + position));
    PutU16(file,
           records::activity_file::kAreaStart + position + d::activityPreviousRecordLength.offset,
           previousLength);
    newest = position;
    previousLength = record.size();
    position += record.size();
  }
  PutU16(file, records::activity_file::activityPointerOldestDayRecord.offset, 0);
  PutU16(file, records::activity_file::activityPointerNewestRecord.offset, newest);
  if (merged.daysShown > 0) {
    merged.firstDay = days[first].day;
    merged.lastDay = days.back().day;
  }

  DownloadedFile activity{ef::Driver_Activity_Data, std::move(file), std::nullopt};
  base.Put(std::move(activity));
  if (const DownloadedFile* application = base.Find(ef::Application_Identification)) {
    DownloadedFile patched = *application;
    if (patched.bytes.size() >=
        records::application_identification::activityStructureLength.offset + 2) {
      PutU16(patched.bytes, records::application_identification::activityStructureLength.offset,
             area);
    }
    base.Put(std::move(patched));
  }
  for (DownloadedFile& file2 : base.files) file2.signature.reset();
  for (G2DownloadedFile& file2 : base.g2Files) file2.signature.reset();
  merged.download = std::move(base);
  return merged;
}

MergedPeriod MergePeriod(CardDownload base, const std::vector<ArchivedDay>& days,
                         const ArchivedHistory& history) {
  const uint8_t cardType = base.cardType;
  MergedPeriod merged = MergeDays(std::move(base), days);
  const Capacity c = CapacityOf(cardType);
  CardDownload& d = merged.download;
  d.Put(
      {ef::Events_Data,
       EventFile(history.events, records::kEventTypeBlocks, c.eventsPerType, merged.eventsLeftOut),
       std::nullopt});
  d.Put(
      {ef::Faults_Data,
       EventFile(history.faults, records::kFaultTypeBlocks, c.faultsPerType, merged.faultsLeftOut),
       std::nullopt});
  d.Put({ef::Vehicle_Used,
         TableFile(history.vehicles, records::vehicles_file::kHeadSize,
                   records::vehicle_record::kSize, c.vehicles, merged.vehiclesLeftOut),
         std::nullopt});
  d.Put({ef::Places,
         TableFile(history.places, records::places_file::kHeadSize, records::place_record::kSize,
                   c.places, merged.placesLeftOut),
         std::nullopt});
  d.Put({ef::Specific_Conditions,
         TableFile(history.conditions, 0, records::specific_condition_record::kSize, c.conditions,
                   merged.conditionsLeftOut),
         std::nullopt});
  // The counts the files are read with.
  if (const DownloadedFile* application = d.Find(ef::Application_Identification)) {
    namespace a = records::application_identification;
    DownloadedFile patched = *application;
    if (patched.bytes.size() >= a::noOfCardPlaceRecords.offset + 1) {
      patched.bytes[a::noOfEventsPerType.offset] = static_cast<uint8_t>(c.eventsPerType);
      patched.bytes[a::noOfFaultsPerType.offset] = static_cast<uint8_t>(c.faultsPerType);
      PutU16(patched.bytes, a::noOfCardVehicleRecords.offset, c.vehicles);
      patched.bytes[a::noOfCardPlaceRecords.offset] = static_cast<uint8_t>(c.places);
    }
    d.Put(std::move(patched));
  }
  return merged;
}

}  // namespace velomir::archive
