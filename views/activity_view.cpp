#include "model/encodings.h"
#include "records/activity_area.h"
#include "views/card_views.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

using records::ActivityChangeInfo;
using records::CardActivityDailyRecord;

const char* const kActivityTexts[] = {"Отдых", "Готовность", "Работа", "Управление"};

// "HH:MM" of the minute of the change, as "%.2d:%.2d" gives it: a change
// holds at most 2047 minutes, so the hours have two digits. The day list of
// a full card writes this text thousands of times.
std::string ChangeTime(int minute) {
  const int hours = minute / 60;
  const int minutes = minute % 60;
  return {static_cast<char>('0' + hours / 10), static_cast<char>('0' + hours % 10), ':',
          static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10)};
}

void WriteChangeRow(Grid& grid, int row, const ActivityChangeInfo& change) {
  grid.SetCell(0, row, ChangeTime(change.minute));
  grid.SetCell(1, row, kActivityTexts[static_cast<int>(change.activity)]);
  grid.SetCell(2, row, change.crew ? "2" : "1");
  grid.SetCell(3, row, change.coDriverSlot ? "Соводитель" : "Водитель");
  grid.SetCell(4, row, change.cardNotInserted ? "-" : "+");
}

}  // namespace

std::vector<CardActivityDailyRecord> ActivityDaysOf(const RecordSlots& slots,
                                                    const CardCounts& counts) {
  return records::ReadActivityDays(slots.activity, counts.activityStructureLength);
}

std::size_t ActivityRecordForText(const std::vector<CardActivityDailyRecord>& days,
                                  const std::string& text) {
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (text.find(DayText(days[i].day)) != std::string::npos) return i;
  }
  return days.empty() ? 0 : days.size() - 1;
}

int FillActivityDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid2;
  WriteHeaderRow(grid,
                 "Время_изменения, Вид_деятельности, Водитель/Экипаж, Слот_карты, "
                 "Наличие_карты");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox3;
  days.items.clear();
  long total = 0;
  // The list needs the heads only.
  const records::ActivityArea area(slots.activity, counts.activityStructureLength);
  for (const uint16_t position : area.WalkNewestFirst()) {
    const CardActivityDailyRecord record = records::ReadDailyHead(area, position);
    if (record.day == 0) continue;
    days.items.push_back(DayText(record.day));
    total += record.distance;
  }
  screen.Edit11 = Format("%ld км", total);
  days.current = days.items.empty() ? -1 : 0;
  return static_cast<int>(days.items.size());
}

void ShowActivityRecord(Screen& screen, const std::vector<CardActivityDailyRecord>& days,
                        std::size_t index) {
  Grid& grid = screen.StringGrid2;
  grid.EmptyFrom(1);
  if (index >= days.size()) {  // no record lies inside the area
    screen.Edit10 = "0 км";
    grid.SetRowCount(2);
    return;
  }
  const CardActivityDailyRecord& record = days[index];
  screen.Edit10 = Format("%d км", record.distance);
  const int changes = static_cast<int>(record.changes.size());
  // The rows are made once, at their number, before they are written.
  grid.SetRowCount(changes + 2);
  for (int i = 0; i < changes; ++i) WriteChangeRow(grid, i + 1, record.changes[i]);
}

// One day: the heads are walked to find it, and only its changes are read.
void ShowActivityDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text) {
  const records::ActivityArea area(slots.activity, counts.activityStructureLength);
  const std::vector<uint16_t> positions = area.WalkNewestFirst();
  std::vector<CardActivityDailyRecord> heads;
  heads.reserve(positions.size());
  for (const uint16_t position : positions) heads.push_back(records::ReadDailyHead(area, position));
  const std::size_t index = ActivityRecordForText(heads, text);
  std::vector<CardActivityDailyRecord> day;
  if (index < positions.size()) day.push_back(records::ReadDailyRecord(area, positions, index));
  ShowActivityRecord(screen, day, 0);
}

}  // namespace velomir
