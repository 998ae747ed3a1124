#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/control_activity.h"
#include "views/card_views.h"
#include "views/grid_header.h"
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
  const records::CardControlActivityDataRecord control =
      records::DecodeControlActivityRecord(View(snapshot.shared.EF_Control_Activity_Data));
  const uint32_t time = control.controlTime;
  if (time == 0) {
    grid.SetCell(0, 0, "Проверка не проводилась");
    grid.SetRowCount(1);
    return;
  }
  const uint8_t type = control.controlType;
  grid.SetRowCount(17);
  SetLabelRow(grid, 0, "Дата проверки");
  WriteTimeCell(grid, 1, 0, TimeTextMinutes(time), time);
  SetLabelRow(grid, 1, "Действия при проверке:");
  SetLabelRow(grid, 2, "Загрузка данных с карты", PlusMinus(type, 7));
  SetLabelRow(grid, 3, "Загрузка данных с БУ", PlusMinus(type, 6));
  SetLabelRow(grid, 4, "Вывод на печать", PlusMinus(type, 5));
  SetLabelRow(grid, 5, "Вывод на дисплей", PlusMinus(type, 4));
  SetLabelRow(grid, 6, "Карта инспектора:");
  SetLabelRow(grid, 7, "Тип карты", CardTypeName(control.cardType));
  SetLabelRow(grid, 8, "Страна выдачи", NationAbbreviation(control.cardIssuingMemberState));
  SetLabelRow(grid, 9, "Номер карты", FixedText(control.cardNumber));
  SetLabelRow(grid, 10, "Транспортное средство:");
  SetLabelRow(grid, 11, "Страна", NationAbbreviation(control.vehicleRegistrationNation));
  SetLabelRow(grid, 12, "Номер", FixedText(control.vehicleRegistrationNumber));
  SetLabelRow(grid, 13, "Загрузка данных:");
  SetLabelRow(grid, 14, "Начальная дата");
  WriteTimeCell(grid, 1, 14, PeriodBound(control.controlDownloadPeriodBegin),
                control.controlDownloadPeriodBegin);
  SetLabelRow(grid, 15, "Конечная дата");
  WriteTimeCell(grid, 1, 15, PeriodBound(control.controlDownloadPeriodEnd),
                control.controlDownloadPeriodEnd);
}

}  // namespace velomir
