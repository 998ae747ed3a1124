// The display of a driver or workshop card: holder panel, identification
// grids, counts, tabs and the first build of every record view. The two card
// types run the same steps on their own slots.
#include <vector>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/application_identification.h"
#include "records/calibration.h"
#include "records/identification.h"
#include "views/card_views.h"
#include "views/g2_view.h"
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

void CopyCounts(CardCounts& counts, const records::ApplicationIdentification& a, bool workshop) {
  counts.noOfEventsPerType = a.noOfEventsPerType;
  counts.noOfFaultsPerType = a.noOfFaultsPerType;
  counts.noOfCardVehicleRecords = a.noOfCardVehicleRecords;
  counts.noOfCardPlaceRecords = a.noOfCardPlaceRecords;
  counts.activityStructureLength = a.activityStructureLength;
  if (workshop) counts.noOfCalibrationRecords = a.noOfCalibrationRecords;
}

// StringGrid7 rows 13 to 17, and 18 on a workshop card.
void WriteCountRows(Grid& grid, const records::ApplicationIdentification& a, bool workshop) {
  SetLabelRow(grid, 13, "Число событий по типу", Format("%d", a.noOfEventsPerType));
  SetLabelRow(grid, 14, "Число неисправностей по типу", Format("%d", a.noOfFaultsPerType));
  SetLabelRow(grid, 15, "Длина записи вида деятельности",
              Format("%d", a.activityStructureLength));
  SetLabelRow(grid, 16, "Чило записей относящихся к ТС", Format("%d", a.noOfCardVehicleRecords));
  SetLabelRow(grid, 17, "Чило записей относящихся к месту", Format("%d", a.noOfCardPlaceRecords));
  if (workshop) {
    SetLabelRow(grid, 18, "Чило записей калибровки", Format("%d", a.noOfCalibrationRecords));
  }
}

// StringGrid8 rows 8, 10 to 14 and 16 to 19 of a driver card.
void WriteDriverHolderRows(Grid& grid, const CardData& data) {
  const DriverSlots& d = data.snapshot.driver;
  const records::DriverCardHolderIdentification holder =
      records::DecodeDriverHolder(View(d.EF_Identification));
  const records::CardDrivingLicenceInformation licence =
      records::DecodeDrivingLicence(View(d.EF_Driving_Licence_Info));
  SetLabelTimeRow(grid, 8, "Дата последней выгрузки данных",
                  records::DecodeLastCardDownload(View(d.EF_Driver_Card_Download)));
  SetLabelRow(grid, 10, "Владелец:");
  SetLabelRow(grid, 11, "Фамилия", TrimmedText(holder.holderSurname));
  SetLabelRow(grid, 12, "Имя", TrimmedText(holder.holderFirstNames));
  SetLabelRow(grid, 13, "Дата рождения", DatefText(holder.cardHolderBirthDate, 0));
  SetLabelRow(grid, 14, "Предпочитаемый язык", FixedText(holder.cardHolderPreferredLanguage));
  SetLabelRow(grid, 16, "Водительское удостоверение:");
  SetLabelRow(grid, 17, "Орган выдачи", TrimmedText(licence.drivingLicenceIssuingAuthority));
  SetLabelRow(grid, 18, "Числовой код страны", NationWithCode(licence.drivingLicenceIssuingNation));
  SetLabelRow(grid, 19, "Номер", TrimmedText(licence.drivingLicenceNumber));
}

// StringGrid8 rows 10 to 16 of a workshop card.
void WriteWorkshopHolderRows(Grid& grid, const CardData& data) {
  const records::BodyCardHolderIdentification holder =
      records::DecodeBodyHolder(View(data.snapshot.workshop.EF_Identification));
  SetLabelRow(grid, 10, "Мастерская:");
  SetLabelRow(grid, 11, "Название", TrimmedText(holder.bodyName));
  SetLabelRow(grid, 12, "Адрес", TrimmedText(holder.bodyAddress));
  SetLabelRow(grid, 13, "Владелец карты:");
  SetLabelRow(grid, 14, "Фамилия", TrimmedText(holder.holderSurname));
  SetLabelRow(grid, 15, "Имя", TrimmedText(holder.holderFirstNames));
  SetLabelRow(grid, 16, "Предпочитаемый язык", FixedText(holder.cardHolderPreferredLanguage));
}

void WriteIdentificationGrids(Screen& screen, CardData& data, const CardForm& form) {
  Grid& chip = screen.StringGrid7;
  chip.EmptyFrom(0);
  WriteChipRows(chip, View(data.snapshot.shared.EF_ICC), View(data.snapshot.shared.EF_IC));
  const records::ApplicationIdentification application = records::DecodeApplicationIdentification(
      form.applicationIdentification, form.workshop ? kCardWorkshop : kCardDriver);
  CopyCounts(data.counts, application, form.workshop);
  WriteApplicationRows(chip, form.applicationIdentification);
  WriteCountRows(chip, application, form.workshop);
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
    ShowCalibrationRecord(screen, data,
                          records::Read8(View(data.snapshot.workshop.EF_Calibration),
                                         records::calibration_file::calibrationPointerNewestRecord));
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
  ShowG2Records(screen, data);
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
