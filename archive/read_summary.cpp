/*
 * Archives one card read and builds what a depot terminal shows of it. SummariseRead writes the
 * download out as a card file, adds it to the store, and takes from the outcome whether it was
 * added, a duplicate or refused, and which dates it brought first. Those dates are then merged
 * with up to kContextDays archived days before them through MergeDays, and the driving and rest
 * analysis runs over the merged activity file; only infringements touching a new date are kept. A
 * failure there is appended to the archive text and leaves the archived download in place.
 */
#include "archive/read_summary.h"

#include <algorithm>

#include "analysis/analysis.h"
#include "archive/download_index.h"
#include "archive/merged_download.h"
#include "ddd/ddd_file.h"
#include "model/encodings.h"
#include "records/activity_area.h"
#include "records/card_files.h"

namespace velomir::archive {

namespace {

// Seconds per day; days are seconds at 00:00 UTC.
constexpr uint32_t kDay = 86400;

const char kNotArchived[] = "Выгрузка не сохранена в архив: ";

// The day in seconds becomes its first minute (172800 gives 2880), and an infringement falls on it
// when the half-open ranges [start, end) and [first, first + kMinutesPerDay) overlap.
bool FallsOnADay(const analysis::Infringement& found, const std::vector<uint32_t>& days) {
  // An infringement of no length (a value measured at one minute) still
  // falls on the day of that minute.
  const analysis::Minute end = std::max(found.end, found.start + 1);
  return std::any_of(days.begin(), days.end(), [&](uint32_t day) {
    const analysis::Minute first = static_cast<analysis::Minute>(day / 60);
    return found.start < first + analysis::kMinutesPerDay && end > first;
  });
}

// The infringements over the new days and the archived days before them
// that fall on a new day.
std::vector<analysis::Infringement> InfringementsOnNewDays(ArchiveStore& store,
                                                           const CardDownload& download,
                                                           const std::string& holder,
                                                           const std::vector<uint32_t>& newDays,
                                                           const ReadSummarySettings& settings,
                                                           std::string& failure) {
  // No new day means no reading of the store and no analysis.
  if (newDays.empty()) return {};
  const uint32_t first = newDays.front();
  // Clamped at zero so the unsigned subtraction cannot wrap; otherwise it goes 2419200 seconds (28
  // days) before the first new day.
  const uint32_t from = first > kContextDays * kDay ? first - kContextDays * kDay : 0;
  // Up to the newest new day only, since later days are not analysed here.
  auto found = store.Days(holder, from, newDays.back());
  if (auto* error = std::get_if<DatabaseError>(&found)) {
    failure = error->what;
    return {};
  }
  // The read's own download is the base, so the merged activity file holds the archived context
  // days beside the new ones.
  const MergedPeriod merged = MergeDays(download, std::get<std::vector<ArchivedDay>>(found));
  const DownloadedFile* activity = merged.download.Find(ef::Driver_Activity_Data);
  // A missing or truncated activity file gives no infringements and no failure text.
  if (activity == nullptr || activity->bytes.size() < records::activity_file::kAreaStart) return {};
  const auto area =
      static_cast<uint16_t>(activity->bytes.size() - records::activity_file::kAreaStart);
  const analysis::CardAnalysis result = analysis::AnalyseActivity(
      records::ReadActivityDays(Bytes(activity->bytes.data(), activity->bytes.size()), area),
      settings.analysis);
  std::vector<analysis::Infringement> onNewDays;
  for (const analysis::Infringement& infringement : result.infringements) {
    if (FallsOnADay(infringement, newDays)) onNewDays.push_back(infringement);
  }
  return onNewDays;
}

// Without an index the holder's nation, number and names stay empty; authentic needs a Valid
// verdict.
ReadSummary HolderOf(const CardDownload& download, const SignatureReport& signatures,
                     const std::optional<DownloadIndex>& index) {
  ReadSummary summary;
  summary.cardType = download.cardType;
  summary.verification = SummaryOf(signatures);
  summary.authentic = summary.verification.verdict == Verdict::Valid;
  if (index) {
    summary.nation = index->card.nation;
    summary.cardNumber = index->card.number;
    summary.surname = index->holder.surname;
    summary.firstNames = index->holder.firstNames;
  }
  return summary;
}

}  // namespace

ReadSummary SummariseRead(ArchiveStore& store, const CardDownload& download,
                          const SignatureReport& signatures, const Source& source,
                          const TrustRoots& roots, const ReadSummarySettings& settings) {
  const std::optional<DownloadIndex> index = IndexOf(download);
  ReadSummary summary = HolderOf(download, signatures, index);
  // Marks the summary as failed and returns a copy of it.
  auto fail = [&summary](const std::string& why) {
    summary.archived = ReadSummary::Archived::Failed;
    summary.archiveText = kNotArchived + why;
    return summary;
  };

  // The store receives the bytes a card file of this download would hold and verifies them itself
  // against roots.
  const std::string file = WriteDddFile(download);
  auto added =
      store.Add(Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()), source, roots);
  if (auto* error = std::get_if<DatabaseError>(&added)) return fail(error->what);
  const AddOutcome& outcome = std::get<AddOutcome>(added);
  // A download without an index is reported as refused too, with the store's message, since the
  // analysis below needs its holder key.
  if (outcome.status == AddOutcome::Status::Refused || !index) {
    summary.archived = ReadSummary::Archived::Refused;
    summary.archiveText = kNotArchived + outcome.message;
    return summary;
  }
  summary.archived = outcome.status == AddOutcome::Status::Added ? ReadSummary::Archived::Added
                                                                 : ReadSummary::Archived::Duplicate;
  summary.archiveText = outcome.status == AddOutcome::Status::Added ? "Выгрузка сохранена в архив"
                                                                    : "Выгрузка уже в архиве";
  if (download.cardType == kCardDriver) {
    // Only a driver card gets a next due date, counted from the time of the read.
    summary.nextDue = DueOf(source.at, source.at, settings.dueDays);
  }

  // Which dates are new the store found inside its own transaction: a
  // reading of the archive before and after it would count what another
  // writer added between them.
  summary.newDays = outcome.newDays;
  std::string failure;
  // index is present here: a download without one returned above.
  summary.infringements = InfringementsOnNewDays(store, download, index->holder.key,
                                                 summary.newDays, settings, failure);
  if (!failure.empty()) {
    summary.archiveText += "; нарушения не проверены: " + failure;
  }
  return summary;
}

ReadSummary SummariseRead(const Location& location, const CardDownload& download,
                          const SignatureReport& signatures, const Source& source,
                          const TrustRoots& roots, const ReadSummarySettings& settings) {
  auto opened = OpenArchive(location);
  if (auto* failure = std::get_if<std::string>(&opened)) {
    // The download is indexed here as well, because the archive could not be opened and no index
    // was made.
    ReadSummary summary = HolderOf(download, signatures, IndexOf(download));
    summary.archived = ReadSummary::Archived::Failed;
    summary.archiveText = kNotArchived + *failure;
    return summary;
  }
  return SummariseRead(*std::get<std::unique_ptr<ArchiveStore>>(opened), download, signatures,
                       source, roots, settings);
}

// Each run grows while the next day is exactly kDay after the last, so days d, d+kDay, d+2kDay,
// d+5kDay give "first – third, fourth"; a repeated date starts a new entry.
std::string DayRangesText(const std::vector<uint32_t>& days) {
  std::string text;
  for (std::size_t i = 0; i < days.size();) {
    std::size_t last = i;
    while (last + 1 < days.size() && days[last + 1] == days[last] + kDay) ++last;
    if (!text.empty()) text += ", ";
    text += DateText(days[i]);
    if (last > i) text += " – " + DateText(days[last]);
    i = last + 1;
  }
  return text;
}

}  // namespace velomir::archive
