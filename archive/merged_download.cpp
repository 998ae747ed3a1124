/*
 * Rebuilds a card download so its files hold an archived period instead of one read. MergeDays
 * writes a new first-application activity file, patches the stated structure length and clears
 * every file's signature. MergePeriod then writes the event, fault, vehicle, place and condition
 * files at the card type's capacity and patches their counts in the application identification.
 * MergeG2 does the same for a driver card's second application, working on the download
 * MergePeriod produced. Each file keeps the newest records that fit, oldest first, and counts the
 * rest as left out.
 */
#include "archive/merged_download.h"

#include <algorithm>

#include "records/activity_area.h"
#include "records/application_identification.h"
#include "records/card_files.h"
#include "records/card_snapshot.h"
#include "records/g2_places.h"

namespace velomir::archive {

namespace {

// Big-endian; `at` throws std::out_of_range rather than writing past the vector.
void PutU16(std::vector<uint8_t>& bytes, std::size_t at, std::size_t value) {
  bytes.at(at) = static_cast<uint8_t>(value >> 8);
  bytes.at(at + 1) = static_cast<uint8_t>(value);
}

// The largest activity area of the card type: its slot less the head.
std::size_t AreaLengthOf(uint8_t cardType) {
  // Any card type other than a driver card is sized as a workshop card.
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
  // Records per block are the slot size divided by the record size and by the block count, capped
  // at 255 because the count field is one byte.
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
  // Conditions have no count field; the fixed record count is bounded by the slot size.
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
template <typename Record>
std::vector<const Record*> Newest(const std::vector<const Record*>& records, std::size_t size,
                                  std::size_t capacity, std::size_t& leftOut) {
  // Assumes the input is oldest first. Records of the wrong size are left out first. Then the
  // oldest are dropped from the front: with capacity 3 and 5 records that fit, the last 3 are kept
  // and leftOut grows by 2.
  std::vector<const Record*> fit;
  for (const Record* r : records) {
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

template <typename Record>
std::vector<const Record*> All(const std::vector<Record>& records) {
  std::vector<const Record*> all;
  all.reserve(records.size());
  for (const Record& r : records) all.push_back(&r);
  return all;
}

void Place(std::vector<uint8_t>& file, std::size_t at, const std::vector<uint8_t>& record) {
  // No bounds check; callers size `file` to hold every slot they place into.
  std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// EF_Events_Data or EF_Faults_Data: each record in the block of its type,
// the newest `perType` of each block, oldest first.
template <typename Record>
std::vector<uint8_t> EventFile(const std::vector<Record>& records, int blocks, std::size_t perType,
                               std::size_t& leftOut) {
  namespace e = records::event_record;
  // Zero-filled, so unused slots read back as empty records under the index's zero-type and
  // zero-time rules.
  std::vector<uint8_t> file(static_cast<std::size_t>(blocks) * perType * e::kSize, 0);
  for (const Record& r : records) {
    // Records whose block is outside the file are counted here; no block below matches them, so
    // they are never placed.
    if (r.block < 0 || r.block >= blocks) ++leftOut;
  }
  for (int b = 0; b < blocks; ++b) {
    std::vector<const Record*> mine;
    for (const Record& r : records) {
      if (r.block == b) mine.push_back(&r);
    }
    const auto kept = Newest(mine, e::kSize, perType, leftOut);
    for (std::size_t k = 0; k < kept.size(); ++k) {
      // Record k of block b goes to slot b × perType + k. With perType 12, record 0 of block 2
      // starts at 24 × 24 bytes.
      Place(file, (static_cast<std::size_t>(b) * perType + k) * e::kSize, kept[k]->record);
    }
  }
  return file;
}

// A table of `capacity` records after a head of `head` bytes that holds
// the index of the newest (vehicles used, places; conditions have no
// head): the newest records that fit, oldest first.
template <typename Record>
std::vector<uint8_t> TableFile(const std::vector<Record>& records, std::size_t head,
                               std::size_t size, std::size_t capacity, std::size_t& leftOut) {
  // Every slot is zeroed first; only the kept records are written over them.
  std::vector<uint8_t> file(head + capacity * size, 0);
  const auto kept = Newest(All(records), size, capacity, leftOut);
  for (std::size_t i = 0; i < kept.size(); ++i) Place(file, head + i * size, kept[i]->record);
  // The head points at the last kept record, or holds 0 when none was kept.
  const std::size_t newest = kept.empty() ? 0 : kept.size() - 1;
  // Only head sizes of 2 or 1 bytes are written; a table without a head, such as conditions, gets
  // no pointer.
  if (head == 2) PutU16(file, 0, newest);
  if (head == 1) file.at(0) = static_cast<uint8_t>(newest);
  return file;
}

// An activity file of an area of `area` bytes that holds the newest of
// `days` that fit, oldest first from the area's start.
struct DaysFile {
  std::vector<uint8_t> file;
  std::size_t shown = 0;
  std::size_t leftOut = 0;
  uint32_t firstDay = 0;
  uint32_t lastDay = 0;
};

DaysFile ActivityFile(const std::vector<ArchivedDay>& days, std::size_t area) {
  namespace d = records::daily_record;
  DaysFile out;
  // The newest days that fit, back from the newest.
  std::size_t used = 0;
  std::size_t first = days.size();
  // Walks back from the newest day while the next one fits and is at least a head long. It stops
  // at the first day that does not fit, so older days are left out even if they are small. With an
  // area of 100 and sizes 30, 50, 40 (oldest first), 40 and 50 fit (90 bytes), 30 does not, so
  // first is 1.
  while (first > 0 && used + days[first - 1].record.size() <= area &&
         days[first - 1].record.size() >= d::kHeadSize) {
    used += days[--first].record.size();
  }
  out.leftOut = first;
  out.shown = days.size() - first;

  std::vector<uint8_t>& file = out.file;
  // The file is its fixed head followed by the whole area, zero-filled past the last record.
  file.assign(records::activity_file::kAreaStart + area, 0);
  std::size_t position = 0;
  std::size_t previousLength = 0;
  std::size_t newest = 0;
  for (std::size_t i = first; i < days.size(); ++i) {
    const std::vector<uint8_t>& record = days[i].record;
    std::copy(
        record.begin(), record.end(),
        file.begin() + static_cast<std::ptrdiff_t>(records::activity_file::kAreaStart + position));
    // Each record's previous-length field is set to the length of the record before it; the first
    // gets 0.
    PutU16(file,
           records::activity_file::kAreaStart + position + d::activityPreviousRecordLength.offset,
           previousLength);
    newest = position;
    previousLength = record.size();
    position += record.size();
  }
  // The oldest record always starts the area; the newest pointer is the offset of the last record
  // written.
  PutU16(file, records::activity_file::activityPointerOldestDayRecord.offset, 0);
  PutU16(file, records::activity_file::activityPointerNewestRecord.offset, newest);
  // The first and last day stay 0 when no day fits.
  if (out.shown > 0) {
    out.firstDay = days[first].day;
    out.lastDay = days.back().day;
  }
  return out;
}

}  // namespace

// `base` is taken by value, so the caller's download is not changed.
MergedPeriod MergeDays(CardDownload base, const std::vector<ArchivedDay>& days) {
  MergedPeriod merged;
  const std::size_t area = AreaLengthOf(base.cardType);
  DaysFile rebuilt = ActivityFile(days, area);
  merged.daysShown = rebuilt.shown;
  merged.daysLeftOut = rebuilt.leftOut;
  merged.firstDay = rebuilt.firstDay;
  merged.lastDay = rebuilt.lastDay;
  base.Put({ef::Driver_Activity_Data, std::move(rebuilt.file), std::nullopt});
  if (const DownloadedFile* application = base.Find(ef::Application_Identification)) {
    DownloadedFile patched = *application;
    // The stated structure length is written only when the file reaches that field, so readers
    // bound the cyclic area by the rebuilt area's length.
    if (patched.bytes.size() >=
        records::application_identification::activityStructureLength.offset + 2) {
      PutU16(patched.bytes, records::application_identification::activityStructureLength.offset,
             area);
    }
    base.Put(std::move(patched));
  }
  // Signatures of every file in both applications are cleared, not only those of the rewritten
  // files.
  for (DownloadedFile& file2 : base.files) file2.signature.reset();
  for (G2DownloadedFile& file2 : base.g2Files) file2.signature.reset();
  merged.download = std::move(base);
  return merged;
}

MergedPeriod MergePeriod(CardDownload base, const std::vector<ArchivedDay>& days,
                         const ArchivedHistory& history) {
  // The card type is read before `base` is moved into MergeDays.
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
    // The counts are written only when the file reaches the place count's byte.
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

namespace {

// The count of a file of DF Tachograph_G2 in its identification, as wide
// as its field.
void PutCount(std::vector<uint8_t>& identification, records::Field count, std::size_t value) {
  // An identification too short for the field is left unchanged.
  if (identification.size() < count.End()) return;
  if (count.width == 1) {
    identification[count.offset] = static_cast<uint8_t>(value);
  } else {
    PutU16(identification, count.offset, value);
  }
}

// The authentication file beside a table: the status record of each
// record kept at its index (zero where none was kept).
std::vector<uint8_t> AuthenticationFile(const std::vector<const ArchivedG2Record*>& kept,
                                        std::size_t capacity) {
  namespace a = records::auth_status_record;
  // Unused status slots stay zero.
  std::vector<uint8_t> file(records::g2_table::kHeadSize + capacity * a::kSize, 0);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i]->authentication.size() == a::kSize) {
      Place(file, records::g2_table::kHeadSize + i * a::kSize, kept[i]->authentication);
    }
  }
  // The head holds the index of the newest kept record, the same as the table's pointer.
  PutU16(file, 0, kept.empty() ? 0 : kept.size() - 1);
  return file;
}

}  // namespace

void MergeG2(MergedPeriod& merged, const ArchivedG2History& history) {
  CardDownload& d = merged.download;
  const G2DownloadedFile* identification = d.FindG2(ef::Application_Identification);
  // Only a driver card with a second-application identification is changed; otherwise `merged`
  // stays as it was.
  if (d.cardType != kCardDriver || !identification) return;
  std::vector<uint8_t> counts = identification->bytes;
  const G2DownloadedFile* v2 = d.FindG2(ef::Application_Identification_V2);
  const bool hasV2 = v2 != nullptr;
  std::vector<uint8_t> v2Counts = hasV2 ? v2->bytes : std::vector<uint8_t>();

  const FileOnCard& activity = FindCardFile(kGen2Files, ef::Driver_Activity_Data)->driver;
  // The G2 activity area is sized by the catalogue's largest count, not by the card's stated
  // length.
  DaysFile days = ActivityFile(history.days, activity.largestCount);
  merged.g2DaysShown = days.shown;
  merged.g2DaysLeftOut = days.leftOut;
  merged.g2FirstDay = days.firstDay;
  merged.g2LastDay = days.lastDay;
  d.PutG2({ef::Driver_Activity_Data, std::move(days.file), std::nullopt});
  PutCount(counts, activity.count, activity.largestCount);

  for (const G2Layout& layout : kG2Layouts) {
    const std::vector<ArchivedG2Record>& mine = history.Of(layout.kind);
    // The left-out counts are indexed by kind minus one, matching the order of kG2Layouts.
    std::size_t& leftOut = merged.g2LeftOut[static_cast<std::size_t>(layout.kind) - 1];
    // Every record of a kind whose file the download lacks is counted as left out.
    if (!d.FindG2(layout.fileId)) {
      leftOut += mine.size();
      continue;
    }
    const FileOnCard& on = FindCardFile(kGen2Files, layout.fileId)->driver;
    // What the count's field can state.
    const std::size_t capacity =
        std::min<std::size_t>(on.largestCount, on.count.width == 1 ? 0xFF : 0xFFFF);
    if (layout.kind == G2Kind::Event || layout.kind == G2Kind::Fault) {
      const int blocks =
          layout.kind == G2Kind::Event ? records::kG2EventTypeBlocks : records::kG2FaultTypeBlocks;
      d.PutG2({layout.fileId, EventFile(mine, blocks, capacity, leftOut), std::nullopt});
    } else {
      d.PutG2({layout.fileId, TableFile(mine, on.header, on.recordSize, capacity, leftOut),
               std::nullopt});
      if (layout.authenticationFileId != 0 && d.FindG2(layout.authenticationFileId)) {
        std::size_t ignored = 0;  // counted with the records above
        d.PutG2({layout.authenticationFileId,
                 AuthenticationFile(Newest(All(mine), on.recordSize, capacity, ignored), capacity),
                 std::nullopt});
      }
    }
    // The count goes into whichever identification file the catalogue names.
    PutCount(on.countInV2 ? v2Counts : counts, on.count, capacity);
  }
  // The patched identification files are stored after all counts have been written.
  d.PutG2({ef::Application_Identification, std::move(counts), std::nullopt});
  if (hasV2) d.PutG2({ef::Application_Identification_V2, std::move(v2Counts), std::nullopt});
}

}  // namespace velomir::archive
