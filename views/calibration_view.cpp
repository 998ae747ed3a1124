#include <algorithm>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/calibration.h"
#include "records/control_activity.h"
#include "views/card_views.h"
#include "views/grid_header.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

constexpr int kDetailRows = 23;

const char* const kDetailLabels[kDetailRows] = {
    "",
    "Цель калибровки",
    "Бортовое устройство:",
    "Заводской номер",
    "Серийный номер",
    "Транспортное средство:",
    "VIN - код",
    "Регистрационный номер",
    "Страна",
    "Калибровочные коэффициенты:",
    "Характеристический коэф. ТС (W)",
    "Коэффициент КУ (K)",
    "Окружность шин в мм (L)",
    "Изменение показания одометра:",
    "Старое значение",
    "Новое значение",
    "Изменение системного времени:",
    "Старое значение",
    "Новое значение",
    "Тип шин",
    "Ограничение скорости",
    "Серийный номер датчика",
    "Дата следующей калибровки",
};

Bytes CalibrationFile(const CardData& data) { return View(data.snapshot.workshop.EF_Calibration); }

int CalibrationRecords(const CardData& data) {
  return records::CalibrationRecordsHeld(CalibrationFile(data), data.counts.noOfCalibrationRecords);
}

std::string PurposeText(uint8_t purpose) {
  switch (purpose) {
    case 1: return "Активация";
    case 2: return "Первая установка";
    case 3: return "Установка";
    case 4: return "Инспекция";
    default: return Format("0x%.2x", purpose);
  }
}

std::string TimeOrEmpty(uint32_t timeReal) {
  return timeReal == 0 ? std::string() : TimeTextMinutes(timeReal);
}

std::string ListLine(uint32_t timeBefore) {
  return "Калибровка от  " + TimeTextMinutes(timeBefore);
}

void WriteDetailValues(Grid& grid, const records::WorkshopCardCalibrationRecord& c) {
  const uint32_t timeBefore = c.oldTimeValue;
  if (timeBefore != 0) grid.SetCell(0, 0, ListLine(timeBefore) + " ");
  grid.SetCell(1, 1, PurposeText(c.calibrationPurpose));
  grid.SetCell(1, 3, FixedText(c.vuPartNumber));
  grid.SetCell(1, 4, FixedText(c.vuSerialNumber));
  grid.SetCell(1, 6, FixedText(c.vehicleIdentificationNumber));
  grid.SetCell(1, 7, FixedText(c.vehicleRegistrationNumber));
  grid.SetCell(1, 8, NationAbbreviation(c.vehicleRegistrationNation));
  grid.SetCell(1, 10, Format("%d", c.wVehicleCharacteristicConstant));
  grid.SetCell(1, 11, Format("%d", c.kConstantOfRecordingEquipment));
  grid.SetCell(1, 12, Format("%d", c.lTyreCircumference >> 3));
  grid.SetCell(1, 14, Format("%u", c.oldOdometerValue));
  grid.SetCell(1, 15, Format("%u", c.newOdometerValue));
  WriteTimeCell(grid, 1, 17, TimeOrEmpty(timeBefore), timeBefore);
  WriteTimeCell(grid, 1, 18, TimeOrEmpty(c.newTimeValue), c.newTimeValue);
  grid.SetCell(1, 19, FixedText(c.tyreSize));
  grid.SetCell(1, 20, Format("%d", c.authorisedSpeed));
  grid.SetCell(1, 21, FixedText(c.sensorSerialNumber));
  WriteTimeCell(grid, 1, 22, TimeOrEmpty(c.nextCalibrationDate), c.nextCalibrationDate);
}

records::WorkshopCardCalibrationRecord CalibrationRecord(const CardData& data, int index) {
  return records::DecodeCalibrationRecord(
      records::CalibrationRecordBytes(CalibrationFile(data), index));
}

}  // namespace

int FillCalibrationList(Screen& screen, const CardData& data) {
  Grid& grid = screen.StringGrid10;
  grid.EmptyFrom(0);
  const Bytes file = CalibrationFile(data);
  const int records = CalibrationRecords(data);
  int row = 0;
  for (int index = 0; index < records; ++index) {
    const uint32_t timeBefore =
        records::Read32(records::CalibrationRecordBytes(file, index),
                        records::calibration_record::oldTimeValue);
    if (timeBefore != 0) grid.SetCell(0, row++, ListLine(timeBefore));
  }
  grid.SetRowCount(row + 1);
  return row;
}

void ShowCalibrationRecord(Screen& screen, const CardData& data, uint8_t index) {
  Grid& grid = screen.StringGrid9;
  grid.EmptyFrom(0);
  for (int row = 1; row < kDetailRows; ++row) grid.SetCell(0, row, kDetailLabels[row]);
  // An index past the card's records names none: the labels stay, the
  // values stay empty.
  if (index < CalibrationRecords(data)) {
    WriteDetailValues(grid, CalibrationRecord(data, index));
  }
  grid.SetRowCount(kDetailRows);
}

void StringGrid10MouseUp(Screen& screen, const CardData& data, int col, int row) {
  if (col < 0 || row < 0) return;
  screen.visible.StringGrid10 = false;
  screen.visible.StringGrid9 = true;
  switch (data.counts.cardType) {
    case kCardWorkshop:
      // Rows past 255 cannot be a record index of the one-byte table; 255
      // itself lies beyond the slot's 255 records and shows an empty detail.
      ShowCalibrationRecord(screen, data, static_cast<uint8_t>(std::min(row, 255)));
      break;
    case kCardControl:
      ShowControllerActivityRecord(screen, data, static_cast<uint16_t>(std::min(row, 0xFFFF)));
      break;
    case kCardCompany:
      ShowCompanyActivityRecord(screen, data, static_cast<uint16_t>(std::min(row, 0xFFFF)));
      break;
    default:
      break;
  }
}

bool StringGrid9Click(Screen& screen, int col, int row) {
  if (col < 0 || row != 0) return false;
  screen.visible.StringGrid9 = false;
  screen.visible.StringGrid10 = true;
  return true;
}

int NewestRecordRow(const CardData& data) {
  const CardSnapshot& s = data.snapshot;
  switch (data.counts.cardType) {
    case kCardWorkshop:
      return records::Read8(View(s.workshop.EF_Calibration),
                            records::calibration_file::calibrationPointerNewestRecord);
    case kCardControl:
      return records::Read16(View(s.control.EF_Controller_Activity_Data),
                             records::activity_log_file::pointerNewestRecord);
    case kCardCompany:
      return records::Read16(View(s.company.EF_Company_Activity_Date),
                             records::activity_log_file::pointerNewestRecord);
    default: return -1;
  }
}

}  // namespace velomir
