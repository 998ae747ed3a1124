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

// Changes of a record of `length` bytes with `room` bytes before the next
// record; a length below the 12-byte head has none.
int ChangeCount(uint16_t length, uint32_t room) {
  if (length < 12 || room < 12) return 0;
  return static_cast<int>(std::min<uint32_t>((length - 12u) / 2, (room - 12u) / 2));
}

// The bytes from the record walked at `index` to the next newer one; for
// the newest, the rest of the area beside the older records. A record
// claiming more would read the newer records' bytes as its changes (and a
// card of overlapping records would show the whole area for every day).
uint32_t RecordRoom(const ActivityArea& area, const std::vector<uint16_t>& positions,
                    std::size_t index) {
  const uint32_t length = area.Length();
  auto distance = [&](std::size_t i) {
    return (positions[i - 1] + length - positions[i]) % length;
  };
  if (index > 0) return distance(index);
  uint32_t older = 0;
  for (std::size_t i = 1; i < positions.size(); ++i) older += distance(i);
  return length - std::min(length, older);
}

// The index of the record shown for a text: the newest whose day text the
// text contains, else the oldest one reached.
std::size_t RecordForText(const ActivityArea& area, const std::vector<uint16_t>& positions,
                          const std::string& text) {
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (text.find(DayText(ReadDailyHead(area, positions[i]).day)) != std::string::npos) {
      return i;
    }
  }
  return positions.size() - 1;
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
  const std::size_t index = RecordForText(area, positions, text);
  const uint16_t position = positions[index];
  const DailyRecordHead head = ReadDailyHead(area, position);
  screen.Edit10 = Format("%d км", head.distance);
  const int changes = ChangeCount(head.length, RecordRoom(area, positions, index));
  uint32_t read = (position + 12u) % area.Length();
  for (int i = 0; i < changes; ++i) {
    WriteChangeRow(grid, i + 1, area.U16At(read));
    read = (read + 2) % area.Length();
  }
  grid.SetRowCount(changes + 2);
}

}  // namespace velomir
