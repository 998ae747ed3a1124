#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"
#include "views/record_tables.h"
#include "views/day_list.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

constexpr std::size_t kHeadSize = 2;
constexpr std::size_t kRecordSize = 31;

std::size_t RecordAt(int index) { return kHeadSize + kRecordSize * index; }

int VehicleRecords(const RecordSlots& slots, const CardCounts& counts) {
  return RecordsInSlot(counts.noOfCardVehicleRecords, slots.vehicles.size(), kHeadSize,
                       kRecordSize);
}

void WriteVehicleRow(Grid& grid, int row, Bytes file, std::size_t at) {
  const uint32_t lastUse = U32BE(file, at + 10);
  grid.SetCell(0, row, TimeTextMinutes(U32BE(file, at + 6)));
  grid.SetCell(1, row, lastUse == 0 ? std::string() : TimeTextMinutes(lastUse));
  grid.SetCell(2, row, Format("%u км", U24BE(file, at)));
  grid.SetCell(3, row, Format("%u км", U24BE(file, at + 3)));
  grid.SetCell(4, row, FixedText(file, at + 16, 13));
  grid.SetCell(5, row, NationAbbreviation(U8(file, at + 14)));
}

}  // namespace

int FillVehicleDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts) {
  Grid& grid = screen.StringGrid3;
  WriteHeaderRow(grid,
                 "Начало_использования, Окончание_использования, Начальный_пробег, "
                 "Конечный_пробег, Номер_ТС, Страна");
  grid.EmptyFrom(1);
  ComboBox& days = screen.ComboBox5;
  days.items.clear();
  const Bytes file = slots.vehicles;
  const int records = VehicleRecords(slots, counts);
  for (const int index : NewestFirstIndexes(U16BE(file, 0), records)) {
    const uint32_t firstUse = U32BE(file, RecordAt(index) + 6);
    if (firstUse != 0) AddDistinctDay(days, DayText(firstUse));
  }
  return SelectFirstDay(days);
}

void ShowVehiclesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                       const std::string& text) {
  Grid& grid = screen.StringGrid3;
  grid.EmptyFrom(1);
  const Bytes file = slots.vehicles;
  const int records = VehicleRecords(slots, counts);
  int row = 1;
  for (int index = 0; index < records; ++index) {
    const uint32_t firstUse = U32BE(file, RecordAt(index) + 6);
    if (firstUse == 0 || DayText(firstUse) != text) continue;
    WriteVehicleRow(grid, row++, file, RecordAt(index));
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
