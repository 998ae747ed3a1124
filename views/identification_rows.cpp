#include "views/identification_rows.h"

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/application_identification.h"
#include "records/chip_identification.h"
#include "records/identification.h"

namespace velomir {

namespace {
constexpr FixedWords kNoData = "нет данных";

TableCell Text(std::string text) { return TableCell::Text(std::move(text)); }
}  // namespace

TableCell IdentificationTime(uint32_t timeReal) {
  return timeReal == 0 ? TableCell::Fixed(kNoData) : TableCell::Time(timeReal);
}

std::string IdentificationDate(uint32_t timeReal) {
  return timeReal == 0 ? std::string(kNoData.Text()) : DateText(timeReal);
}

std::string NationWithCode(uint8_t code) {
  return Format("%s (0x%.2x)", NationAbbreviation(code).c_str(), code);
}

void WriteChipRows(Table& table, Bytes iccFile, Bytes icFile) {
  const records::CardIccIdentification icc = records::DecodeIcc(iccFile);
  const records::CardChipIdentification ic = records::DecodeIc(icFile);
  SetSectionRow(table, 1, "Микросхема карты:");
  SetLabelRow(table, 2, "Режим остановки часов", Text(Format("0x%.2x", icc.clockStop)));
  SetLabelRow(table, 3, "Серийный номер карты на ИС",
              Text(Format("%u %.2x.%.2x 0x%.2x 0x%.2x", icc.serialNumber, icc.month, icc.year,
                          icc.type, icc.manufacturerCode)));
  SetLabelRow(table, 4, "Номер утверждения типа карты",
              TableCell::Card(FixedText(icc.cardApprovalNumber)));
  SetLabelRow(table, 5, "Идентификатор учреждения", Text(Format("0x%.2x", icc.cardPersonaliserID)));
  SetLabelRow(table, 6, "Идентификатор сборочного предприятия",
              TableCell::Card(FixedText(icc.embedderIcAssemblerId)));
  SetLabelRow(table, 7, "Идентификатор ИС", Text(Format("0x%.4x", icc.icIdentifier)));
  SetLabelRow(table, 8, "Серийный номер МП", Text(Format("0x%.8x", ic.icSerialNumber)));
  SetLabelRow(table, 9, "Изготовитель МП", Text(Format("0x%.8x", ic.icManufacturingReferences)));
}

void WriteApplicationRows(Table& table, Bytes applicationIdentification) {
  // Type and version stand at the same place on every card type.
  const records::ApplicationIdentification a =
      records::DecodeApplicationIdentification(applicationIdentification, kCardNone);
  SetSectionRow(table, 10, "Приложение карты:");
  SetLabelRow(table, 11, "Тип карты", Text(CardTypeName(a.typeOfTachographCardId)));
  SetLabelRow(table, 12, "Версия структуры карты", Text(Format("0x%.4x", a.cardStructureVersion)));
}

void WriteCardIdentificationRows(Table& table, Bytes identification) {
  const records::CardIdentification id = records::DecodeCardIdentification(identification);
  SetSectionRow(table, 1, "Карта:");
  SetLabelRow(table, 2, "Числовой код страны", Text(NationWithCode(id.cardIssuingMemberState)));
  SetLabelRow(table, 3, "Номер карты", TableCell::Card(FixedText(id.cardNumber)));
  SetLabelRow(table, 4, "Орган выдавший карту",
              TableCell::Card(TrimmedText(id.cardIssuingAuthorityName)));
  SetLabelRow(table, 5, "Дата выдачи карты", IdentificationTime(id.cardIssueDate));
  SetLabelRow(table, 6, "Дата начала действия", IdentificationTime(id.cardValidityBegin));
  SetLabelRow(table, 7, "Дата окончания срока действия", IdentificationTime(id.cardExpiryDate));
}

IdentificationTables IdentificationTablesOf(const CardData& data) {
  switch (data.counts.cardType) {
    case kCardDriver: return DriverWorkshopIdentification(data, false);
    case kCardWorkshop: return DriverWorkshopIdentification(data, true);
    case kCardControl:
    case kCardCompany: return ActivityLogCardIdentification(data);
    default: return {};
  }
}

void WriteBodyHolderRows(Table& table, Bytes identification, FixedWords bodyTitle) {
  const records::BodyCardHolderIdentification holder = records::DecodeBodyHolder(identification);
  const auto card = [](CardText text) { return TableCell::Card(std::move(text)); };
  SetSectionRow(table, 10, bodyTitle);
  SetLabelRow(table, 11, "Название", card(TrimmedText(holder.bodyName)));
  SetLabelRow(table, 12, "Адрес", card(TrimmedText(holder.bodyAddress)));
  SetSectionRow(table, 13, "Владелец карты:");
  SetLabelRow(table, 14, "Фамилия", card(TrimmedText(holder.holderSurname)));
  SetLabelRow(table, 15, "Имя", card(TrimmedText(holder.holderFirstNames)));
  SetLabelRow(table, 16, "Предпочитаемый язык",
              card(FixedText(holder.cardHolderPreferredLanguage)));
}

}  // namespace velomir
