/*
 * Builds the archive answers that the command line and the window share on top of ArchiveStore.
 * HoldersByDue attaches due dates to driver-card holders and sorts them. MergedPeriodOf reads a
 * holder's downloads, newest file, days and history, and hands them to MergePeriod, adding MergeG2
 * for second-generation driver cards. ShowMergedPeriod writes the merged download back as DDD
 * bytes, opens it like any card file, and adds LeftOutMessages. StoreDownload opens the archive,
 * adds one file, and looks up the holder's due date for StoredText.
 */
#include "archive/archive_queries.h"

#include <algorithm>

#include "ddd/ddd_file.h"
#include "download/card_file_open.h"
#include "model/card_bytes.h"
#include "model/encodings.h"

namespace velomir::archive {

std::vector<HolderDue> HoldersByDue(std::vector<HolderSummary> holders, uint32_t now,
                                    int periodDays) {
  std::vector<HolderDue> lines;
  lines.reserve(holders.size());
  for (HolderSummary& h : holders) {
    HolderDue line{std::move(h), std::nullopt};
    // Other card types keep due empty, which sorts them after every dated holder.
    if (line.holder.cardType == kCardDriver) {
      line.due = DueOf(line.holder.lastDownload, now, periodDays);
    }
    lines.push_back(std::move(line));
  }
  // Overdue holders come first whatever their day, then the earliest due day, with no due counted
  // as UINT32_MAX so it sorts last, then card text. For example, overdue day 120, due day 90 and a
  // workshop card sort in that order.
  std::stable_sort(lines.begin(), lines.end(), [](const HolderDue& a, const HolderDue& b) {
    const bool ao = a.due && a.due->overdue;
    const bool bo = b.due && b.due->overdue;
    if (ao != bo) return ao;
    const uint32_t ad = a.due ? a.due->day : UINT32_MAX;
    const uint32_t bd = b.due ? b.due->day : UINT32_MAX;
    if (ad != bd) return ad < bd;
    return a.holder.card < b.holder.card;
  });
  return lines;
}

std::variant<MergedPeriod, PeriodFailure> MergedPeriodOf(ArchiveStore& store,
                                                         const std::string& holder,
                                                         const std::string& card, uint32_t from,
                                                         uint32_t to) {
  auto downloads = store.Downloads(holder);
  if (auto* error = std::get_if<DatabaseError>(&downloads)) return PeriodFailure{*error, {}};
  const auto& list = std::get<std::vector<DownloadSummary>>(downloads);
  if (list.empty())
    return PeriodFailure{std::nullopt, "у карты " + card + " нет выгрузок в архиве"};
  // The newest download is the base of the merged card.
  const std::string& newest = list.back().sha256;
  auto file = store.File(newest);
  if (auto* error = std::get_if<DatabaseError>(&file)) return PeriodFailure{*error, {}};
  const auto& bytes = std::get<std::optional<std::vector<uint8_t>>>(file);
  if (!bytes)
    return PeriodFailure{std::nullopt, "файл выгрузки " + newest + " отсутствует в архиве"};
  // A stored file that no longer parses is reported as damaged, not as a database error.
  auto parsed = ParseDddFile(Bytes(bytes->data(), bytes->size()));
  if (auto* failure = std::get_if<DddError>(&parsed)) {
    return PeriodFailure{std::nullopt,
                         "файл выгрузки " + newest + " в архиве повреждён: " + failure->what};
  }
  auto days = store.Days(holder, from, to);
  if (auto* error = std::get_if<DatabaseError>(&days)) return PeriodFailure{*error, {}};
  const auto& period = std::get<std::vector<ArchivedDay>>(days);
  // A period with archived events but no activity days still fails here.
  if (period.empty()) {
    return PeriodFailure{std::nullopt,
                         "в архиве нет дней активности карты " + card + " за этот период"};
  }
  auto history = store.History(holder, from, to);
  if (auto* error = std::get_if<DatabaseError>(&history)) return PeriodFailure{*error, {}};
  CardDownload& base = std::get<DddContents>(parsed).download;
  // This is decided before base is moved into MergePeriod; only driver cards whose base carries a
  // second-generation application identification get MergeG2.
  const bool second = base.cardType == kCardDriver && base.FindG2(ef::Application_Identification);
  MergedPeriod merged = MergePeriod(std::move(base), period, std::get<ArchivedHistory>(history));
  if (second) {
    auto g2 = store.G2History(holder, from, to);
    if (auto* error = std::get_if<DatabaseError>(&g2)) return PeriodFailure{*error, {}};
    MergeG2(merged, std::get<ArchivedG2History>(g2));
  }
  return merged;
}

std::vector<Message> LeftOutMessages(const MergedPeriod& merged) {
  std::vector<Message> messages;
  if (merged.daysLeftOut > 0) {
    messages.push_back(
        Message{Format("Период сокращён: область активности карты вмещает дни с %s по %s; "
                       "%zu более ранних дней не показаны",
                       DateText(merged.firstDay).c_str(), DateText(merged.lastDay).c_str(),
                       merged.daysLeftOut),
                "Внимание", MessageIcon::Warning});
  }
  // Counts of zero are skipped, so counts of 3 events and 2 places give two comma-joined items.
  std::string records;
  for (const auto& [count, what] :
       {std::pair{merged.eventsLeftOut, "событий"},
        std::pair{merged.faultsLeftOut, "неисправностей"},
        std::pair{merged.vehiclesLeftOut, "записей о транспортных средствах"},
        std::pair{merged.placesLeftOut, "записей о местах"},
        std::pair{merged.conditionsLeftOut, "особых условий"}}) {
    if (count == 0) continue;
    records += (records.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  }
  if (!records.empty()) {
    messages.push_back(
        Message{"Файлы карты этого типа вмещают не все записи периода; более ранние "
                "не показаны: " +
                    records,
                "Внимание", MessageIcon::Warning});
  }
  // The second application's, by its own words.
  if (merged.g2DaysLeftOut > 0) {
    messages.push_back(Message{
        Format("Период сокращён во 2-м поколении: область активности карты вмещает дни с %s "
               "по %s; %zu более ранних дней не показаны",
               DateText(merged.g2FirstDay).c_str(), DateText(merged.g2LastDay).c_str(),
               merged.g2DaysLeftOut),
        "Внимание", MessageIcon::Warning});
  }
  // kG2Words[k] names the count at g2LeftOut[k], so the words follow that array's order of kinds.
  static const char* const kG2Words[kG2KindCount] = {
      "событий",
      "неисправностей",
      "записей о транспортных средствах",
      "записей о местах",
      "записей о местах после 3 ч вождения",
      "записей о бортовых устройствах",
      "особых условий",
      "пересечений границ",
      "операций погрузки и разгрузки",
      "записей о типе груза",
  };
  std::string g2Records;
  for (int k = 0; k < kG2KindCount; ++k) {
    const std::size_t count = merged.g2LeftOut[static_cast<std::size_t>(k)];
    if (count == 0) continue;
    g2Records += (g2Records.empty() ? "" : ", ") + std::to_string(count) + " " + kG2Words[k];
  }
  if (!g2Records.empty()) {
    messages.push_back(
        Message{"Файлы 2-го поколения карты вмещают не все записи периода; более "
                "ранние не показаны: " +
                    g2Records,
                "Внимание", MessageIcon::Warning});
  }
  return messages;
}

std::vector<Message> ShowMergedPeriod(const MergedPeriod& merged, const std::string& name,
                                      CardData& data, Screen& screen, CardDisplay& display) {
  // The merged download goes through the normal opening path. A default TrustRoots is passed,
  // since the merged card has no signature of its own.
  const std::string file = WriteDddFile(merged.download);
  auto opened =
      OpenCardDownloadBytes(Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()), name,
                            TrustRoots(), data, screen, display);
  // On failure, only the error is returned, without the left-out warnings.
  if (const Message* failure = std::get_if<Message>(&opened)) return {*failure};
  return LeftOutMessages(merged);
}

std::variant<StoredDownload, std::string> StoreDownload(const Location& location, Bytes file,
                                                        const Source& source,
                                                        const TrustRoots& roots, uint32_t now,
                                                        int periodDays) {
  const std::string notStored = "Выгрузка не сохранена в архив";
  auto opened = OpenArchive(location);
  // Every failure gets the same prefix, followed by OpenArchive's own message.
  if (auto* failure = std::get_if<std::string>(&opened)) return notStored + ": " + *failure;
  ArchiveStore& store = *std::get<std::unique_ptr<ArchiveStore>>(opened);
  auto result = store.Add(file, source, roots);
  if (auto* error = std::get_if<DatabaseError>(&result)) {
    return notStored + " " + ArchiveName(location) + ": " + error->what;
  }
  StoredDownload stored{std::get<AddOutcome>(result), std::nullopt};
  // A Duplicate counts as stored; only Refused becomes a failure string.
  if (stored.outcome.status == AddOutcome::Status::Refused) {
    return notStored + ": " + stored.outcome.message;
  }
  // The holder's newest download, which may be newer than this file.
  auto keys = store.HoldersOfCard(stored.outcome.card);
  auto holders = store.Holders();
  if (std::holds_alternative<DatabaseError>(keys) ||
      std::holds_alternative<DatabaseError>(holders)) {
    return stored;  // stored; only its due date is not known
  }
  const auto& named = std::get<std::vector<std::string>>(keys);
  // The due of each matching driver-card holder overwrites the last, so with several matches the
  // last in holder-key order wins.
  for (const HolderSummary& h : std::get<std::vector<HolderSummary>>(holders)) {
    if (h.cardType == kCardDriver && std::find(named.begin(), named.end(), h.key) != named.end()) {
      stored.due = DueOf(h.lastDownload, now, periodDays);
    }
  }
  return stored;
}

std::string StoredText(const StoredDownload& stored) {
  // A file the archive held already is kept with one more source: stored too.
  std::string text = "Выгрузка сохранена в архив";
  // With no due (a workshop card or a failed lookup), the text carries no date.
  if (stored.due) text += "; следующая — не позднее " + DateText(stored.due->day);
  return text;
}

}  // namespace velomir::archive
