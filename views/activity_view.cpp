/*
 * Turns a card's daily activity records into the day list, the distance fields and the change rows
 * of StringGrid2. The template ChangeCells builds a change's five cells and hands them to a
 * callback, so the table, the reused row and the direct grid write all get the same cells in the
 * order of ActivityHeader. FillActivityDays reads only the heads of the activity area to list its
 * days newest first. Choosing a day walks the heads again, picks one by its text, and reads only
 * that record in full before ShowActivityRecord writes it.
 */
#include "model/encodings.h"
#include "records/activity_area.h"
#include "views/card_views.h"

namespace velomir {

namespace {

using records::ActivityChangeInfo;
using records::CardActivityDailyRecord;

// The change's activity value picks the text at its position, so value 0 gives the first text and
// 3 the last.
constexpr FixedWords kActivityTexts[] = {"Отдых", "Готовность", "Работа", "Управление"};

// The cells of a change's row, handed to `out`: the day list's table and
// its grid take the same cells.
template <typename Out>
void ChangeCells(uint32_t day, const ActivityChangeInfo& change, Out out) {
  // The time cell takes the record's day together with the change's minute; coDriverSlot picks the
  // slot text, and the presence cell shows "-" when the card was not inserted and "+" otherwise.
  out(TableCell::ChangeTime(day, change.minute),
      TableCell::Fixed(kActivityTexts[static_cast<int>(change.activity)]),
      TableCell::Crew(change.crew),
      change.coDriverSlot ? TableCell::Fixed("Соводитель") : TableCell::Fixed("Водитель"),
      change.cardNotInserted ? TableCell::Fixed("-") : TableCell::Fixed("+"));
}

}  // namespace

const std::vector<std::string>& ActivityHeader() {
  static const std::vector<std::string> header = {"Время изменения", "Вид деятельности",
                                                  "Водитель/Экипаж", "Слот карты", "Наличие карты"};
  return header;
}

int64_t TotalDistance(const std::vector<CardActivityDailyRecord>& days) {
  int64_t total = 0;
  for (const CardActivityDailyRecord& day : days) {
    // Records with day 0 add nothing; for example, days 0, d1 and d2 with distances 5, 10 and 20
    // give 30.
    if (day.day != 0) total += day.distance;
  }
  return total;
}

Table ActivityChangesTable(const CardActivityDailyRecord& record) {
  Table table{ActivityHeader(), {}};
  table.rows.resize(record.changes.size());
  for (std::size_t i = 0; i < record.changes.size(); ++i) {
    ChangeCells(record.day, record.changes[i],
                [&row = table.rows[i]](auto... cells) { SetCells(row, std::move(cells)...); });
  }
  return table;
}

void ForEachActivityChangeRow(const CardActivityDailyRecord& record,
                              const std::function<void(const TableRow&)>& take) {
  // The same row object is passed to take for every change and is filled again for the next one,
  // so a caller that keeps rows must copy them.
  TableRow row;
  for (const ActivityChangeInfo& change : record.changes) {
    ChangeCells(record.day, change, [&row](auto... cells) { SetCells(row, std::move(cells)...); });
    take(row);
  }
}

void WriteActivityChanges(Grid& grid, const CardActivityDailyRecord& record) {
  const int changes = static_cast<int>(record.changes.size());
  // Row 0 holds the header, so 3 changes go to rows 1, 2 and 3.
  StartTableRows(grid, 1, changes);
  for (int i = 0; i < changes; ++i) {
    ChangeCells(record.day, record.changes[i],
                [&grid, i](const auto&... cells) { WriteCells(grid, i + 1, cells...); });
  }
}

std::vector<CardActivityDailyRecord> ActivityDaysOf(const RecordSlots& slots,
                                                    const CardCounts& counts) {
  return records::ReadActivityDays(slots.activity, counts.activityStructureLength);
}

std::size_t ActivityRecordForText(const std::vector<CardActivityDailyRecord>& days,
                                  const std::string& text) {
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (text.find(DayText(days[i].day)) != std::string::npos) return i;
  }
  // When no day's text is found in `text`, the last index is chosen, which is the oldest day of a
  // newest-first walk; an empty list gives 0, and ShowActivityRecord treats that as past the end.
  return days.empty() ? 0 : days.size() - 1;
}

int FillActivityDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid2;
  WriteHeaderRow(grid, ActivityHeader());
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox3;
  days.items.clear();
  // The list needs the heads only.
  const records::ActivityArea area(slots.activity, counts.activityStructureLength);
  std::vector<CardActivityDailyRecord> heads;
  for (const uint16_t position : area.WalkNewestFirst()) {
    heads.push_back(records::ReadDailyHead(area, position));
    // Every head is kept for the total, but only heads with a day get a list item.
    if (heads.back().day != 0) days.items.push_back(DayText(heads.back().day));
  }
  screen.Edit11 = CellText(TableCell::Distance(TotalDistance(heads)));
  // Item 0 is the newest day; -1 marks an empty list.
  days.current = days.items.empty() ? -1 : 0;
  return static_cast<int>(days.items.size());
}

void ShowActivityRecord(Screen& screen, const std::vector<CardActivityDailyRecord>& days,
                        std::size_t index) {
  if (index >= days.size()) {  // no record lies inside the area
    screen.Edit10 = CellText(TableCell::Distance(0));
    WriteTableRows(screen.StringGrid2, Table{}, 1);
    return;
  }
  // A day holds hundreds of changes, and the export shows every day.
  const CardActivityDailyRecord& record = days[index];
  screen.Edit10 = CellText(TableCell::Distance(record.distance));
  WriteActivityChanges(screen.StringGrid2, record);
}

// One day: the heads are walked to find it, and only its changes are read.
void ShowActivityDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text) {
  const records::ActivityArea area(slots.activity, counts.activityStructureLength);
  const std::vector<uint16_t> positions = area.WalkNewestFirst();
  std::vector<CardActivityDailyRecord> heads;
  heads.reserve(positions.size());
  for (const uint16_t position : positions) heads.push_back(records::ReadDailyHead(area, position));
  // With heads for three days and a text naming none of them, index is 2 and the oldest record is
  // read; with no heads, index is 0, day stays empty and ShowActivityRecord clears the view.
  const std::size_t index = ActivityRecordForText(heads, text);
  std::vector<CardActivityDailyRecord> day;
  if (index < positions.size()) day.push_back(records::ReadDailyRecord(area, positions, index));
  ShowActivityRecord(screen, day, 0);
}

}  // namespace velomir
