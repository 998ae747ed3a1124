// The control card: identification grids, then the log of controls made with
// the card in StringGrid10 and StringGrid9.
#include "model/encodings.h"
#include "records/application_identification.h"
#include "records/identification.h"
#include "views/activity_log.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

// Fills rows 10 to 16 of the grid from the control body and holder fields decoded from
// EF_Identification; rows 10 and 13 carry only a section label.
void WriteControlBodyRows(Grid& grid, Bytes identification) {
  const records::BodyCardHolderIdentification holder = records::DecodeBodyHolder(identification);
  SetLabelRow(grid, 10, "Организация:");
  SetLabelRow(grid, 11, "Название", TrimmedText(holder.bodyName));
  SetLabelRow(grid, 12, "Адрес", TrimmedText(holder.bodyAddress));
  SetLabelRow(grid, 13, "Владелец карты:");
  SetLabelRow(grid, 14, "Фамилия", TrimmedText(holder.holderSurname));
  SetLabelRow(grid, 15, "Имя", TrimmedText(holder.holderFirstNames));
  SetLabelRow(grid, 16, "Предпочитаемый язык", FixedText(holder.cardHolderPreferredLanguage));
}

}  // namespace

// Fills StringGrid7 with chip and application rows and StringGrid8 with identification rows, then
// builds the log of controls; the newest record goes into StringGrid9 when the list has entries.
void ShowControlCard(Screen& screen, CardData& data) {
  const ControlSlots& slots = data.snapshot.control;
  const Bytes application = View(slots.EF_Application_Identification);
  const Bytes identification = View(slots.EF_Identification);

  screen.StringGrid7.EmptyFrom(0);
  WriteChipRows(screen.StringGrid7, View(data.snapshot.shared.EF_ICC),
                View(data.snapshot.shared.EF_IC));
  // The count is kept in data.counts as well as shown; row 13 formats it from there.
  data.counts.noOfControlActivityRecords =
      records::DecodeApplicationIdentification(application, kCardControl)
          .noOfControlActivityRecords;
  WriteApplicationRows(screen.StringGrid7, application);
  SetLabelRow(screen.StringGrid7, 13, "Макс. число проверок",
              Format("%d", data.counts.noOfControlActivityRecords));

  screen.StringGrid8.EmptyFrom(0);
  WriteCardIdentificationRows(screen.StringGrid8, identification);
  WriteControlBodyRows(screen.StringGrid8, identification);
  // Seventeen rows keep rows 0 to 16, the last of which WriteControlBodyRows fills; StringGrid7
  // ends at its row 13 and has empty rows after it.
  screen.StringGrid7.SetRowCount(17);
  screen.StringGrid8.SetRowCount(17);

  ShowInspectionTab(screen);
  // FillControllerActivityList returns the number of listed records; with none, the detail grid is
  // emptied instead of showing a record.
  if (FillControllerActivityList(screen, data) != 0) {
    ShowControllerActivityRecord(screen, data, NewestActivityRecord(ControllerActivityLog(data)));
  } else {
    ClearActivityDetail(screen.StringGrid9);
  }
  ShowActivityLogPage(screen, SlotWasRead(identification));
}

int FillControllerActivityList(Screen& screen, const CardData& data) {
  return FillActivityLogList(screen.StringGrid10, ControllerActivityLog(data));
}

void ShowControllerActivityRecord(Screen& screen, const CardData& data, uint16_t index) {
  ShowActivityLogRecord(screen.StringGrid9, ControllerActivityLog(data), index);
}

}  // namespace velomir
