#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/control_activity.h"
#include "views/card_views.h"

namespace velomir {

namespace {

TableCell PlusMinus(uint8_t controlType, int bit) {
  return (controlType >> bit & 1) != 0 ? TableCell::Fixed("+") : TableCell::Fixed("-");
}

TableCell PeriodBound(uint32_t timeReal) {
  return timeReal == 0 ? TableCell::Fixed("не выбиралась") : TableCell::Time(timeReal);
}

}  // namespace

Table ControlActivityTable(const CardSnapshot& snapshot) {
  Table table;
  const records::CardControlActivityDataRecord control =
      records::DecodeControlActivityRecord(View(snapshot.shared.EF_Control_Activity_Data));
  const uint32_t time = control.controlTime;
  if (time == 0) {
    SetLabelRow(table, 0, "Проверка не проводилась");
    return table;
  }
  const uint8_t type = control.controlType;
  SetLabelRow(table, 0, "Дата проверки", TableCell::Time(time));
  SetSectionRow(table, 1, "Действия при проверке:");
  SetLabelRow(table, 2, "Загрузка данных с карты", PlusMinus(type, 7));
  SetLabelRow(table, 3, "Загрузка данных с БУ", PlusMinus(type, 6));
  SetLabelRow(table, 4, "Вывод на печать", PlusMinus(type, 5));
  SetLabelRow(table, 5, "Вывод на дисплей", PlusMinus(type, 4));
  SetSectionRow(table, 6, "Карта инспектора:");
  SetLabelRow(table, 7, "Тип карты", TableCell::Text(CardTypeName(control.cardType)));
  SetLabelRow(table, 8, "Страна выдачи",
              TableCell::Text(NationAbbreviation(control.cardIssuingMemberState)));
  SetLabelRow(table, 9, "Номер карты", TableCell::Card(FixedText(control.cardNumber)));
  SetSectionRow(table, 10, "Транспортное средство:");
  SetLabelRow(table, 11, "Страна",
              TableCell::Text(NationAbbreviation(control.vehicleRegistrationNation)));
  SetLabelRow(table, 12, "Номер", TableCell::Card(FixedText(control.vehicleRegistrationNumber)));
  SetSectionRow(table, 13, "Загрузка данных:");
  SetLabelRow(table, 14, "Начальная дата", PeriodBound(control.controlDownloadPeriodBegin));
  SetLabelRow(table, 15, "Конечная дата", PeriodBound(control.controlDownloadPeriodEnd));
  table.rows.resize(17);  // the grid ends with an empty row
  return table;
}

void ShowControlActivity(Screen& screen, const CardSnapshot& snapshot) {
  WriteLabelTable(screen.StringGrid6, ControlActivityTable(snapshot));
}

}  // namespace velomir
