#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

const char* PlusMinus(uint8_t controlType, int bit) {
  return controlType >> bit & 1 ? "+" : "-";
}

std::string PeriodBound(uint32_t timeReal) {
  return timeReal == 0 ? "не выбиралась" : TimeTextMinutes(timeReal);
}

}  // namespace

void ShowControlActivity(Screen& screen, const CardSnapshot& snapshot) {
  Grid& grid = screen.StringGrid6;
  grid.EmptyFrom(0);
  const Bytes file = View(snapshot.shared.EF_Control_Activity_Data);
  const uint32_t time = U32BE(file, 1);
  if (time == 0) {
    grid.SetCell(0, 0, "Проверка не проводилась");
    grid.SetRowCount(1);
    return;
  }
  const uint8_t type = U8(file, 0);
  grid.SetRowCount(17);
  SetLabelRow(grid, 0, "Дата проверки", TimeTextMinutes(time));
  SetLabelRow(grid, 1, "Действия при проверке:");
  SetLabelRow(grid, 2, "Загрузка данных с карты", PlusMinus(type, 7));
  SetLabelRow(grid, 3, "Загрузка данных с БУ", PlusMinus(type, 6));
  SetLabelRow(grid, 4, "Вывод на печать", PlusMinus(type, 5));
  SetLabelRow(grid, 5, "Вывод на дисплей", PlusMinus(type, 4));
  SetLabelRow(grid, 6, "Карта инспектора:");
  SetLabelRow(grid, 7, "Тип карты", CardTypeName(U8(file, 5)));
  SetLabelRow(grid, 8, "Страна выдачи", NationAbbreviation(U8(file, 6)));
  SetLabelRow(grid, 9, "Номер карты", FixedText(file, 7, 16));
  SetLabelRow(grid, 10, "Транспортное средство:");
  SetLabelRow(grid, 11, "Страна", NationAbbreviation(U8(file, 23)));
  SetLabelRow(grid, 12, "Номер", FixedText(file, 25, 13));
  SetLabelRow(grid, 13, "Загрузка данных:");
  SetLabelRow(grid, 14, "Начальная дата", PeriodBound(U32BE(file, 38)));
  SetLabelRow(grid, 15, "Конечная дата", PeriodBound(U32BE(file, 42)));
}

}  // namespace velomir
