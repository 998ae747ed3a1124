#include "views/activity_log.h"

#include <algorithm>
#include <string>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/control_activity.h"
#include "records/cyclic_tables.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

constexpr int kDetailRows = 16;

// Bit 7 card downloaded, bit 6 vehicle unit downloaded, bit 5 printout,
// bit 4 display.
bool ControlActionDone(uint8_t controlType, int action) {
  return (controlType >> (7 - action) & 1) != 0;
}

// Codes 1 to 4: card download, vehicle unit download, lock, unlock.
bool CompanyActionDone(uint8_t activityType, int action) { return activityType == action + 1; }

const ActivityLogKind kControlKind{
    {"Загрузка данных с карты", "Загрузка данных с БУ", "Вывод на печать", "Вывод на дисплей"},
    ControlActionDone};

const ActivityLogKind kCompanyKind{
    {"Загрузка данных с карты", "Загрузка данных с БУ", "Блокировка БУ", "Разблокировка БУ"},
    CompanyActionDone};

Bytes RecordBytes(const ActivityLog& log, int index) {
  return records::RecordAt(log.slot, records::activity_log_file::kHeadSize, kActivityRecordSize,
                           static_cast<std::size_t>(index));
}

std::string ListLine(uint32_t time) { return "Контроль от  " + TimeTextMinutes(time); }

std::string PeriodText(uint32_t time) {
  return time == 0 ? std::string("не выбиралась") : TimeTextMinutes(time);
}

void WriteLabels(Grid& detail, const ActivityLogKind& kind) {
  detail.SetCell(0, 1, "Действия при проверке:");
  for (int action = 0; action < 4; ++action) detail.SetCell(0, 2 + action, kind.actionLabels[action]);
  detail.SetCell(0, 6, "Объект контроля:");
  detail.SetCell(0, 7, "Тип карты");
  detail.SetCell(0, 8, "Страна выдачи");
  detail.SetCell(0, 9, "Номер карты");
  detail.SetCell(0, 10, "Транспортное средство:");
  detail.SetCell(0, 11, "Страна регистрации");
  detail.SetCell(0, 12, "Рег. номер");
  detail.SetCell(0, 13, "Загрузка данных:");
  detail.SetCell(0, 14, "Начальная дата");
  detail.SetCell(0, 15, "Конечная дата");
}

void WriteValues(Grid& detail, const ActivityLogKind& kind,
                 const records::CardControlActivityDataRecord& record) {
  const uint32_t time = record.controlTime;
  if (time != 0) detail.SetCell(0, 0, ListLine(time) + " ");
  for (int action = 0; action < 4; ++action) {
    detail.SetCell(1, 2 + action, kind.actionDone(record.controlType, action) ? "+" : "-");
  }
  detail.SetCell(1, 7, CardTypeName(record.cardType));
  detail.SetCell(1, 8, NationAbbreviation(record.cardIssuingMemberState));
  detail.SetCell(1, 9, FixedText(record.cardNumber));
  detail.SetCell(1, 11, NationAbbreviation(record.vehicleRegistrationNation));
  detail.SetCell(1, 12, FixedText(record.vehicleRegistrationNumber));
  WriteTimeCell(detail, 1, 14, PeriodText(record.controlDownloadPeriodBegin),
                record.controlDownloadPeriodBegin);
  WriteTimeCell(detail, 1, 15, PeriodText(record.controlDownloadPeriodEnd),
                record.controlDownloadPeriodEnd);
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
  const int room = records::RecordsInSlot(log.count, log.slot.size(),
                                          records::activity_log_file::kHeadSize,
                                          kActivityRecordSize);
  return std::min(room, kActivityLogCapacity);
}

int FillActivityLogList(Grid& list, const ActivityLog& log) {
  list.EmptyFrom(0);
  const int held = ActivityRecordsHeld(log);
  int lines = 0;
  for (int i = 0; i < held; ++i) {
    const uint32_t time =
        records::Read32(RecordBytes(log, i), records::control_activity_record::controlTime);
    if (time != 0) list.SetCell(0, lines++, ListLine(time));
  }
  list.SetRowCount(lines + 1);
  return lines;
}

void ShowActivityLogRecord(Grid& detail, const ActivityLog& log, uint16_t index) {
  detail.EmptyFrom(0);
  WriteLabels(detail, *log.kind);
  if (index < ActivityRecordsHeld(log)) {
    WriteValues(detail, *log.kind, records::DecodeControlActivityRecord(RecordBytes(log, index)));
  }
  detail.SetRowCount(kDetailRows);
}

void ClearActivityDetail(Grid& detail) {
  detail.EmptyFrom(0);
  detail.SetRowCount(1);
}

void ShowInspectionTab(Screen& screen) {
  screen.TabControl1.clear();
  screen.TabControl1.push_back("Инспектирование");
  screen.TabIndex = 0;
}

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
  v.Panel4 = identificationRead;
}

bool SlotWasRead(Bytes slot) {
  return std::any_of(slot.begin(), slot.end(), [](uint8_t b) { return b != 0; });
}

}  // namespace velomir
