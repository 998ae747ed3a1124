// The activity log of a control or a company card: a cyclic table of up to
// 520 records of 46 bytes behind the two-byte index of the newest record,
// shown as a list in StringGrid10 and one record in StringGrid9. The two
// card types differ only in the labels of detail rows 4 and 5 and in how
// rows 2 to 5 follow from the first byte of a record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/card_snapshot.h"
#include "records/control_activity.h"
#include "views/record_detail.h"
#include "views/screen.h"

namespace velomir {

constexpr int kActivityLogCapacity = records::activity_log_file::kCapacity;
constexpr std::size_t kActivityRecordSize = records::control_activity_record::kSize;

struct ActivityLogKind {
  std::array<FixedWords, 4> actionLabels;  // detail rows 2 to 5
  // Whether action 0 to 3 (detail rows 2 to 5) is marked "+" for the
  // record's first byte.
  bool (*actionDone)(uint8_t recordType, int action);
};

struct ActivityLog {
  Bytes slot;          // the whole file: newest index, then the records
  uint16_t count = 0;  // the number of records the card states
  const ActivityLogKind* kind = nullptr;
};

// EF_Controller_Activity_Data with noOfControlActivityRecords.
ActivityLog ControllerActivityLog(const CardData& data);
// EF_Company_Activity_Date with noOfCompanyActivityRecords.
ActivityLog CompanyActivityLog(const CardData& data);

// Bytes 0-1 of the file, most significant first.
uint16_t NewestActivityRecord(const ActivityLog& log);
// The records the table really holds: the stated count, bounded by the room
// of the slot (and so by 520).
int ActivityRecordsHeld(const ActivityLog& log);

// The time of every record that has one, in table order: the lines of the
// list.
std::vector<uint32_t> ActivityLogListTimes(const ActivityLog& log);
// Rebuilds the list: one line for every record with a time, in table order,
// and one empty row below them. Returns the number of lines.
int FillActivityLogList(Grid& list, const ActivityLog& log);
// The detail of record `index`; an index that names no record held gives
// the labels with every value empty.
RecordDetail ActivityLogDetail(const ActivityLog& log, int index);
// Rebuilds StringGrid9 from the detail of record `index`.
void ShowActivityLogRecord(Grid& detail, const ActivityLog& log, uint16_t index);
// The detail when no record is listed: nothing of an earlier card stays.
void ClearActivityDetail(Grid& detail);

// The single tab "Инспектирование" replaces the tab list.
void ShowInspectionTab(Screen& screen);
// Only CalibrationPanel among the record panels, the data page instead of
// the card page; on the card page the identification grids are shown when
// the identification file was read, the holder panel never.
void ShowActivityLogPage(Screen& screen, bool identificationRead);

// Whether a slot holds anything: a file that was not read leaves it zero.
bool SlotWasRead(Bytes slot);

}  // namespace velomir
