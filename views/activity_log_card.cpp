// The control and the company card: identification grids, then the log of
// the controls made with the card, or of the company's activities with it,
// in StringGrid10 and StringGrid9. The two card types run the same steps on
// their own files.
#include "model/encodings.h"
#include "records/application_identification.h"
#include "records/identification.h"
#include "views/activity_log.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

TableCell Card(CardText text) { return TableCell::Card(std::move(text)); }

// StringGrid8 rows 10 to 16 of a control card.
void WriteControlBodyRows(Table& table, Bytes identification) {
  WriteBodyHolderRows(table, identification, "Организация:");
}

// StringGrid8 rows 10 to 13 of a company card.
void WriteCompanyRows(Table& table, Bytes identification) {
  const records::CompanyCardHolderIdentification holder =
      records::DecodeCompanyHolder(identification);
  SetSectionRow(table, 10, "Организация:");
  SetLabelRow(table, 11, "Название", Card(TrimmedText(holder.companyName)));
  SetLabelRow(table, 12, "Адрес", Card(TrimmedText(holder.companyAddress)));
  SetLabelRow(table, 13, "Предпочитаемый язык",
              Card(FixedText(holder.cardHolderPreferredLanguage)));
}

// What differs between the two card types.
struct LogCardForm {
  Bytes application;
  Bytes identification;
  // The number of log records the card states.
  uint16_t records::ApplicationIdentification::*statedCount;
  int rows;  // of both identification grids
  void (*holderRows)(Table& table, Bytes identification);
  ActivityLog (*log)(const CardData& data);
};

LogCardForm FormOf(const CardData& data, uint8_t cardType) {
  if (cardType == kCardCompany) {
    const CompanySlots& slots = data.snapshot.company;
    return {View(slots.EF_Application_Identification),
            View(slots.EF_Identification),
            &records::ApplicationIdentification::noOfCompanyActivityRecords,
            15,
            WriteCompanyRows,
            CompanyActivityLog};
  }
  const ControlSlots& slots = data.snapshot.control;
  return {View(slots.EF_Application_Identification),
          View(slots.EF_Identification),
          &records::ApplicationIdentification::noOfControlActivityRecords,
          17,
          WriteControlBodyRows,
          ControllerActivityLog};
}

uint16_t StatedCount(const LogCardForm& form, uint8_t cardType) {
  return records::DecodeApplicationIdentification(form.application, cardType).*form.statedCount;
}

IdentificationTables Identification(const CardData& data, uint8_t cardType) {
  const LogCardForm form = FormOf(data, cardType);
  IdentificationTables tables;
  WriteChipRows(tables.chip, View(data.snapshot.shared.EF_ICC), View(data.snapshot.shared.EF_IC));
  WriteApplicationRows(tables.chip, form.application);
  // The label counts controls on both card types, although on a company
  // card the number is that of company activity records.
  SetLabelRow(tables.chip, 13, "Макс. число проверок",
              TableCell::Count(StatedCount(form, cardType)));
  tables.chip.rows.resize(form.rows);
  WriteCardIdentificationRows(tables.card, form.identification);
  form.holderRows(tables.card, form.identification);
  tables.card.rows.resize(form.rows);
  return tables;
}

void ShowActivityLogCard(Screen& screen, CardData& data, uint8_t cardType) {
  const LogCardForm form = FormOf(data, cardType);
  data.counts.*form.statedCount = StatedCount(form, cardType);
  const IdentificationTables tables = Identification(data, cardType);
  WriteLabelTable(screen.StringGrid7, tables.chip);
  WriteLabelTable(screen.StringGrid8, tables.card);

  ShowInspectionTab(screen);
  const ActivityLog log = form.log(data);
  if (FillActivityLogList(screen.StringGrid10, log) != 0) {
    ShowActivityLogRecord(screen.StringGrid9, log, NewestActivityRecord(log));
  } else {
    ClearActivityDetail(screen.StringGrid9);
  }
  ShowActivityLogPage(screen, SlotWasRead(form.identification));
}

}  // namespace

IdentificationTables ActivityLogCardIdentification(const CardData& data) {
  return Identification(data, data.counts.cardType);
}

void ShowControlCard(Screen& screen, CardData& data) {
  ShowActivityLogCard(screen, data, kCardControl);
}

void ShowCompanyCard(Screen& screen, CardData& data) {
  ShowActivityLogCard(screen, data, kCardCompany);
}

int FillControllerActivityList(Screen& screen, const CardData& data) {
  return FillActivityLogList(screen.StringGrid10, ControllerActivityLog(data));
}

void ShowControllerActivityRecord(Screen& screen, const CardData& data, uint16_t index) {
  ShowActivityLogRecord(screen.StringGrid9, ControllerActivityLog(data), index);
}

int FillCompanyActivityList(Screen& screen, const CardData& data) {
  return FillActivityLogList(screen.StringGrid10, CompanyActivityLog(data));
}

void ShowCompanyActivityRecord(Screen& screen, const CardData& data, uint16_t index) {
  ShowActivityLogRecord(screen.StringGrid9, CompanyActivityLog(data), index);
}

}  // namespace velomir
