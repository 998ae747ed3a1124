// What the command line and the window both ask of the archive: the
// holders in the order of their next due download, a holder's merged
// period as one card download, and a download stored with the line that
// tells it ("Выгрузка сохранена в архив; следующая — не позднее ...").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/archive_location.h"
#include "archive/archive_store.h"
#include "archive/due_dates.h"
#include "archive/merged_download.h"
#include "download/read_workflow.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir::archive {

struct HolderDue {
  HolderSummary holder;
  // The download period binds the data of driver cards only: nothing for
  // a workshop card's holder.
  std::optional<Due> due;
};

// Overdue first, then by the due day (the soonest first), then by card.
std::vector<HolderDue> HoldersByDue(std::vector<HolderSummary> holders, uint32_t now,
                                    int periodDays = kDriverCardDownloadDays);

// Why a merged period was not made: a failure of the database, or what
// the archive lacks (in Russian).
struct PeriodFailure {
  std::optional<DatabaseError> database;
  std::string what;
};

// The holder's merged period of [from, to] (TimeReal days): the newest
// download as the base, the archived days of the period in its activity
// file, the period's archived events, faults, vehicles, places and
// conditions in theirs (MergePeriod). `card` names the holder in the messages.
std::variant<MergedPeriod, PeriodFailure> MergedPeriodOf(ArchiveStore& store,
                                                         const std::string& holder,
                                                         const std::string& card, uint32_t from,
                                                         uint32_t to);

// The warnings of what the card type's files could not hold of the merged
// period: the oldest days, and the oldest events, faults, vehicles,
// places and conditions.
std::vector<Message> LeftOutMessages(const MergedPeriod& merged);

// Shows the merged period as a card file opened would be shown, named
// `name`. The merged card is no card's signed download: it is not
// verified (each archived download keeps its own verdict). Gives the
// error alone when it cannot be shown (nothing changed then), else the
// warnings of LeftOutMessages.
std::vector<Message> ShowMergedPeriod(const MergedPeriod& merged, const std::string& name,
                                      CardData& data, Screen& screen, CardDisplay& display);

struct StoredDownload {
  AddOutcome outcome;      // Added or Duplicate
  std::optional<Due> due;  // of the holder of a driver card
};

// Opens the archive and stores a card download file; the due date is the
// holder's, from the newest download the archive holds of them. The
// failure is in Russian and begins "Выгрузка не сохранена в архив".
std::variant<StoredDownload, std::string> StoreDownload(const Location& location, Bytes file,
                                                        const Source& source,
                                                        const TrustRoots& roots, uint32_t now,
                                                        int periodDays = kDriverCardDownloadDays);

// "Выгрузка сохранена в архив; следующая — не позднее DD.MM.YYYY" (without
// the due date for a workshop card).
std::string StoredText(const StoredDownload& stored);

}  // namespace velomir::archive
