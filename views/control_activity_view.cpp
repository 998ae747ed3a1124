/*
 * Turns one control activity record into label-value rows for StringGrid6: the control time, the
 * actions taken, the inspector's card, the vehicle and the download period.
 */
#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/control_activity.h"
#include "records/g2_driver_files.h"
#include "views/card_views.h"

namespace velomir {

namespace {

TableCell PlusMinus(uint8_t controlType, int bit) {
  // Reads one bit of the control type, bit 7 for card download down to bit 4 for display; 0xA0
  // gives "+" for card download and print and "-" for the other two.
  return (controlType >> bit & 1) != 0 ? TableCell::Fixed("+") : TableCell::Fixed("-");
}

TableCell PeriodBound(uint32_t timeReal) {
  // A zero bound shows the fixed "not chosen" text instead of a time.
  return timeReal == 0 ? TableCell::Fixed("не выбиралась") : TableCell::Time(timeReal);
}

}  // namespace

Table ControlActivityTable(const CardSnapshot& snapshot) {
  // The shared file is read with the first-generation layout, without the roadside calibration
  // row.
  return ControlActivityTableOf(View(snapshot.shared.EF_Control_Activity_Data), false);
}

Table ControlActivityTableOf(Bytes file, bool secondGeneration) {
  Table table;
  const records::CardControlActivityDataRecord control = records::DecodeControlActivityRecord(file);
  const uint32_t time = control.controlTime;
  // A time of 0 means no control took place, and the table then holds only this one label row,
  // with no trailing empty row.
  if (time == 0) {
    SetLabelRow(table, 0, "Проверка не проводилась");
    return table;
  }
  const uint8_t type = control.controlType;
  int row = 0;
  SetLabelRow(table, row++, "Дата проверки", TableCell::Time(time));
  SetSectionRow(table, row++, "Действия при проверке:");
  SetLabelRow(table, row++, "Загрузка данных с карты", PlusMinus(type, 7));
  SetLabelRow(table, row++, "Загрузка данных с БУ", PlusMinus(type, 6));
  SetLabelRow(table, row++, "Вывод на печать", PlusMinus(type, 5));
  SetLabelRow(table, row++, "Вывод на дисплей", PlusMinus(type, 4));
  // Only the second generation adds this row, so every later row moves down by one: the table
  // holds 16 filled rows on the first generation and 17 on the second, each followed by the empty
  // row.
  if (secondGeneration) {
    SetLabelRow(table, row++, "Проверка калибровки на дороге",
                PlusMinus(type, records::kControlRoadsideCalibrationBit));
  }
  SetSectionRow(table, row++, "Карта инспектора:");
  SetLabelRow(table, row++, "Тип карты", TableCell::Text(CardTypeName(control.cardType)));
  SetLabelRow(table, row++, "Страна выдачи",
              TableCell::Text(NationAbbreviation(control.cardIssuingMemberState)));
  SetLabelRow(table, row++, "Номер карты", TableCell::Card(FixedText(control.cardNumber)));
  SetSectionRow(table, row++, "Транспортное средство:");
  SetLabelRow(table, row++, "Страна",
              TableCell::Text(NationAbbreviation(control.vehicleRegistrationNation)));
  SetLabelRow(table, row++, "Номер", TableCell::Card(FixedText(control.vehicleRegistrationNumber)));
  SetSectionRow(table, row++, "Загрузка данных:");
  SetLabelRow(table, row++, "Начальная дата", PeriodBound(control.controlDownloadPeriodBegin));
  SetLabelRow(table, row++, "Конечная дата", PeriodBound(control.controlDownloadPeriodEnd));
  table.rows.resize(row + 1);  // the grid ends with an empty row
  return table;
}

void ShowControlActivity(Screen& screen, const CardSnapshot& snapshot) {
  WriteLabelTable(screen.StringGrid6, ControlActivityTable(snapshot));
}

}  // namespace velomir
