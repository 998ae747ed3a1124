#include "archive/merged_download.h"

#include "records/activity_area.h"
#include "records/application_identification.h"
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

  DownloadedFile activity{0x0504, std::move(file), std::nullopt};
  base.Put(std::move(activity));
  if (const DownloadedFile* application = base.Find(0x0501)) {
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

}  // namespace velomir::archive
