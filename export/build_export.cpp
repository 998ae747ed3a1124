#include <string>
#include <unordered_map>
#include <vector>

#include "export/export_records.h"
#include "export/tsv_export.h"
#include "model/encodings.h"
#include "views/card_views.h"
#include "views/identification_rows.h"
#include "views/table.h"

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

// The records of every entry of a filter list from its last entry to its
// first, as the entry's view shows them; the header row goes out with the
// first entry walked only.
template <typename TableOfDay>
void WriteFilteredSection(ExportRecords& out, const std::vector<std::string>& entries,
                          const std::vector<std::string>& header, int columns,
                          TableOfDay tableOfDay) {
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (i + 1 == entries.size()) out.WriteHeader(header, columns);
    out.WriteTableRows(tableOfDay(entries[i]), columns);
  }
}

// The record that the day view shows for each day text: the newest of the
// text.
std::unordered_map<std::string, std::size_t> RecordOfDay(
    const std::vector<records::CardActivityDailyRecord>& records) {
  std::unordered_map<std::string, std::size_t> recordOfDay;
  for (std::size_t r = 0; r < records.size(); ++r) recordOfDay.emplace(DayText(records[r].day), r);
  return recordOfDay;
}

// Every day of the day list from the oldest to the newest, each with the
// header row and the changes of its day view.
void WriteActivity(ExportRecords& out, const std::vector<records::CardActivityDailyRecord>& records,
                   int columns, const SectionTitles& titles) {
  out.SetTitle(titles.activity);
  out.Append("Полный пробег = ");
  out.Append(CellText(TableCell::Distance(TotalDistance(records))));
  out.Append("\r");
  const std::unordered_map<std::string, std::size_t> recordOfDay = RecordOfDay(records);
  for (std::size_t i = records.size(); i-- > 0;) {
    if (records[i].day == 0) continue;  // in no list
    const std::string day = DayText(records[i].day);
    const records::CardActivityDailyRecord& shown = records[recordOfDay.at(day)];
    out.Append(day);
    out.Append(" Дневной пробег: ");
    out.Append(CellText(TableCell::Distance(shown.distance)));
    out.Append("\r");
    out.WriteHeader(ActivityHeader(), columns);  // every day repeats the header row
    // The rows of ActivityChangesTable, as WriteTableRows writes them.
    ForEachActivityChangeRow(shown, [&](const TableRow& row) { out.WriteTableRow(row, columns); });
    out.EndTableRows(columns);
  }
}

// The filtered views on the first entry of their lists, as a walk of every
// entry from the last to the first would leave them.
void ShowFirstEntries(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                      const std::vector<records::CardActivityDailyRecord>& records) {
  for (std::size_t r = 0; r < records.size(); ++r) {
    if (records[r].day == 0) continue;
    ShowActivityRecord(screen, records, RecordOfDay(records).at(DayText(records[r].day)));
    break;
  }
  if (const std::vector<std::string> days = VehicleDays(slots, counts); !days.empty()) {
    ShowVehiclesOfDay(screen, slots, counts, days.front());
  }
  if (const std::vector<std::string> days = PlaceDays(slots, counts); !days.empty()) {
    ShowPlacesOfDay(screen, slots, counts, days.front());
  }
  if (const std::vector<std::string> days = ConditionDays(slots); !days.empty()) {
    ShowConditionsOfDay(screen, slots, days.front());
  }
}

}  // namespace

// The sections are written from the tables of the views, as the workbook
// takes them; only the calibration record goes out as the screen shows it,
// since the user chooses it.
std::optional<std::string> BuildExport(Screen& screen, const CardData& data) {
  const std::optional<RecordSlots> found = RecordSlotsOf(data);
  if (!found) return std::nullopt;
  const RecordSlots& slots = *found;
  const CardCounts& counts = data.counts;
  const bool workshop = slots.cardType == kCardWorkshop;
  const SectionTitles& titles = workshop ? kWorkshopTitles : kDriverTitles;
  const std::vector<records::CardActivityDailyRecord> records = ActivityDaysOf(slots, counts);

  ExportRecords out;
  out.WriteLabelTable(DriverWorkshopIdentification(data, workshop).card,
                      screen.StringGrid8.ColCount());
  WriteActivity(out, records, screen.StringGrid2.ColCount(), titles);

  out.SetTitle("\rИспользование ТС:\r");
  WriteFilteredSection(
      out, VehicleDays(slots, counts), VehiclesHeader(), screen.StringGrid3.ColCount(),
      [&](const std::string& day) { return VehiclesOfDayTable(slots, counts, day); });
  out.SetTitle("\rМестность:\r");
  WriteFilteredSection(
      out, PlaceDays(slots, counts), PlacesHeader(), screen.StringGrid4.ColCount(),
      [&](const std::string& day) { return PlacesOfDayTable(slots, counts, day); });
  out.SetTitle(titles.conditions);
  WriteFilteredSection(out, ConditionDays(slots), ConditionsHeader(), screen.StringGrid5.ColCount(),
                       [&](const std::string& day) { return ConditionsOfDayTable(slots, day); });

  out.SetTitle("\rКонтроль:\r");
  out.WriteLabelTable(ControlActivityTable(data.snapshot), screen.StringGrid6.ColCount());
  if (workshop) {
    out.SetTitle("\r");
    out.WriteRows(screen.StringGrid9, 0);
  }
  ShowFirstEntries(screen, slots, counts, records);
  return out.FileBytes();
}

}  // namespace velomir
