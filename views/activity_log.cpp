/*
 * Builds the activity log views of control and company cards. Each log pairs a slot and its stated
 * count with one of two kinds; a kind holds the four action labels and the test that turns a
 * record's type byte into "+" or "-". Records are read by index after the file head, bounded by
 * both the room in the slot and the table capacity. The list shows each record that has a time, in
 * table order. The detail is a 16-row label table whose value column is filled only for a record
 * that is held.
 */
#include "views/activity_log.h"

#include <algorithm>
#include <string>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/control_activity.h"
#include "records/cyclic_tables.h"

namespace velomir {

namespace {

constexpr int kDetailRows = 16;

// Bit 7 card downloaded, bit 6 vehicle unit downloaded, bit 5 printout,
// bit 4 display.
bool ControlActionDone(uint8_t controlType, int action) {
  // Action 0 reads bit 7 and action 3 reads bit 4. For example, 0xA0 marks actions 0 and 2 with
  // "+".
  return (controlType >> (7 - action) & 1) != 0;
}

// Codes 1 to 4: card download, vehicle unit download, lock, unlock.
bool CompanyActionDone(uint8_t activityType, int action) { return activityType == action + 1; }

// The control card kind.
const ActivityLogKind kControlKind{
    {"Загрузка данных с карты", "Загрузка данных с БУ", "Вывод на печать", "Вывод на дисплей"},
    ControlActionDone};

// The company card kind; each of its actions is marked by one exact code, not by a bit.
const ActivityLogKind kCompanyKind{
    {"Загрузка данных с карты", "Загрузка данных с БУ", "Блокировка БУ", "Разблокировка БУ"},
    CompanyActionDone};

// Record `index` of kActivityRecordSize bytes, counted from the end of the file head.
Bytes RecordBytes(const ActivityLog& log, int index) {
  return records::RecordAt(log.slot, records::activity_log_file::kHeadSize, kActivityRecordSize,
                           static_cast<std::size_t>(index));
}

std::string ListLine(uint32_t time) { return "Контроль от  " + TimeTextMinutes(time); }

// A download period bound of 0 is shown as not chosen, not as a time.
TableCell PeriodCell(uint32_t time) {
  return time == 0 ? TableCell::Fixed("не выбиралась") : TableCell::Time(time);
}

RecordDetail Labels(const ActivityLogKind& kind) {
  // The second field marks a section heading. Rows 1, 6, 10 and 13 are headings and get no value.
  DetailLabel labels[kDetailRows] = {
      {"", false},
      {"Действия при проверке:", true},
      {kind.actionLabels[0], false},
      {kind.actionLabels[1], false},
      {kind.actionLabels[2], false},
      {kind.actionLabels[3], false},
      {"Объект контроля:", true},
      {"Тип карты", false},
      {"Страна выдачи", false},
      {"Номер карты", false},
      {"Транспортное средство:", true},
      {"Страна регистрации", false},
      {"Рег. номер", false},
      {"Загрузка данных:", true},
      {"Начальная дата", false},
      {"Конечная дата", false},
  };
  return LabelledDetail(labels, kDetailRows);
}

void WriteValues(RecordDetail& detail, const ActivityLogKind& kind,
                 const records::CardControlActivityDataRecord& record) {
  const uint32_t time = record.controlTime;
  // A record with no time gets no list line in its detail.
  if (time != 0) SetListTime(detail, ListLine(time), time);
  const auto value = [&detail](int row, TableCell cell) {
    detail.rows.rows[row].cells[1] = std::move(cell);
  };
  for (int action = 0; action < 4; ++action) {
    value(2 + action, kind.actionDone(record.controlType, action) ? TableCell::Fixed("+")
                                                                  : TableCell::Fixed("-"));
  }
  // Values go into column 1 of rows 7 to 9, 11, 12, 14 and 15, the rows below each heading.
  value(7, TableCell::Text(CardTypeName(record.cardType)));
  value(8, TableCell::Text(NationAbbreviation(record.cardIssuingMemberState)));
  value(9, TableCell::Card(FixedText(record.cardNumber)));
  value(11, TableCell::Text(NationAbbreviation(record.vehicleRegistrationNation)));
  value(12, TableCell::Card(FixedText(record.vehicleRegistrationNumber)));
  value(14, PeriodCell(record.controlDownloadPeriodBegin));
  value(15, PeriodCell(record.controlDownloadPeriodEnd));
}

}  // namespace

ActivityLog ControllerActivityLog(const CardData& data) {
  return {View(data.snapshot.control.EF_Controller_Activity_Data),
          data.counts.noOfControlActivityRecords, &kControlKind};
}

ActivityLog CompanyActivityLog(const CardData& data) {
  return {View(data.snapshot.company.EF_Company_Activity_Date),
          data.counts.noOfCompanyActivityRecords, &kCompanyKind};
}

uint16_t NewestActivityRecord(const ActivityLog& log) {
  return records::Read16(log.slot, records::activity_log_file::pointerNewestRecord);
}

int ActivityRecordsHeld(const ActivityLog& log) {
  const int room = records::RecordsInSlot(
      log.count, log.slot.size(), records::activity_log_file::kHeadSize, kActivityRecordSize);
  // The count a card states can exceed both the slot room and the capacity; the smaller bound
  // wins.
  return std::min(room, kActivityLogCapacity);
}

std::vector<uint32_t> ActivityLogListTimes(const ActivityLog& log) {
  const int held = ActivityRecordsHeld(log);
  std::vector<uint32_t> times;
  for (int i = 0; i < held; ++i) {
    const uint32_t time =
        records::Read32(RecordBytes(log, i), records::control_activity_record::controlTime);
    // Records with a zero time are skipped, so the list can be shorter than the records held.
    if (time != 0) times.push_back(time);
  }
  return times;
}

int FillActivityLogList(Grid& list, const ActivityLog& log) {
  // Every cell is emptied first, so no line from a longer earlier list stays behind.
  list.EmptyFrom(0);
  const std::vector<uint32_t> times = ActivityLogListTimes(log);
  const int lines = static_cast<int>(times.size());
  for (int row = 0; row < lines; ++row) list.SetCell(0, row, ListLine(times[row]));
  // One empty row below the lines. Three lines give four rows, and no lines give one empty row.
  list.SetRowCount(lines + 1);
  return lines;
}

RecordDetail ActivityLogDetail(const ActivityLog& log, int index) {
  RecordDetail detail = Labels(*log.kind);
  // For an index that names no held record, only the labels are kept.
  if (index >= 0 && index < ActivityRecordsHeld(log)) {
    WriteValues(detail, *log.kind, records::DecodeControlActivityRecord(RecordBytes(log, index)));
  }
  return detail;
}

void ShowActivityLogRecord(Grid& detail, const ActivityLog& log, uint16_t index) {
  WriteLabelTable(detail, ActivityLogDetail(log, index).rows);
}

void ClearActivityDetail(Grid& detail) {
  // One empty row, with no labels left from an earlier card.
  detail.EmptyFrom(0);
  detail.SetRowCount(1);
}

void ShowInspectionTab(Screen& screen) {
  screen.TabControl1.clear();
  screen.TabControl1.push_back("Инспектирование");
  screen.TabIndex = 0;
}

// The data page replaces the card page, and of the record panels only CalibrationPanel is shown.
void ShowActivityLogPage(Screen& screen, bool identificationRead) {
  Visibility& v = screen.visible;
  v.EventsPanel = false;
  v.ActivityPanel = false;
  v.VehiclesUsedPanel = false;
  v.PlacesPanel = false;
  v.SpecificConditionPanel = false;
  v.CardControlPanel = false;
  v.CalibrationPanel = true;
  v.Panel1 = false;
  v.Panel5 = true;
  v.Panel3 = false;
  // The identification grids are shown only when that file was read.
  v.Panel4 = identificationRead;
}

bool SlotWasRead(Bytes slot) {
  // An unread file leaves its slot all zero, so any non-zero byte counts as read.
  return std::any_of(slot.begin(), slot.end(), [](uint8_t b) { return b != 0; });
}

}  // namespace velomir
