// The card download of a merged period, for the views, the screen JSON, the
// export and the analysis exactly as they take one card file: the newest
// archived download of the holder as the base (its identification, events,
// vehicles, places and every other file as that download gave them), its
// activity file rebuilt from the archived days of the period, one record
// per date (of the newest download that holds the date). It carries no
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
};

// `days` oldest first, as ArchiveStore::Days gives them.
MergedPeriod MergeDays(CardDownload base, const std::vector<ArchivedDay>& days);

}  // namespace velomir::archive
