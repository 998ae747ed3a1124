#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"
#include "views/record_tables.h"
#include "views/day_list.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

constexpr std::size_t kHeadSize = 1;
constexpr std::size_t kRecordSize = 10;

std::size_t RecordAt(int index) { return kHeadSize + kRecordSize * index; }

int PlaceRecords(const RecordSlots& slots, const CardCounts& counts) {
  return RecordsInSlot(counts.noOfCardPlaceRecords, slots.places.size(), kHeadSize,
                       kRecordSize);
}

void WritePlaceRow(Grid& grid, int row, Bytes file, std::size_t at) {
  grid.SetCell(0, row, TimeTextMinutes(U32BE(file, at)));
  grid.SetCell(1, row, EntryTypeText(U8(file, at + 4)));
  grid.SetCell(2, row, NationAbbreviation(U8(file, at + 5)));
  grid.SetCell(3, row, Format("0x%.2x", U8(file, at + 6)));
  grid.SetCell(4, row, Format("%u км", U24BE(file, at + 7)));
}

}  // namespace

int FillPlaceDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid4;
  WriteHeaderRow(grid, "Дата, Тип_периода_работы, Страна, Регион, Одометр");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox6;
  days.items.clear();
  const Bytes file = slots.places;
  const int records = PlaceRecords(slots, counts);
  for (const int index : NewestFirstIndexes(U8(file, 0), records)) {
    const uint32_t time = U32BE(file, RecordAt(index));
    if (time != 0) AddDistinctDay(days, DayText(time));
  }
  return SelectFirstDay(days);
}

void ShowPlacesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text) {
  Grid& grid = screen.StringGrid4;
  grid.EmptyFrom(1);
  const Bytes file = slots.places;
  const int records = PlaceRecords(slots, counts);
  int row = 1;
  for (int index = 0; index < records; ++index) {
    const uint32_t time = U32BE(file, RecordAt(index));
    if (time == 0 || DayText(time) != text) continue;
    WritePlaceRow(grid, row++, file, RecordAt(index));
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
