#include <string>
#include <unordered_map>
#include <vector>

#include "export/export_records.h"
#include "export/tsv_export.h"
#include "model/encodings.h"
#include "views/card_views.h"

namespace velomir {

namespace {

// The texts that differ between a driver and a workshop card.
struct SectionTitles {
  const char* activity;
  const char* conditions;
};

constexpr SectionTitles kDriverTitles{"\r\rДеятельность:\t", "\rСпец-состояния:\r"};
constexpr SectionTitles kWorkshopTitles{"\r\rДеятельность водителя:\t",
                                        "\rСпециалььные состояния:\r"};

// Walks the filter list from its last entry to its first, rebuilding the
// grid for each; the header row goes out with the first entry walked only.
template <typename ShowEntry>
void WriteFilteredSection(ExportRecords& out, const ComboBox& filter, const Grid& grid,
                          ShowEntry showEntry) {
  // A copy, so that the walk does not depend on what the view does to the box.
  const std::vector<std::string> entries = filter.items;
  for (std::size_t i = entries.size(); i-- > 0;) {
    showEntry(entries[i]);
    out.WriteRows(grid, i + 1 == entries.size() ? 0 : 1);
  }
}

void WriteActivity(ExportRecords& out, Screen& screen, const RecordSlots& slots,
                   const CardCounts& counts, const SectionTitles& titles) {
  out.SetTitle(titles.activity);
  out.Append("Полный пробег = ");
  out.Append(screen.Edit11);
  out.Append("\r");
  // One walk of the activity area for the whole export; each day is then
  // looked up by its text, the newest record of a text first, as the day
  // view finds it.
  const std::vector<records::CardActivityDailyRecord> records = ActivityDaysOf(slots, counts);
  std::unordered_map<std::string, std::size_t> recordOfDay;
  for (std::size_t r = 0; r < records.size(); ++r) recordOfDay.emplace(DayText(records[r].day), r);
  const std::vector<std::string> days = screen.ComboBox3.items;
  for (std::size_t i = days.size(); i-- > 0;) {
    const auto found = recordOfDay.find(days[i]);
    ShowActivityRecord(
        screen, records,
        found != recordOfDay.end() ? found->second : ActivityRecordForText(records, days[i]));
    out.Append(days[i]);
    out.Append(" Дневной пробег: ");
    out.Append(screen.Edit10);
    out.Append("\r");
    out.WriteRows(screen.StringGrid2, 0);  // every day repeats the header row
  }
}

}  // namespace

std::optional<std::string> BuildExport(Screen& screen, const CardData& data) {
  const std::optional<RecordSlots> found = RecordSlotsOf(data);
  if (!found) return std::nullopt;
  const RecordSlots& slots = *found;
  const CardCounts& counts = data.counts;
  const bool workshop = slots.cardType == kCardWorkshop;
  const SectionTitles& titles = workshop ? kWorkshopTitles : kDriverTitles;

  ExportRecords out;
  out.WriteRows(screen.StringGrid8, 0);
  WriteActivity(out, screen, slots, counts, titles);

  out.SetTitle("\rИспользование ТС:\r");
  WriteFilteredSection(out, screen.ComboBox5, screen.StringGrid3, [&](const std::string& day) {
    ShowVehiclesOfDay(screen, slots, counts, day);
  });
  out.SetTitle("\rМестность:\r");
  WriteFilteredSection(out, screen.ComboBox6, screen.StringGrid4, [&](const std::string& day) {
    ShowPlacesOfDay(screen, slots, counts, day);
  });
  out.SetTitle(titles.conditions);
  WriteFilteredSection(out, screen.ComboBox4, screen.StringGrid5,
                       [&](const std::string& day) { ShowConditionsOfDay(screen, slots, day); });

  out.SetTitle("\rКонтроль:\r");
  out.WriteRows(screen.StringGrid6, 0);
  if (workshop) {
    out.SetTitle("\r");
    out.WriteRows(screen.StringGrid9, 0);
  }
  return out.FileBytes();
}

}  // namespace velomir
