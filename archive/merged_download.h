// The card download of a merged period, for the views, the screen JSON, the
// export and the analysis exactly as they take one card file: the newest
// archived download of the holder as the base (its identification and
// every file not merged as that download gave them), its activity file
// rebuilt from the archived days of the period, one record per date (of
// the newest download that holds the date), and its events, faults,
// vehicles used, places and specific conditions rebuilt from the merged
// history of all its downloads, each record once; a driver card's second
// application the same way from its own history. It carries no
// signature: it is no download a card made, and nothing shows it as
// verified; each archived download keeps its own file and verdict.
#pragma once

#include <array>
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
  // The second application of a driver card (MergeG2), as the first's
  // above: its days shown and left out, and the records of each kind
  // (G2Kind's number less one) left out.
  std::size_t g2DaysShown = 0;
  std::size_t g2DaysLeftOut = 0;
  uint32_t g2FirstDay = 0;
  uint32_t g2LastDay = 0;
  std::array<std::size_t, kG2KindCount> g2LeftOut{};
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

// Rebuilds the files of the merged driver card's second application (DF
// Tachograph_G2) as MergePeriod rebuilds the first's: its activity file
// from `history.days`, and each file of records (with the authentication
// records of the places and GNSS places beside them) from the records of
// its kind, each as large as the application allows on a driver card;
// its identifications state the new counts. A kind whose file the base
// lacks (the version-2 files of a card of version 1) is left out whole.
// A base without the application, or of another card type, stays as it is.
void MergeG2(MergedPeriod& merged, const ArchivedG2History& history);

}  // namespace velomir::archive
