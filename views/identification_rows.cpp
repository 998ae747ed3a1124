#include "views/identification_rows.h"

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/application_identification.h"
#include "records/chip_identification.h"
#include "records/identification.h"
#include "views/grid_header.h"

namespace velomir {

namespace {
const char kNoData[] = "нет данных";
}

void SetLabelRow(Grid& grid, int row, std::string label, std::string value) {
  grid.SetCell(0, row, std::move(label));
  grid.SetCell(1, row, std::move(value));
}

void SetLabelRow(Grid& grid, int row, std::string label, CardText value) {
  grid.SetCell(0, row, std::move(label));
  grid.SetCell(1, row, std::move(value));
}

std::string IdentificationTime(uint32_t timeReal) {
  return timeReal == 0 ? kNoData : TimeTextMinutes(timeReal);
}

void SetLabelTimeRow(Grid& grid, int row, std::string label, uint32_t timeReal) {
  grid.SetCell(0, row, std::move(label));
  WriteTimeCell(grid, 1, row, IdentificationTime(timeReal), timeReal);
}

std::string IdentificationDate(uint32_t timeReal) {
  return timeReal == 0 ? kNoData : DateText(timeReal);
}

std::string NationWithCode(uint8_t code) {
  return Format("%s (0x%.2x)", NationAbbreviation(code).c_str(), code);
}

void WriteChipRows(Grid& grid, Bytes iccFile, Bytes icFile) {
  const records::CardIccIdentification icc = records::DecodeIcc(iccFile);
  const records::CardChipIdentification ic = records::DecodeIc(icFile);
  SetLabelRow(grid, 1, "Микросхема карты:");
  SetLabelRow(grid, 2, "Режим остановки часов", Format("0x%.2x", icc.clockStop));
  SetLabelRow(grid, 3, "Серийный номер карты на ИС",
              Format("%u %.2x.%.2x 0x%.2x 0x%.2x", icc.serialNumber, icc.month, icc.year,
                     icc.type, icc.manufacturerCode));
  SetLabelRow(grid, 4, "Номер утверждения типа карты", FixedText(icc.cardApprovalNumber));
  SetLabelRow(grid, 5, "Идентификатор учреждения", Format("0x%.2x", icc.cardPersonaliserID));
  SetLabelRow(grid, 6, "Идентификатор сборочного предприятия",
              FixedText(icc.embedderIcAssemblerId));
  SetLabelRow(grid, 7, "Идентификатор ИС", Format("0x%.4x", icc.icIdentifier));
  SetLabelRow(grid, 8, "Серийный номер МП", Format("0x%.8x", ic.icSerialNumber));
  SetLabelRow(grid, 9, "Изготовитель МП", Format("0x%.8x", ic.icManufacturingReferences));
}

void WriteApplicationRows(Grid& grid, Bytes applicationIdentification) {
  // Type and version stand at the same place on every card type.
  const records::ApplicationIdentification a =
      records::DecodeApplicationIdentification(applicationIdentification, kCardNone);
  SetLabelRow(grid, 10, "Приложение карты:");
  SetLabelRow(grid, 11, "Тип карты", CardTypeName(a.typeOfTachographCardId));
  SetLabelRow(grid, 12, "Версия структуры карты", Format("0x%.4x", a.cardStructureVersion));
}

void WriteCardIdentificationRows(Grid& grid, Bytes identification) {
  const records::CardIdentification id = records::DecodeCardIdentification(identification);
  SetLabelRow(grid, 1, "Карта:");
  SetLabelRow(grid, 2, "Числовой код страны", NationWithCode(id.cardIssuingMemberState));
  SetLabelRow(grid, 3, "Номер карты", FixedText(id.cardNumber));
  SetLabelRow(grid, 4, "Орган выдавший карту", TrimmedText(id.cardIssuingAuthorityName));
  SetLabelTimeRow(grid, 5, "Дата выдачи карты", id.cardIssueDate);
  SetLabelTimeRow(grid, 6, "Дата начала действия", id.cardValidityBegin);
  SetLabelTimeRow(grid, 7, "Дата окончания срока действия", id.cardExpiryDate);
}

}  // namespace velomir
