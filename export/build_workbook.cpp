#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/analysis.h"
#include "export/analysis_sheets.h"
#include "export/workbook.h"
#include "export/workbook_cells.h"
#include "model/encodings.h"
#include "views/card_views.h"
#include "views/g2_calibration_view.h"
#include "views/g2_view.h"
#include "views/identification_rows.h"
#include "views/record_detail.h"
#include "views/shown_card_title.h"

namespace velomir {

namespace {

using records::CardActivityDailyRecord;

// A row that writes nothing: only texts, each empty or blank.
bool IsBlank(const TableRow& row) {
  for (const TableCell& cell : row.cells) {
    const WrittenCell written = WrittenCellOf(cell);
    if (written.kind != WrittenKind::Text || !written.text.empty()) return false;
  }
  return true;
}

// The rows of a table that write something, each after the given leading
// cells.
void AddRows(Sheet& sheet, const Table& table, const std::vector<TableCell>& leading = {}) {
  for (const TableRow& row : table.rows) {
    if (IsBlank(row)) continue;
    TableRow cells{leading, row.section};
    cells.cells.insert(cells.cells.end(), row.cells.begin(), row.cells.end());
    sheet.rows.push_back(std::move(cells));
  }
}

Sheet LabelValueSheet(std::string name, std::initializer_list<const Table*> tables) {
  Sheet sheet{std::move(name), {"Параметр", "Значение"}, {}, true};
  for (const Table* table : tables) AddRows(sheet, *table);
  return sheet;
}

std::vector<std::string> Titles(std::initializer_list<std::string_view> before,
                                const std::vector<std::string>& header,
                                std::initializer_list<std::string_view> after = {}) {
  std::vector<std::string> titles(before.begin(), before.end());
  titles.insert(titles.end(), header.begin(), header.end());
  titles.insert(titles.end(), after.begin(), after.end());
  return titles;
}

Sheet EventsSheet(const RecordSlots& slots, const CardCounts& counts) {
  Sheet sheet{"События и ошибки", Titles({"Вид"}, EventsHeader()), {}, false};
  AddRows(sheet, EventsTable(slots, counts, kEventListEvents), {TableCell::Text("Событие")});
  AddRows(sheet, EventsTable(slots, counts, kEventListFaults), {TableCell::Text("Ошибка")});
  return sheet;
}

// Every day of the day list from the oldest to the newest, as the day view
// shows it (a day that two records name shows the newer): each change
// carries its day, its time on that day, and the distance of its day.
// The second generation's sheet adds the daily presence counter.
Sheet ActivitySheet(std::string name, const std::vector<CardActivityDailyRecord>& records,
                    bool presenceCounter = false) {
  Sheet sheet{std::move(name),
              presenceCounter
                  ? Titles({"День"}, ActivityHeader(), {"Пробег за день", "Счётчик присутствия"})
                  : Titles({"День"}, ActivityHeader(), {"Пробег за день"}),
              {},
              false};
  std::unordered_map<std::string, std::size_t> recordOfDay;
  for (std::size_t r = 0; r < records.size(); ++r) recordOfDay.emplace(DayText(records[r].day), r);
  for (std::size_t i = records.size(); i-- > 0;) {
    if (records[i].day == 0) continue;  // in no list
    const CardActivityDailyRecord& shown = records[recordOfDay.at(DayText(records[i].day))];
    Table table = ActivityChangesTable(shown);
    for (TableRow& row : table.rows) {
      row.cells.push_back(TableCell::Distance(shown.distance));
      if (presenceCounter) {
        row.cells.push_back(TableCell::Text(PresenceCounterText(shown.presenceCounter)));
      }
    }
    AddRows(sheet, table, {TableCell::Date(shown.day)});
  }
  return sheet;
}

// A filtered view's records of every day of its list, the oldest day first.
template <typename TableOfDay>
Sheet FilteredSheet(std::string name, const std::vector<std::string>& header,
                    const std::vector<std::string>& days, TableOfDay tableOfDay) {
  Sheet sheet{std::move(name), header, {}, false};
  for (std::size_t i = days.size(); i-- > 0;) AddRows(sheet, tableOfDay(days[i]));
  return sheet;
}

// A section title without its closing ":".
std::string SectionName(const TableRow& row) {
  std::string label = row.cells.empty() ? std::string() : std::string(row.cells[0].Chars());
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

// The labels of a record detail as column headers; a label that stands in
// more than one row is named with its section.
std::vector<std::string> DetailHeader(const Table& detail) {
  std::vector<std::string> labels;
  std::vector<std::string> sections;
  std::string section;
  for (std::size_t row = 1; row < detail.rows.size(); ++row) {
    const TableRow& at = detail.rows[row];
    if (at.section) section = SectionName(at);
    labels.push_back(at.cells.empty() ? std::string() : std::string(at.cells[0].Chars()));
    sections.push_back(at.section ? std::string() : section);
  }
  std::vector<std::string> header{"Дата"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (detail.rows[i + 1].section) continue;
    int uses = 0;
    for (const std::string& other : labels) uses += other == labels[i] ? 1 : 0;
    header.push_back(uses > 1 && !sections[i].empty() ? labels[i] + " (" + sections[i] + ")"
                                                      : labels[i]);
  }
  return header;
}

// A time of a record list's sheet, which shows its times to the minute.
TableCell ToTheMinute(TableCell cell) {
  if (cell.kind == CellKind::Time) cell.value -= cell.value % 60;
  return cell;
}

// One row per line of the record list, as a click on the line shows it:
// the time of its line, then the value of every detail row that is no
// section title, the times to the minute.
Sheet RecordListSheet(std::string name, const CardData& data) {
  Sheet sheet{std::move(name), DetailHeader(RecordDetailOf(data, 0).rows), {}, false};
  const std::size_t lines = RecordListTimes(data).size();
  for (std::size_t line = 0; line < lines; ++line) {
    const RecordDetail detail = RecordDetailOf(data, static_cast<int>(line));
    TableRow cells;
    cells.cells.push_back(detail.time == 0 ? TableCell{}
                                           : ToTheMinute(TableCell::Time(detail.time)));
    for (std::size_t row = 1; row < detail.rows.rows.size(); ++row) {
      const TableRow& at = detail.rows.rows[row];
      if (!at.section) {
        cells.cells.push_back(at.cells.size() > 1 ? ToTheMinute(at.cells[1]) : TableCell{});
      }
    }
    sheet.rows.push_back(std::move(cells));
  }
  return sheet;
}

// The records of DF Tachograph_G2 as the window's grids show them, newest
// first; nothing for a card without the application.
void AddG2Sheets(Workbook& book, const CardData& data) {
  const G2Tables g2 = G2TablesOf(data);
  if (!g2.present) return;
  const auto add = [&book](std::string name, const Table& table) {
    Sheet sheet{std::move(name), table.header, {}, false};
    AddRows(sheet, table);
    book.sheets.push_back(std::move(sheet));
  };
  add("Транспортные средства (VIN)", g2.vehicles);
  add("Бортовые устройства", g2.vehicleUnits);
  add("Координаты GNSS", g2.positions);
  if (const std::optional<Table> calibrations = G2CalibrationTable(data)) {
    add("Калибровка (2-е поколение)", *calibrations);
  }
  if (g2.version2) {
    add("Пересечения границ", g2.borderCrossings);
    add("Погрузка и разгрузка", g2.loadUnload);
    add("Тип груза", g2.loadTypes);
  }
  if (!g2.driverRecords) return;
  Sheet events{"События и ошибки (2-е пок.)", Titles({"Вид"}, EventsHeader()), {}, false};
  AddRows(events, g2.events, {TableCell::Text("Событие")});
  AddRows(events, g2.faults, {TableCell::Text("Ошибка")});
  book.sheets.push_back(std::move(events));
  book.sheets.push_back(ActivitySheet("Деятельность (2-е пок.)", g2.activityDays, true));
  add("Спец. состояния (2-е пок.)", g2.conditions);
  Sheet identification{"Идентификация (2-е пок.)", {"Параметр", "Значение"}, {}, true};
  AddRows(identification, g2.identification);
  const std::pair<const char*, const Table*> sections[] = {
      {"Водительское удостоверение:", &g2.licence},
      {"Текущий сеанс:", &g2.currentUsage},
      {"Выгрузка карты:", &g2.cardDownload}};
  for (const auto& [title, table] : sections) {
    identification.rows.push_back({{TableCell::Text(title), TableCell{}}, true});
    AddRows(identification, *table);
  }
  book.sheets.push_back(std::move(identification));
  book.sheets.push_back(LabelValueSheet("Контроль (2-е пок.)", {&g2.control}));
}

void AddIdentification(Workbook& book, const CardData& data) {
  const IdentificationTables tables = IdentificationTablesOf(data);
  book.sheets.push_back(LabelValueSheet("Идентификация", {&tables.card, &tables.chip}));
}

Workbook DriverOrWorkshop(const Screen& screen, const CardData& data, const RecordSlots& slots) {
  const CardCounts& counts = data.counts;
  const bool workshop = slots.cardType == kCardWorkshop;
  const std::vector<CardActivityDailyRecord> days = ActivityDaysOf(slots, counts);
  Workbook book;
  AddIdentification(book, data);
  book.sheets.back().rows.push_back(
      {{TableCell::Text("Полный пробег"), TableCell::Distance(TotalDistance(days))}});
  book.sheets.push_back(EventsSheet(slots, counts));
  book.sheets.push_back(ActivitySheet(workshop ? "Деятельность водителя" : "Деятельность", days));
  // The analysis as the window's tab and the screen JSON have it; a
  // workshop card's sheets only when it holds some activity.
  analysis::AnalysisSettings reading;
  reading.noCardAsUnknown = screen.noCardAsUnknown;
  if (const std::optional<analysis::CardAnalysis> found = analysis::AnalyseCard(data, reading);
      found && (!workshop || !found->days.empty())) {
    for (Sheet& sheet : AnalysisSheets(*found, reading)) book.sheets.push_back(std::move(sheet));
  }
  book.sheets.push_back(FilteredSheet(
      "Использование ТС", VehiclesHeader(), VehicleDays(slots, counts),
      [&](const std::string& day) { return VehiclesOfDayTable(slots, counts, day); }));
  book.sheets.push_back(
      FilteredSheet("Местность", PlacesHeader(), PlaceDays(slots, counts),
                    [&](const std::string& day) { return PlacesOfDayTable(slots, counts, day); }));
  book.sheets.push_back(
      FilteredSheet("Специальные состояния", ConditionsHeader(), ConditionDays(slots),
                    [&](const std::string& day) { return ConditionsOfDayTable(slots, day); }));
  const Table control = ControlActivityTable(data.snapshot);
  book.sheets.push_back(LabelValueSheet("Контроль", {&control}));
  if (workshop) book.sheets.push_back(RecordListSheet("Калибровка", data));
  AddG2Sheets(book, data);
  return book;
}

}  // namespace

std::optional<Workbook> BuildWorkbook(const Screen& shown, const CardData& data) {
  if (const std::optional<RecordSlots> slots = RecordSlotsOf(data)) {
    Workbook book = DriverOrWorkshop(shown, data, *slots);
    book.title = ShownCardTitle(shown);
    return book;
  }
  if (data.counts.cardType != kCardControl && data.counts.cardType != kCardCompany) {
    return std::nullopt;
  }
  Workbook book;
  book.title = ShownCardTitle(shown);
  AddIdentification(book, data);
  book.sheets.push_back(RecordListSheet("Инспектирование", data));
  return book;
}

}  // namespace velomir
