// What a depot terminal tells of a card it read: the card's download put
// into the archive, and what that download brought: its holder, its
// verification, the activity days the archive did not hold before it, the
// infringements of the driving and rest rules that fall on those days, and
// when the card is due to be downloaded next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/infringement.h"
#include "analysis/timeline.h"
#include "archive/archive_location.h"
#include "archive/archive_store.h"
#include "archive/due_dates.h"
#include "ddd/card_download.h"
#include "ddd/verification.h"
#include "download/authenticity.h"

namespace velomir::archive {

// The days before the first new day that the analysis also reads, so that
// a rule over several days (a weekly rest after six 24-hour periods, 90 h
// of driving in two fixed weeks) sees the days archived before them.
inline constexpr int kContextDays = 28;

struct ReadSummarySettings {
  analysis::AnalysisSettings analysis;
  int dueDays = kDriverCardDownloadDays;
};

struct ReadSummary {
  // The holder as the download names them.
  uint8_t cardType = 0;
  uint8_t nation = 0;
  std::string cardNumber;
  std::string surname;
  std::string firstNames;

  // The verification of the read: authentic only when every file was
  // verified valid to a trusted root and the download is whole.
  Summary verification;
  bool authentic = false;

  enum class Archived { Added, Duplicate, Refused, Failed };
  Archived archived = Archived::Failed;
  // "Выгрузка сохранена в архив", "Выгрузка уже в архиве", or
  // "Выгрузка не сохранена в архив: " and why.
  std::string archiveText;

  // The dates (00:00 UTC) whose record this download brought into the
  // archive first: a date the archive held no record of, or held an older
  // download's shorter or other record of (the day the previous download
  // cut short). Oldest first; empty when nothing was archived.
  std::vector<uint32_t> newDays;
  // The infringements, found over the new days and the archived days
  // before them, of which some minute falls on a new day.
  std::vector<analysis::Infringement> infringements;
  // A driver card's next download, from this one (Regulation (EU)
  // No 581/2010, Art. 1); nothing for other cards and when nothing was
  // archived.
  std::optional<Due> nextDue;
};

// Archives the download of a read (source: the reader and the time of the
// read) in the store, and summarises it. `signatures` is the read's own
// verification against `roots`.
ReadSummary SummariseRead(ArchiveStore& store, const CardDownload& download,
                          const SignatureReport& signatures, const Source& source,
                          const TrustRoots& roots, const ReadSummarySettings& settings);

// The same on the archive at `location`, opened for this download; an
// archive that cannot be opened is said so in archiveText.
ReadSummary SummariseRead(const Location& location, const CardDownload& download,
                          const SignatureReport& signatures, const Source& source,
                          const TrustRoots& roots, const ReadSummarySettings& settings);

// "01.06.2024 – 05.06.2024, 08.06.2024" (ascending days; a run of
// consecutive days as its first and last).
std::string DayRangesText(const std::vector<uint32_t>& days);

}  // namespace velomir::archive
