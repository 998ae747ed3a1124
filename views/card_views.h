// The display operations: they turn the card snapshot into the screen model.
// Driver and workshop twins are one function given the card type's slots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/activity_area.h"
#include "records/card_snapshot.h"
#include "records/events_faults.h"
#include "records/vehicles_used.h"
#include "views/screen.h"
#include "views/table.h"

namespace velomir {

// The slots and fixed sizes that the driver or workshop form of a record
// view reads.
struct RecordSlots {
  uint8_t cardType = 0;  // 1 or 2
  Bytes events;
  Bytes faults;
  Bytes activity;
  Bytes vehicles;
  Bytes places;
  Bytes conditions;
  int conditionRecords = 0;  // 56 on a driver card, 2 on a workshop card
  // The blocks of the events and faults files: 6 and 2, on the second
  // generation 11 and 2.
  int eventBlocks = records::kEventTypeBlocks;
  int faultBlocks = records::kFaultTypeBlocks;
};

RecordSlots DriverRecordSlots(const CardSnapshot& snapshot);
RecordSlots WorkshopRecordSlots(const CardSnapshot& snapshot);
// The form of the loaded card type (counts.cardType 1 or 2), else nothing.
std::optional<RecordSlots> RecordSlotsOf(const CardData& data);

// Orchestrators, called by the read workflow after a successful plan.
void LayoutHolderPanel(Screen& screen, uint8_t cardType);
void ShowDriverCard(Screen& screen, CardData& data);
void ShowWorkshopCard(Screen& screen, CardData& data);
void ShowControlCard(Screen& screen, CardData& data);
void ShowCompanyCard(Screen& screen, CardData& data);

// Events and faults: kind 2 events, 1 faults. The table holds the records
// of the kind with a type, in stored order.
constexpr uint8_t kEventListEvents = 2;
constexpr uint8_t kEventListFaults = 1;
const std::vector<std::string>& EventsHeader();
Table EventsTable(const RecordSlots& slots, const CardCounts& counts, uint8_t kind);
void ShowEventsAndFaults(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                         uint8_t kind);

// The distance of every day of the day list (a record with a day), the
// total that Edit11 shows.
int64_t TotalDistance(const std::vector<records::CardActivityDailyRecord>& days);
// The changes of one day of activity, in stored order.
const std::vector<std::string>& ActivityHeader();
Table ActivityChangesTable(const records::CardActivityDailyRecord& record);
// The same rows one at a time, in one row reused for each: the export
// writes every day's.
void ForEachActivityChangeRow(const records::CardActivityDailyRecord& record,
                              const std::function<void(const TableRow&)>& take);
// The same rows into the grid from row 1 with one empty row after them, as
// WriteTableRows writes a table, each cell written straight.
void WriteActivityChanges(Grid& grid, const records::CardActivityDailyRecord& record);
int FillActivityDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts);
void ShowActivityDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text);
// The same in two steps, for callers that show many days of one walk: the
// days of the activity area newest first, the record that ShowActivityDay
// shows for a text (the newest whose day text the text contains, else the
// oldest), and the view of one record of the walk (an index past the end:
// no record, the distance "0 км" and no rows).
std::vector<records::CardActivityDailyRecord> ActivityDaysOf(const RecordSlots& slots,
                                                             const CardCounts& counts);
std::size_t ActivityRecordForText(const std::vector<records::CardActivityDailyRecord>& days,
                                  const std::string& text);
void ShowActivityRecord(Screen& screen, const std::vector<records::CardActivityDailyRecord>& days,
                        std::size_t index);
// The end of a vehicle's use in both generations' grids: empty while the
// vehicle is still in use, and the time also when none was written (0).
TableCell VehicleLastUse(const records::CardVehicleRecord& vehicle);
TableCell VehicleOdometerEnd(const records::CardVehicleRecord& vehicle);

// The filtered views: the days of their lists newest first (the texts of
// ComboBox5, ComboBox6, ComboBox4), and the records of one day in stored
// order, which the grid shows when the day is chosen.
const std::vector<std::string>& VehiclesHeader();
std::vector<std::string> VehicleDays(const RecordSlots& slots, const CardCounts& counts);
Table VehiclesOfDayTable(const RecordSlots& slots, const CardCounts& counts,
                         const std::string& day);
const std::vector<std::string>& PlacesHeader();
std::vector<std::string> PlaceDays(const RecordSlots& slots, const CardCounts& counts);
Table PlacesOfDayTable(const RecordSlots& slots, const CardCounts& counts, const std::string& day);
const std::vector<std::string>& ConditionsHeader();
std::vector<std::string> ConditionDays(const RecordSlots& slots);
Table ConditionsOfDayTable(const RecordSlots& slots, const std::string& day);

int FillVehicleDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts);
void ShowVehiclesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                       const std::string& text);
int FillPlaceDays(Screen& screen, const RecordSlots& slots, const CardCounts& counts);
void ShowPlacesOfDay(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                     const std::string& text);
int FillConditionDays(Screen& screen, const RecordSlots& slots);
void ShowConditionsOfDay(Screen& screen, const RecordSlots& slots, const std::string& text);

// The last control of the card (StringGrid6) as label-value rows.
Table ControlActivityTable(const CardSnapshot& snapshot);
// The same of an EF_Control_Activity_Data; the second generation's adds the
// roadside calibration checking to the actions.
Table ControlActivityTableOf(Bytes file, bool secondGeneration);
void ShowControlActivity(Screen& screen, const CardSnapshot& snapshot);

int FillCalibrationList(Screen& screen, const CardData& data);
void ShowCalibrationRecord(Screen& screen, const CardData& data, uint8_t index);

int FillControllerActivityList(Screen& screen, const CardData& data);
void ShowControllerActivityRecord(Screen& screen, const CardData& data, uint16_t index);
int FillCompanyActivityList(Screen& screen, const CardData& data);
void ShowCompanyActivityRecord(Screen& screen, const CardData& data, uint16_t index);

// Handlers of the main window's controls. The combo handlers read the
// selected item from the screen model (the window sets `current` first).
void ComboBox1Change(Screen& screen, const CardData& data);
void ComboBox3Change(Screen& screen, const CardData& data);
void ComboBox4Change(Screen& screen, const CardData& data);
void ComboBox5Change(Screen& screen, const CardData& data);
void ComboBox6Change(Screen& screen, const CardData& data);
// col/row of the cell under the pointer, -1 when over no cell.
void StringGrid10MouseUp(Screen& screen, const CardData& data, int col, int row);
// Returns true when the list was shown again (the window then focuses it).
bool StringGrid9Click(Screen& screen, int col, int row);
// Panel switching by screen.TabIndex and the loaded card type.
void TabControl1Change(Screen& screen, const CardData& data);

// Row number of the newest record in StringGrid10 for the loaded card type
// (calibration, control or company pointer), or -1 for other card types.
int NewestRecordRow(const CardData& data);

}  // namespace velomir
