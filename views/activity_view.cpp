#include <algorithm>

#include "model/encodings.h"
#include "views/activity_area.h"
#include "views/card_views.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

const char* const kActivityTexts[] = {"Отдых", "Готовность", "Работа", "Управление"};

void WriteChangeRow(Grid& grid, int row, uint16_t change) {
  const int minutes = change & 0x7FF;
  grid.SetCell(0, row, Format("%.2d:%.2d", minutes / 60, minutes % 60));
  grid.SetCell(1, row, kActivityTexts[change >> 11 & 3]);
  grid.SetCell(2, row, change & 0x4000 ? "2" : "1");
  grid.SetCell(3, row, change & 0x8000 ? "Соводитель" : "Водитель");
  grid.SetCell(4, row, change & 0x2000 ? "-" : "+");
}

// Changes of a record of `length` bytes; a length below the 12-byte head
// has none, and no record has more changes than the area can hold.
int ChangeCount(uint16_t length, uint16_t areaLength) {
  if (length < 12 || areaLength < 12) return 0;
  return std::min((length - 12) / 2, (areaLength - 12) / 2);
}

// The record shown for a text: the newest whose day text the text
// contains, else the oldest one reached.
uint16_t RecordForText(const ActivityArea& area, const std::vector<uint16_t>& positions,
                       const std::string& text) {
  for (const uint16_t position : positions) {
    if (text.find(DayText(ReadDailyHead(area, position).day)) != std::string::npos) {
      return position;
    }
  }
  return positions.back();
}

}  // namespace

int FillActivityDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid2;
  WriteHeaderRow(grid,
                 "Время_изменения, Вид_деятельности, Водитель/Экипаж, Слот_карты, "
                 "Наличие_карты");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox3;
  days.items.clear();
  const ActivityArea area(slots.activity, counts.activityStructureLength);
  long total = 0;
  for (const uint16_t position : area.WalkNewestFirst()) {
    const DailyRecordHead head = ReadDailyHead(area, position);
    if (head.day == 0) continue;
    days.items.push_back(DayText(head.day));
    total += head.distance;
  }
  screen.Edit11 = Format("%ld км", total);
  days.current = days.items.empty() ? -1 : 0;
  return static_cast<int>(days.items.size());
}

void ShowActivityDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text) {
  Grid& grid = screen.StringGrid2;
  grid.EmptyFrom(1);
  const ActivityArea area(slots.activity, counts.activityStructureLength);
  const std::vector<uint16_t> positions = area.WalkNewestFirst();
  if (positions.empty()) {  // no record lies inside the area
    screen.Edit10 = "0 км";
    grid.SetRowCount(2);
    return;
  }
  const uint16_t position = RecordForText(area, positions, text);
  const DailyRecordHead head = ReadDailyHead(area, position);
  screen.Edit10 = Format("%d км", head.distance);
  const int changes = ChangeCount(head.length, area.Length());
  uint32_t read = (position + 12u) % area.Length();
  for (int i = 0; i < changes; ++i) {
    WriteChangeRow(grid, i + 1, area.U16At(read));
    read = (read + 2) % area.Length();
  }
  grid.SetRowCount(changes + 2);
}

}  // namespace velomir
