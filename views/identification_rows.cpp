#include "views/identification_rows.h"

#include "model/encodings.h"
#include "model/reference_tables.h"

namespace velomir {

namespace {
const char kNoData[] = "нет данных";
}

void SetLabelRow(Grid& grid, int row, std::string label, std::string value) {
  grid.SetCell(0, row, std::move(label));
  grid.SetCell(1, row, std::move(value));
}

std::string IdentificationTime(uint32_t timeReal) {
  return timeReal == 0 ? kNoData : TimeTextMinutes(timeReal);
}

std::string IdentificationDate(uint32_t timeReal) {
  return timeReal == 0 ? kNoData : DateText(timeReal);
}

std::string NationWithCode(uint8_t code) {
  return Format("%s (0x%.2x)", NationAbbreviation(code).c_str(), code);
}

void WriteChipRows(Grid& grid, Bytes icc, Bytes ic) {
  SetLabelRow(grid, 1, "Микросхема карты:");
  SetLabelRow(grid, 2, "Режим остановки часов", Format("0x%.2x", U8(icc, 0)));
  SetLabelRow(grid, 3, "Серийный номер карты на ИС",
              Format("%u %.2x.%.2x 0x%.2x 0x%.2x", U32BE(icc, 1), U8(icc, 5), U8(icc, 6),
                     U8(icc, 7), U8(icc, 8)));
  SetLabelRow(grid, 4, "Номер утверждения типа карты", FixedText(icc, 9, 8));
  SetLabelRow(grid, 5, "Идентификатор учреждения", Format("0x%.2x", U8(icc, 17)));
  SetLabelRow(grid, 6, "Идентификатор сборочного предприятия", FixedText(icc, 18, 5));
  SetLabelRow(grid, 7, "Идентификатор ИС", Format("0x%.2x%.2x", U8(icc, 23), U8(icc, 24)));
  SetLabelRow(grid, 8, "Серийный номер МП",
              Format("0x%.2x%.2x%.2x%.2x", U8(ic, 0), U8(ic, 1), U8(ic, 2), U8(ic, 3)));
  SetLabelRow(grid, 9, "Изготовитель МП",
              Format("0x%.2x%.2x%.2x%.2x", U8(ic, 4), U8(ic, 5), U8(ic, 6), U8(ic, 7)));
}

void WriteApplicationRows(Grid& grid, Bytes applicationIdentification) {
  const Bytes a = applicationIdentification;
  SetLabelRow(grid, 10, "Приложение карты:");
  SetLabelRow(grid, 11, "Тип карты", CardTypeName(U8(a, 0)));
  SetLabelRow(grid, 12, "Версия структуры карты", Format("0x%.2x%.2x", U8(a, 1), U8(a, 2)));
}

void WriteCardIdentificationRows(Grid& grid, Bytes identification) {
  const Bytes id = identification;
  SetLabelRow(grid, 1, "Карта:");
  SetLabelRow(grid, 2, "Числовой код страны", NationWithCode(U8(id, 0)));
  SetLabelRow(grid, 3, "Номер карты", FixedText(id, 1, 16));
  SetLabelRow(grid, 4, "Орган выдавший карту", TrimmedText(id, 18, 35));
  SetLabelRow(grid, 5, "Дата выдачи карты", IdentificationTime(U32BE(id, 53)));
  SetLabelRow(grid, 6, "Дата начала действия", IdentificationTime(U32BE(id, 57)));
  SetLabelRow(grid, 7, "Дата окончания срока действия", IdentificationTime(U32BE(id, 61)));
}

}  // namespace velomir
