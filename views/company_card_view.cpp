// The company card: identification grids, then the log of the company's
// activities with the card in StringGrid10 and StringGrid9.
#include "model/encodings.h"
#include "records/application_identification.h"
#include "records/identification.h"
#include "views/activity_log.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

// Fills rows 10 to 13 with the company section; name and address are trimmed, and the language is
// shown as fixed text.
void WriteCompanyRows(Grid& grid, Bytes identification) {
  const records::CompanyCardHolderIdentification holder =
      records::DecodeCompanyHolder(identification);
  SetLabelRow(grid, 10, "Организация:");
  SetLabelRow(grid, 11, "Название", TrimmedText(holder.companyName));
  SetLabelRow(grid, 12, "Адрес", TrimmedText(holder.companyAddress));
  SetLabelRow(grid, 13, "Предпочитаемый язык", FixedText(holder.cardHolderPreferredLanguage));
}

}  // namespace

void ShowCompanyCard(Screen& screen, CardData& data) {
  const CompanySlots& slots = data.snapshot.company;
  const Bytes application = View(slots.EF_Application_Identification);
  const Bytes identification = View(slots.EF_Identification);

  screen.StringGrid7.EmptyFrom(0);
  WriteChipRows(screen.StringGrid7, View(data.snapshot.shared.EF_ICC),
                View(data.snapshot.shared.EF_IC));
  // The decoded count is stored in data.counts before the label below reads it and before the
  // activity list is built.
  data.counts.noOfCompanyActivityRecords =
      records::DecodeApplicationIdentification(application, kCardCompany)
          .noOfCompanyActivityRecords;
  WriteApplicationRows(screen.StringGrid7, application);
  // The label counts controls on both card types, although here the number
  // is that of company activity records.
  SetLabelRow(screen.StringGrid7, 13, "Макс. число проверок",
              Format("%d", data.counts.noOfCompanyActivityRecords));

  screen.StringGrid8.EmptyFrom(0);
  WriteCardIdentificationRows(screen.StringGrid8, identification);
  WriteCompanyRows(screen.StringGrid8, identification);
  // Both grids are set to 15 rows once all their rows are written.
  screen.StringGrid7.SetRowCount(15);
  screen.StringGrid8.SetRowCount(15);

  ShowInspectionTab(screen);
  // When the list has lines, the record at the log's newest pointer is shown; an empty list clears
  // the detail grid instead.
  if (FillCompanyActivityList(screen, data) != 0) {
    ShowCompanyActivityRecord(screen, data, NewestActivityRecord(CompanyActivityLog(data)));
  } else {
    ClearActivityDetail(screen.StringGrid9);
  }
  // Whether the identification slot was read decides how the page is shown.
  ShowActivityLogPage(screen, SlotWasRead(identification));
}

int FillCompanyActivityList(Screen& screen, const CardData& data) {
  return FillActivityLogList(screen.StringGrid10, CompanyActivityLog(data));
}

void ShowCompanyActivityRecord(Screen& screen, const CardData& data, uint16_t index) {
  ShowActivityLogRecord(screen.StringGrid9, CompanyActivityLog(data), index);
}

}  // namespace velomir
