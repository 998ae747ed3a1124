/*
 * Shows a workshop card's calibration records as a list of their old times in StringGrid10 and as
 * a labelled detail in StringGrid9. List clicks and record queries are routed to the controller or
 * company activity log according to the card type. The list reads only each record's old-time
 * field and skips records where it is 0. The detail starts from the 23 fixed labels and fills
 * column 1 only when the index names a held record. StringGrid10MouseUp and StringGrid9Click
 * switch which of the two grids is visible.
 */
#include <algorithm>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/calibration.h"
#include "records/control_activity.h"
#include "views/activity_log.h"
#include "views/card_views.h"
#include "views/record_detail.h"

namespace velomir {

namespace {

// WriteDetailValues addresses rows by their position in kDetailLabels; the section rows 2, 5, 9,
// 13 and 16 get no value.
constexpr int kDetailRows = 23;

// The labels of the detail rows; a section title names the rows under it.
const DetailLabel kDetailLabels[kDetailRows] = {
    {"", false},
    {"Цель калибровки", false},
    {"Бортовое устройство:", true},
    {"Заводской номер", false},
    {"Серийный номер", false},
    {"Транспортное средство:", true},
    {"VIN - код", false},
    {"Регистрационный номер", false},
    {"Страна", false},
    {"Калибровочные коэффициенты:", true},
    {"Характеристический коэф. ТС (W)", false},
    {"Коэффициент КУ (K)", false},
    {"Окружность шин в мм (L)", false},
    {"Изменение показания одометра:", true},
    {"Старое значение", false},
    {"Новое значение", false},
    {"Изменение системного времени:", true},
    {"Старое значение", false},
    {"Новое значение", false},
    {"Тип шин", false},
    {"Ограничение скорости", false},
    {"Серийный номер датчика", false},
    {"Дата следующей калибровки", false},
};

Bytes CalibrationFile(const CardData& data) { return View(data.snapshot.workshop.EF_Calibration); }

int CalibrationRecords(const CardData& data) {
  // The count comes from records::CalibrationRecordsHeld, given the file and the card's
  // noOfCalibrationRecords; both the list loop and the detail's index check stop at it.
  return records::CalibrationRecordsHeld(CalibrationFile(data), data.counts.noOfCalibrationRecords);
}

std::string PurposeText(uint8_t purpose) {
  switch (purpose) {
    case 1: return "Активация";
    case 2: return "Первая установка";
    case 3: return "Установка";
    case 4: return "Инспекция";
    // Codes outside 1 to 4 show as two hex digits, so 7 gives "0x07".
    default: return Format("0x%.2x", purpose);
  }
}

TableCell TimeOrEmpty(uint32_t timeReal) {
  // A time of 0 means none was written, and the cell stays empty.
  return timeReal == 0 ? TableCell{} : TableCell::Time(timeReal);
}

std::string ListLine(uint32_t timeBefore) {
  return "Калибровка от  " + TimeTextMinutes(timeBefore);
}

TableCell Card(CardText text) { return TableCell::Card(std::move(text)); }

void WriteDetailValues(RecordDetail& detail, const records::WorkshopCardCalibrationRecord& c) {
  const uint32_t timeBefore = c.oldTimeValue;
  if (timeBefore != 0) SetListTime(detail, ListLine(timeBefore), timeBefore);
  // Each value goes into column 1 of its row; column 0 keeps the label taken from kDetailLabels.
  const auto value = [&detail](int row, TableCell cell) {
    detail.rows.rows[row].cells[1] = std::move(cell);
  };
  value(1, TableCell::Text(PurposeText(c.calibrationPurpose)));
  value(3, Card(FixedText(c.vuPartNumber)));
  value(4, Card(FixedText(c.vuSerialNumber)));
  value(6, Card(FixedText(c.vehicleIdentificationNumber)));
  value(7, Card(FixedText(c.vehicleRegistrationNumber)));
  value(8, TableCell::Text(NationAbbreviation(c.vehicleRegistrationNation)));
  value(10, TableCell::Count(c.wVehicleCharacteristicConstant));
  value(11, TableCell::Count(c.kConstantOfRecordingEquipment));
  // The stored circumference is shifted right by 3 before display, so a stored 16000 shows as
  // 2000.
  value(12, TableCell::Count(c.lTyreCircumference >> 3));
  value(14, TableCell::Count(c.oldOdometerValue));
  value(15, TableCell::Count(c.newOdometerValue));
  value(17, TimeOrEmpty(timeBefore));
  value(18, TimeOrEmpty(c.newTimeValue));
  value(19, Card(FixedText(c.tyreSize)));
  value(20, TableCell::Count(c.authorisedSpeed));
  value(21, Card(FixedText(c.sensorSerialNumber)));
  value(22, TimeOrEmpty(c.nextCalibrationDate));
}

records::WorkshopCardCalibrationRecord CalibrationRecord(const CardData& data, int index) {
  return records::DecodeCalibrationRecord(
      records::CalibrationRecordBytes(CalibrationFile(data), index));
}

std::vector<uint32_t> CalibrationListTimes(const CardData& data) {
  const Bytes file = CalibrationFile(data);
  const int records = CalibrationRecords(data);
  std::vector<uint32_t> times;
  for (int index = 0; index < records; ++index) {
    // Only the four-byte old-time field of each record is read, not the whole record.
    const uint32_t timeBefore = records::Read32(records::CalibrationRecordBytes(file, index),
                                                records::calibration_record::oldTimeValue);
    if (timeBefore != 0) times.push_back(timeBefore);
  }
  return times;
}

}  // namespace

int FillCalibrationList(Screen& screen, const CardData& data) {
  Grid& grid = screen.StringGrid10;
  grid.EmptyFrom(0);
  const std::vector<uint32_t> times = CalibrationListTimes(data);
  const int lines = static_cast<int>(times.size());
  // Row i shows times[i], and the row count leaves one empty row after the last line, so 3 times
  // give 4 rows.
  for (int row = 0; row < lines; ++row) grid.SetCell(0, row, ListLine(times[row]));
  grid.SetRowCount(lines + 1);
  return lines;
}

namespace {

RecordDetail CalibrationDetail(const CardData& data, int index) {
  RecordDetail detail = LabelledDetail(kDetailLabels, kDetailRows);
  // An index past the card's records names none: the labels stay, the
  // values stay empty.
  if (index >= 0 && index < CalibrationRecords(data)) {
    WriteDetailValues(detail, CalibrationRecord(data, index));
  }
  return detail;
}

}  // namespace

void ShowCalibrationRecord(Screen& screen, const CardData& data, uint8_t index) {
  WriteLabelTable(screen.StringGrid9, CalibrationDetail(data, index).rows);
}

void StringGrid10MouseUp(Screen& screen, const CardData& data, int col, int row) {
  // The window passes -1 when the pointer was over no cell, and such a release changes nothing.
  if (col < 0 || row < 0) return;
  // The list is hidden and the detail shown before any record is written, for every card type,
  // including those the switch skips.
  screen.visible.StringGrid10 = false;
  screen.visible.StringGrid9 = true;
  switch (data.counts.cardType) {
    case kCardWorkshop:
      // Rows past 255 cannot be a record index of the one-byte table; 255
      // itself lies beyond the slot's 255 records and shows an empty detail.
      ShowCalibrationRecord(screen, data, static_cast<uint8_t>(std::min(row, 255)));
      break;
    case kCardControl:
      // Control and company record indices are 16-bit, so rows are clamped to 0xFFFF.
      ShowControllerActivityRecord(screen, data, static_cast<uint16_t>(std::min(row, 0xFFFF)));
      break;
    case kCardCompany:
      ShowCompanyActivityRecord(screen, data, static_cast<uint16_t>(std::min(row, 0xFFFF)));
      break;
    default: break;
  }
}

bool StringGrid9Click(Screen& screen, int col, int row) {
  // Only a click on the detail's top row returns to the list; any other row leaves the detail
  // shown and returns false.
  if (col < 0 || row != 0) return false;
  screen.visible.StringGrid9 = false;
  screen.visible.StringGrid10 = true;
  return true;
}

std::vector<uint32_t> RecordListTimes(const CardData& data) {
  // These dispatch on card type to the same record sources the screen handlers use, without
  // touching the screen; other card types get nothing.
  switch (data.counts.cardType) {
    case kCardWorkshop: return CalibrationListTimes(data);
    case kCardControl: return ActivityLogListTimes(ControllerActivityLog(data));
    case kCardCompany: return ActivityLogListTimes(CompanyActivityLog(data));
    default: return {};
  }
}

RecordDetail RecordDetailOf(const CardData& data, int index) {
  switch (data.counts.cardType) {
    case kCardWorkshop: return CalibrationDetail(data, index);
    case kCardControl: return ActivityLogDetail(ControllerActivityLog(data), index);
    case kCardCompany: return ActivityLogDetail(CompanyActivityLog(data), index);
    default: return {};
  }
}

int NewestRecordRow(const CardData& data) {
  const CardSnapshot& s = data.snapshot;
  switch (data.counts.cardType) {
    case kCardWorkshop:
      // The stored newest-record pointer is returned as the row: it is one byte on a workshop card
      // and 16 bits on control and company cards.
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
