#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "export/analysis_sheets.h"
#include "export/workbook.h"
#include "export/workbook_cells.h"
#include "views/card_views.h"
#include "views/shown_card_title.h"

namespace velomir {

namespace {

using Row = std::vector<std::string>;

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

Row GridRow(const Grid& grid, int row) {
  Row cells;
  for (int col = 0; col < grid.ColCount(); ++col) {
    cells.push_back(WithSeconds(Trimmed(grid.Cell(col, row)), grid.Seconds(col, row)));
  }
  return cells;
}

bool IsEmpty(const Row& row) {
  for (const std::string& cell : row) {
    if (!cell.empty()) return false;
  }
  return true;
}

// The column headers of a record grid are its row 0, written with "_" for
// the blanks between words.
Row HeaderOf(const Grid& grid) {
  Row header = GridRow(grid, 0);
  for (std::string& text : header) {
    for (char& c : text) {
      if (c == '_') c = ' ';
    }
  }
  return header;
}

// Rows 1 and up of a record grid, the empty ones left out, each after the
// given leading cells.
void AddRecordRows(Sheet& sheet, const Grid& grid, const Row& leading = {}) {
  for (int row = 1; row < grid.RowCount(); ++row) {
    Row cells = GridRow(grid, row);
    if (IsEmpty(cells)) continue;
    cells.insert(cells.begin(), leading.begin(), leading.end());
    sheet.rows.push_back(std::move(cells));
  }
}

Sheet LabelValueSheet(std::string name, std::initializer_list<const Grid*> grids) {
  Sheet sheet{std::move(name), {"Параметр", "Значение"}, {}, true, {}};
  for (const Grid* grid : grids) {
    for (int row = 0; row < grid->RowCount(); ++row) {
      Row cells = GridRow(*grid, row);
      if (!IsEmpty(cells)) sheet.rows.push_back(std::move(cells));
    }
  }
  return sheet;
}

Sheet IdentificationSheet(const Screen& screen) {
  return LabelValueSheet("Идентификация", {&screen.StringGrid8, &screen.StringGrid7});
}

Sheet EventsSheet(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Sheet sheet{"События и ошибки", HeaderOf(screen.StringGrid1), {}, false, {}};
  sheet.header.insert(sheet.header.begin(), "Вид");
  ShowEventsAndFaults(screen, slots, counts, kEventListEvents);
  AddRecordRows(sheet, screen.StringGrid1, {"Событие"});
  ShowEventsAndFaults(screen, slots, counts, kEventListFaults);
  AddRecordRows(sheet, screen.StringGrid1, {"Ошибка"});
  return sheet;
}

// The activity grid's driver/crew column holds "1" for a driver alone and
// "2" for a crew; the sheet names them as words.
constexpr std::string_view kCrewTitle = "Водитель/Экипаж";

std::string CrewText(const std::string& code) {
  if (code == "1") return "Водитель";
  if (code == "2") return "Экипаж";
  return code;
}

// Every day from the oldest to the newest; each change carries its day,
// its moment as a time text, its driver or crew in words and the distance
// of its day.
Sheet ActivitySheet(std::string name, Screen& screen, const RecordSlots& slots,
                    const CardCounts& counts) {
  Sheet sheet{std::move(name), HeaderOf(screen.StringGrid2), {}, false, {}};
  sheet.header.insert(sheet.header.begin(), "День");
  sheet.header.push_back("Пробег за день");
  const std::size_t crew = static_cast<std::size_t>(
      std::find(sheet.header.begin(), sheet.header.end(), kCrewTitle) - sheet.header.begin());
  const std::vector<std::string> days = screen.ComboBox3.items;
  for (std::size_t i = days.size(); i-- > 0;) {
    ShowActivityDay(screen, slots, counts, days[i]);
    const Grid& grid = screen.StringGrid2;
    for (int row = 1; row < grid.RowCount(); ++row) {
      Row cells = GridRow(grid, row);
      if (IsEmpty(cells)) continue;
      cells[0] = days[i] + "    " + cells[0] + " GMT";
      cells.insert(cells.begin(), days[i]);
      if (crew < cells.size()) cells[crew] = CrewText(cells[crew]);
      cells.push_back(Trimmed(screen.Edit10));
      sheet.rows.push_back(std::move(cells));
    }
  }
  return sheet;
}

// A filtered view walked from the oldest entry of its list to the newest.
template <typename ShowEntry>
Sheet FilteredSheet(std::string name, const ComboBox& filter, const Grid& grid,
                    ShowEntry showEntry) {
  const std::vector<std::string> entries = filter.items;
  Sheet sheet{std::move(name), HeaderOf(grid), {}, false, {}};
  for (std::size_t i = entries.size(); i-- > 0;) {
    showEntry(entries[i]);
    AddRecordRows(sheet, grid);
  }
  return sheet;
}

// The labels of a record detail as column headers; a label that stands in
// more than one section is named with its section.
Row DetailHeader(const Grid& detail) {
  Row labels;
  std::vector<std::string> sections;
  std::string section;
  for (int row = 1; row < detail.RowCount(); ++row) {
    const std::string label = Trimmed(detail.Cell(0, row));
    const std::string value = Trimmed(detail.Cell(1, row));
    if (!label.empty() && label.back() == ':' && value.empty()) {
      section = label.substr(0, label.size() - 1);
    }
    labels.push_back(label);
    sections.push_back(section);
  }
  Row header{"Дата"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    int uses = 0;
    for (const std::string& other : labels) uses += other == labels[i] ? 1 : 0;
    header.push_back(uses > 1 && !sections[i].empty() ? labels[i] + " (" + sections[i] + ")"
                                                      : labels[i]);
  }
  return header;
}

// "Калибровка от  <time text> ": the time text after "от".
std::string TitleTime(std::string_view title) {
  static constexpr std::string_view kFrom = " от ";
  const std::string text = Trimmed(title);
  const std::size_t from = text.find(kFrom);
  return from == std::string::npos ? text : Trimmed(text.substr(from + kFrom.size()));
}

// One row per entry of the record list, as a click on the entry shows it:
// the time of its title, then one column per detail row that is no
// section title.
Sheet RecordListSheet(std::string name, Screen& screen, const CardData& data) {
  int entries = 0;
  while (entries < screen.StringGrid10.RowCount() &&
         !screen.StringGrid10.Cell(0, entries).empty()) {
    ++entries;
  }
  StringGrid10MouseUp(screen, data, 0, 0);
  const Grid& detail = screen.StringGrid9;
  Sheet sheet{std::move(name), DetailHeader(detail), {}, false, {}};
  std::vector<int> columns;  // detail rows that are no section title
  for (int row = 1; row < detail.RowCount(); ++row) {
    const std::string label = Trimmed(detail.Cell(0, row));
    if (label.empty() || label.back() != ':') columns.push_back(row);
  }
  Row header{sheet.header[0]};
  for (int row : columns) header.push_back(sheet.header[row]);
  sheet.header = header;
  for (int entry = 0; entry < entries; ++entry) {
    StringGrid10MouseUp(screen, data, 0, entry);
    Row cells{TitleTime(detail.Cell(0, 0))};
    for (int row : columns) cells.push_back(Trimmed(detail.Cell(1, row)));
    sheet.rows.push_back(std::move(cells));
  }
  return sheet;
}

// The columns of the header that hold texts only, by their titles.
std::vector<std::size_t> TextColumns(const Row& header, std::initializer_list<const char*> titles) {
  std::vector<std::size_t> columns;
  for (std::size_t col = 0; col < header.size(); ++col) {
    for (const char* title : titles) {
      if (header[col] == title) columns.push_back(col);
    }
  }
  return columns;
}

// The records of DF Tachograph_G2 in the grids the window shows them in,
// newest first; nothing for a card without the application.
void AddG2Sheets(Workbook& book, const G2Screen& g2) {
  if (!g2.present) return;
  const auto add = [&book](std::string name, const Grid& grid) {
    Sheet sheet{std::move(name), HeaderOf(grid), {}, false, {}, {}};
    sheet.textColumns = TextColumns(sheet.header, {"Номер ТС", "VIN", "Счётчик блоков",
                                                   "Изготовитель БУ", "Версия ПО"});
    AddRecordRows(sheet, grid);
    book.sheets.push_back(std::move(sheet));
  };
  add("Транспортные средства (VIN)", g2.Vehicles);
  add("Бортовые устройства", g2.VehicleUnits);
  add("Координаты GNSS", g2.Positions);
  if (!g2.version2) return;
  add("Пересечения границ", g2.BorderCrossings);
  add("Погрузка и разгрузка", g2.LoadUnload);
  add("Тип груза", g2.LoadTypes);
}

Workbook DriverOrWorkshop(Screen& screen, const CardData& data, const RecordSlots& slots) {
  const CardCounts& counts = data.counts;
  const bool workshop = slots.cardType == kCardWorkshop;
  Workbook book;
  book.sheets.push_back(IdentificationSheet(screen));
  book.sheets.back().rows.push_back({"Полный пробег", Trimmed(screen.Edit11)});
  book.sheets.push_back(EventsSheet(screen, slots, counts));
  book.sheets.push_back(
      ActivitySheet(workshop ? "Деятельность водителя" : "Деятельность", screen, slots, counts));
  // The analysis as the window's tab and the screen JSON have it; a
  // workshop card's sheets only when it holds some activity.
  analysis::AnalysisSettings reading;
  reading.noCardAsUnknown = screen.noCardAsUnknown;
  if (const std::optional<analysis::CardAnalysis> found = analysis::AnalyseCard(data, reading);
      found && (!workshop || !found->days.empty())) {
    for (Sheet& sheet : AnalysisSheets(*found, reading)) book.sheets.push_back(std::move(sheet));
  }
  book.sheets.push_back(FilteredSheet("Использование ТС", screen.ComboBox5, screen.StringGrid3,
                                      [&](const std::string& day) {
                                        ShowVehiclesOfDay(screen, slots, counts, day);
                                      }));
  book.sheets.push_back(FilteredSheet("Местность", screen.ComboBox6, screen.StringGrid4,
                                      [&](const std::string& day) {
                                        ShowPlacesOfDay(screen, slots, counts, day);
                                      }));
  book.sheets.push_back(FilteredSheet("Специальные состояния", screen.ComboBox4,
                                      screen.StringGrid5, [&](const std::string& day) {
                                        ShowConditionsOfDay(screen, slots, day);
                                      }));
  book.sheets.push_back(LabelValueSheet("Контроль", {&screen.StringGrid6}));
  if (workshop) book.sheets.push_back(RecordListSheet("Калибровка", screen, data));
  AddG2Sheets(book, screen.g2);
  return book;
}

}  // namespace

std::optional<Workbook> BuildWorkbook(const Screen& shown, const CardData& data) {
  Screen screen = shown;
  if (const std::optional<RecordSlots> slots = RecordSlotsOf(data)) {
    Workbook book = DriverOrWorkshop(screen, data, *slots);
    book.title = ShownCardTitle(shown);
    return book;
  }
  if (data.counts.cardType != kCardControl && data.counts.cardType != kCardCompany) {
    return std::nullopt;
  }
  Workbook book;
  book.title = ShownCardTitle(shown);
  book.sheets.push_back(IdentificationSheet(screen));
  book.sheets.push_back(RecordListSheet("Инспектирование", screen, data));
  return book;
}

}  // namespace velomir
