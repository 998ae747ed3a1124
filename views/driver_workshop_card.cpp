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
#include "views/g2_calibration_view.h"
#include "views/g2_view.h"
#include "views/holder_panel.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

// What ShowCard needs to tell the two card types apart: the raw EF_Application_Identification, the
// slots the record views read, the flag choosing the workshop decoders and rows, and the tab
// titles.
struct CardForm {
  Bytes applicationIdentification;
  RecordSlots slots;
  bool workshop = false;
  std::vector<std::string> tabs;
};

// StringGrid7 rows 13 to 17, and 18 on a workshop card.
void WriteCountRows(Table& table, const records::ApplicationIdentification& a, bool workshop) {
  SetLabelRow(table, 13, "Число событий по типу", TableCell::Count(a.noOfEventsPerType));
  SetLabelRow(table, 14, "Число неисправностей по типу", TableCell::Count(a.noOfFaultsPerType));
  SetLabelRow(table, 15, "Длина записи вида деятельности",
              TableCell::Count(a.activityStructureLength));
  SetLabelRow(table, 16, "Чило записей относящихся к ТС",
              TableCell::Count(a.noOfCardVehicleRecords));
  SetLabelRow(table, 17, "Чило записей относящихся к месту",
              TableCell::Count(a.noOfCardPlaceRecords));
  if (workshop) {
    // Only a workshop card has row 18; its chip table is cut to 19 rows, so this is its last row.
    SetLabelRow(table, 18, "Чило записей калибровки", TableCell::Count(a.noOfCalibrationRecords));
  }
}

// Wraps card text in a card cell for the holder rows below.
TableCell Card(CardText text) { return TableCell::Card(std::move(text)); }

// StringGrid8 rows 8, 10 to 14 and 16 to 19 of a driver card.
void WriteDriverHolderRows(Table& table, const CardData& data) {
  const DriverSlots& d = data.snapshot.driver;
  const records::DriverCardHolderIdentification holder =
      records::DecodeDriverHolder(View(d.EF_Identification));
  // The licence comes from its own file, EF_Driving_Licence_Info, not from EF_Identification.
  const records::CardDrivingLicenceInformation licence =
      records::DecodeDrivingLicence(View(d.EF_Driving_Licence_Info));
  SetLabelRow(table, 8, "Дата последней выгрузки данных",
              IdentificationTime(records::DecodeLastCardDownload(View(d.EF_Driver_Card_Download))));
  SetSectionRow(table, 10, "Владелец:");
  SetLabelRow(table, 11, "Фамилия", Card(TrimmedText(holder.holderSurname)));
  SetLabelRow(table, 12, "Имя", Card(TrimmedText(holder.holderFirstNames)));
  // The birth date field is read as a big-endian 32-bit value from its first byte and shown as a
  // date.
  SetLabelRow(table, 13, "Дата рождения", TableCell::Datef(U32BE(holder.cardHolderBirthDate, 0)));
  SetLabelRow(table, 14, "Предпочитаемый язык",
              Card(FixedText(holder.cardHolderPreferredLanguage)));
  SetSectionRow(table, 16, "Водительское удостоверение:");
  SetLabelRow(table, 17, "Орган выдачи", Card(TrimmedText(licence.drivingLicenceIssuingAuthority)));
  SetLabelRow(table, 18, "Числовой код страны",
              TableCell::Text(NationWithCode(licence.drivingLicenceIssuingNation)));
  SetLabelRow(table, 19, "Номер", Card(TrimmedText(licence.drivingLicenceNumber)));
}

// StringGrid8 rows 10 to 16 of a workshop card.
void WriteWorkshopHolderRows(Table& table, const CardData& data) {
  // WriteBodyHolderRows fills these rows from EF_Identification under the section title it is
  // given.
  WriteBodyHolderRows(table, View(data.snapshot.workshop.EF_Identification), "Мастерская:");
}

// The two identification grids of a driver (20 rows) or workshop card (19).
}  // namespace

// Each table is padded to a fixed length after its writers run. On a driver card the chip rows end
// at 17 and the holder rows at 19, so 20 rows adds two empty chip rows. On a workshop card the
// chip rows end at 18 and the holder rows at 16, so 19 rows leaves rows 17 and 18 of the card
// table empty.
IdentificationTables DriverWorkshopIdentification(const CardData& data, bool workshop) {
  const CardSnapshot& s = data.snapshot;
  const Bytes application = workshop ? View(s.workshop.EF_Application_Identification)
                                     : View(s.driver.EF_Application_Identification);
  const std::size_t rows = workshop ? 19 : 20;
  IdentificationTables tables;
  WriteChipRows(tables.chip, View(s.shared.EF_ICC), View(s.shared.EF_IC));
  WriteApplicationRows(tables.chip, application);
  WriteCountRows(
      tables.chip,
      records::DecodeApplicationIdentification(application, workshop ? kCardWorkshop : kCardDriver),
      workshop);
  tables.chip.rows.resize(rows);
  WriteCardIdentificationRows(tables.card, workshop ? View(s.workshop.EF_Identification)
                                                    : View(s.driver.EF_Identification));
  if (workshop) {
    WriteWorkshopHolderRows(tables.card, data);
  } else {
    WriteDriverHolderRows(tables.card, data);
  }
  tables.card.rows.resize(rows);
  return tables;
}

namespace {

void WriteIdentificationGrids(Screen& screen, CardData& data, const CardForm& form) {
  const records::ApplicationIdentification application = records::DecodeApplicationIdentification(
      form.applicationIdentification, form.workshop ? kCardWorkshop : kCardDriver);
  // The decoded fields are copied into the ApplicationIdentification part of data.counts only, and
  // the other CardCounts members keep their values. BuildRecordViews reads these counts, so this
  // must run before it.
  static_cast<records::ApplicationIdentification&>(data.counts) = application;
  // DriverWorkshopIdentification decodes the same file again for the count rows, so the grids and
  // data.counts agree.
  const IdentificationTables tables = DriverWorkshopIdentification(data, form.workshop);
  WriteLabelTable(screen.StringGrid7, tables.chip);
  WriteLabelTable(screen.StringGrid8, tables.card);
}

// Step 5: every record view on the first entry of its filter list; a day
// list without entries skips its day view.
void BuildRecordViews(Screen& screen, const CardData& data, const RecordSlots& slots) {
  const CardCounts& counts = data.counts;
  // The events/faults filter is set to its first item to match the events list shown next.
  screen.ComboBox1.current = 0;
  ShowEventsAndFaults(screen, slots, counts, kEventListEvents);
  // Each Fill call returns the number of days it listed; items[0] exists only when that number is
  // not zero.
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
  // The control activity view is built whatever the other lists held.
  ShowControlActivity(screen, data.snapshot);
}

void ShowCard(Screen& screen, CardData& data, const CardForm& form) {
  const uint8_t cardType = data.counts.cardType;
  // The holder panel is laid out for the card type held in data.counts on entry.
  LayoutHolderPanel(screen, cardType);
  screen.HolderLabel = CardTypeName(cardType);
  if (form.workshop) {
    WriteWorkshopHolderFields(screen, data);
  } else {
    WriteDriverHolderFields(screen, data);
  }
  WriteIdentificationGrids(screen, data, form);
  // The tabs are replaced and the first one selected before the record views fill their grids.
  screen.TabControl1 = form.tabs;
  screen.TabIndex = 0;
  BuildRecordViews(screen, data, form.slots);
  // The newest calibration is found by the pointer byte stored at calibrationPointerNewestRecord
  // in EF_Calibration; it is read only when the list has entries.
  if (form.workshop && FillCalibrationList(screen, data) != 0) {
    ShowCalibrationRecord(
        screen, data,
        records::Read8(View(data.snapshot.workshop.EF_Calibration),
                       records::calibration_file::calibrationPointerNewestRecord));
  }
  // Both panels are shown last, once every grid and tab is filled.
  screen.visible.Panel3 = true;
  screen.visible.Panel4 = true;
}

}  // namespace

// Six tabs; after the first-generation views, ShowG2Records adds the second-generation
// application's records.
void ShowDriverCard(Screen& screen, CardData& data) {
  CardForm form;
  form.applicationIdentification = View(data.snapshot.driver.EF_Application_Identification);
  form.slots = DriverRecordSlots(data.snapshot);
  form.tabs = {"События/Ошибки", "Деятельность",          "Использование ТС",
               "Местность",      "Специальные состояния", "Контроль"};
  ShowCard(screen, data, form);
  ShowG2Records(screen, data);
}

// Seven tabs, the last for calibrations; the second-generation records and calibrations follow the
// first-generation views.
void ShowWorkshopCard(Screen& screen, CardData& data) {
  CardForm form;
  form.applicationIdentification = View(data.snapshot.workshop.EF_Application_Identification);
  form.slots = WorkshopRecordSlots(data.snapshot);
  form.workshop = true;
  form.tabs = {"События/Ошибки", "Деятельность водителя", "Использование ТС",
               "Местность",      "Специальные состояния", "Контроль",
               "Калибровка"};
  ShowCard(screen, data, form);
  ShowG2Records(screen, data);
  ShowG2Calibrations(screen, data);
}

}  // namespace velomir
