// The card download of a merged period, for the views, the screen JSON, the
// export and the analysis exactly as they take one card file: the newest
// archived download of the holder as the base (its identification and
// every file not merged as that download gave them), its activity file
// rebuilt from the archived days of the period, one record per date (of
// the newest download that holds the date), and its events, faults,
// vehicles used, places and specific conditions rebuilt from the merged
// history of all its downloads, each record once. It carries no
// signature: it is no download a card made, and nothing shows it as
// verified; each archived download keeps its own file and verdict.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/archive_store.h"
#include "ddd/card_download.h"

namespace velomir::archive {

struct MergedPeriod {
  CardDownload download;
  std::size_t daysShown = 0;
  // The oldest days of the period that the card type's activity area
  // cannot hold beside the newer ones: left out, and said so.
  std::size_t daysLeftOut = 0;
  uint32_t firstDay = 0;  // of the days shown
  uint32_t lastDay = 0;
  // The oldest records of the history that the card type's files cannot
  // hold beside the newer ones (MergePeriod): left out, and said so.
  std::size_t eventsLeftOut = 0;
  std::size_t faultsLeftOut = 0;
  std::size_t vehiclesLeftOut = 0;
  std::size_t placesLeftOut = 0;
  std::size_t conditionsLeftOut = 0;
};

// `days` oldest first, as ArchiveStore::Days gives them.
// Rebuilds the activity file only; every other file stays the base's.
MergedPeriod MergeDays(CardDownload base, const std::vector<ArchivedDay>& days);

// Rebuilds the activity file as MergeDays does, and the events, faults,
// vehicles used, places and specific conditions from `history` (as
// ArchiveStore::History gives it), each file as large as the card type
// allows; the newest records that fit, the rest counted as left out.
MergedPeriod MergePeriod(CardDownload base, const std::vector<ArchivedDay>& days,
                         const ArchivedHistory& history);

}  // namespace velomir::archive
