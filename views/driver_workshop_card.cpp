// The display of a driver or workshop card: holder panel, identification
// grids, counts, tabs and the first build of every record view. The two card
// types run the same steps on their own slots.
#include <vector>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "views/card_views.h"
#include "views/holder_panel.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

struct CardForm {
  Bytes applicationIdentification;
  Bytes identification;
  RecordSlots slots;
  bool workshop = false;
  int identificationRows = 0;  // row count of both identification grids
  std::vector<std::string> tabs;
};

void CopyCounts(CardCounts& counts, Bytes application, bool workshop) {
  counts.noOfEventsPerType = U8(application, 3);
  counts.noOfFaultsPerType = U8(application, 4);
  counts.noOfCardVehicleRecords = U16BE(application, 7);
  counts.noOfCardPlaceRecords = U8(application, 9);
  counts.activityStructureLength = U16BE(application, 5);
  if (workshop) counts.noOfCalibrationRecords = U8(application, 10);
}

// StringGrid7 rows 13 to 17, and 18 on a workshop card.
void WriteCountRows(Grid& grid, Bytes application, bool workshop) {
  SetLabelRow(grid, 13, "Число событий по типу", Format("%d", U8(application, 3)));
  SetLabelRow(grid, 14, "Число неисправностей по типу", Format("%d", U8(application, 4)));
  SetLabelRow(grid, 15, "Длина записи вида деятельности", Format("%d", U16BE(application, 5)));
  SetLabelRow(grid, 16, "Чило записей относящихся к ТС", Format("%d", U16BE(application, 7)));
  SetLabelRow(grid, 17, "Чило записей относящихся к месту", Format("%d", U8(application, 9)));
  if (workshop) {
    SetLabelRow(grid, 18, "Чило записей калибровки", Format("%d", U8(application, 10)));
  }
}

// StringGrid8 rows 8, 10 to 14 and 16 to 19 of a driver card.
void WriteDriverHolderRows(Grid& grid, const CardData& data) {
  const Bytes id = View(data.snapshot.driver.EF_Identification);
  const Bytes licence = View(data.snapshot.driver.EF_Driving_Licence_Info);
  const Bytes download = View(data.snapshot.driver.EF_Driver_Card_Download);
  SetLabelRow(grid, 8, "Дата последней выгрузки данных", IdentificationTime(U32BE(download, 0)));
  SetLabelRow(grid, 10, "Владелец:");
  SetLabelRow(grid, 11, "Фамилия", TrimmedText(id, 66, 35));
  SetLabelRow(grid, 12, "Имя", TrimmedText(id, 102, 35));
  SetLabelRow(grid, 13, "Дата рождения", DatefText(id, 137));
  SetLabelRow(grid, 14, "Предпочитаемый язык", FixedText(id, 141, 2));
  SetLabelRow(grid, 16, "Водительское удостоверение:");
  SetLabelRow(grid, 17, "Орган выдачи", TrimmedText(licence, 1, 35));
  SetLabelRow(grid, 18, "Числовой код страны", NationWithCode(U8(licence, 36)));
  SetLabelRow(grid, 19, "Номер", TrimmedText(licence, 37, 16));
}

// StringGrid8 rows 10 to 16 of a workshop card.
void WriteWorkshopHolderRows(Grid& grid, const CardData& data) {
  const Bytes id = View(data.snapshot.workshop.EF_Identification);
  SetLabelRow(grid, 10, "Мастерская:");
  SetLabelRow(grid, 11, "Название", TrimmedText(id, 66, 35));
  SetLabelRow(grid, 12, "Адрес", TrimmedText(id, 102, 35));
  SetLabelRow(grid, 13, "Владелец карты:");
  SetLabelRow(grid, 14, "Фамилия", TrimmedText(id, 138, 35));
  SetLabelRow(grid, 15, "Имя", TrimmedText(id, 174, 35));
  SetLabelRow(grid, 16, "Предпочитаемый язык", FixedText(id, 209, 2));
}

void WriteIdentificationGrids(Screen& screen, CardData& data, const CardForm& form) {
  Grid& chip = screen.StringGrid7;
  chip.EmptyFrom(0);
  WriteChipRows(chip, View(data.snapshot.shared.EF_ICC), View(data.snapshot.shared.EF_IC));
  CopyCounts(data.counts, form.applicationIdentification, form.workshop);
  WriteApplicationRows(chip, form.applicationIdentification);
  WriteCountRows(chip, form.applicationIdentification, form.workshop);
  chip.SetRowCount(form.identificationRows);

  Grid& card = screen.StringGrid8;
  card.EmptyFrom(0);
  WriteCardIdentificationRows(card, form.identification);
  if (form.workshop) {
    WriteWorkshopHolderRows(card, data);
  } else {
    WriteDriverHolderRows(card, data);
  }
  card.SetRowCount(form.identificationRows);
}

// Step 5: every record view on the first entry of its filter list; a day
// list without entries skips its day view.
void BuildRecordViews(Screen& screen, const CardData& data, const RecordSlots& slots) {
  const CardCounts& counts = data.counts;
  screen.ComboBox1.current = 0;
  ShowEventsAndFaults(screen, slots, counts, kEventListEvents);
  if (FillActivityDays(screen, slots, counts) != 0) {
    ShowActivityDay(screen, slots, counts, screen.ComboBox3.items[0]);
  }
  if (FillVehicleDays(screen, slots, counts) != 0) {
    ShowVehiclesOfDay(screen, slots, counts, screen.ComboBox5.items[0]);
  }
  if (FillPlaceDays(screen, slots, counts) != 0) {
    ShowPlacesOfDay(screen, slots, counts, screen.ComboBox6.items[0]);
  }
  if (FillConditionDays(screen, slots) != 0) {
    ShowConditionsOfDay(screen, slots, screen.ComboBox4.items[0]);
  }
  ShowControlActivity(screen, data.snapshot);
}

void ShowCard(Screen& screen, CardData& data, const CardForm& form) {
  const uint8_t cardType = data.counts.cardType;
  LayoutHolderPanel(screen, cardType);
  screen.HolderLabel = CardTypeName(cardType);
  if (form.workshop) {
    WriteWorkshopHolderFields(screen, data);
  } else {
    WriteDriverHolderFields(screen, data);
  }
  WriteIdentificationGrids(screen, data, form);
  screen.TabControl1 = form.tabs;
  screen.TabIndex = 0;
  BuildRecordViews(screen, data, form.slots);
  if (form.workshop && FillCalibrationList(screen, data) != 0) {
    ShowCalibrationRecord(screen, data, U8(View(data.snapshot.workshop.EF_Calibration), 2));
  }
  screen.visible.Panel3 = true;
  screen.visible.Panel4 = true;
}

}  // namespace

void ShowDriverCard(Screen& screen, CardData& data) {
  CardForm form;
  form.applicationIdentification = View(data.snapshot.driver.EF_Application_Identification);
  form.identification = View(data.snapshot.driver.EF_Identification);
  form.slots = DriverRecordSlots(data.snapshot);
  form.identificationRows = 20;
  form.tabs = {"События/Ошибки", "Деятельность", "Использование ТС", "Местность",
               "Специальные состояния", "Контроль"};
  ShowCard(screen, data, form);
}

void ShowWorkshopCard(Screen& screen, CardData& data) {
  CardForm form;
  form.applicationIdentification = View(data.snapshot.workshop.EF_Application_Identification);
  form.identification = View(data.snapshot.workshop.EF_Identification);
  form.slots = WorkshopRecordSlots(data.snapshot);
  form.workshop = true;
  form.identificationRows = 19;
  form.tabs = {"События/Ошибки", "Деятельность водителя", "Использование ТС", "Местность",
               "Специальные состояния", "Контроль", "Калибровка"};
  ShowCard(screen, data, form);
}

}  // namespace velomir
