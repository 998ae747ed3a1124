#include <array>

#include "model/encodings.h"
#include "model/reference_tables.h"

namespace velomir {

namespace {

struct CodeText {
  uint8_t code;
  const char* text;
};

// The event and fault types (EventFaultType) of both generations: Annex 1B
// of Reg. (EEC) 3821/85 as amended (0x0A by Reg. (EC) 1266/2009), Annex 1C
// of Reg. (EU) 2016/799, point 2.70, as amended by Reg. (EU) 2021/1228
// (0x0F, 0x1C and 0x3A). The generations never give one code two meanings,
// so one table serves both. 0x00 marks an empty record and keeps the empty
// text; the codes reserved for future use have no text, so that a grid shows
// only their number.
constexpr CodeText kEventFaultTexts[] = {
    {0x01, "Ввод недействительной карты"},
    {0x02, "Несовместимость карт"},
    {0x03, "Нестыковка времени"},
    {0x04, "Управление без соответствующей карты"},
    {0x05, "Ввод карты в процессе управления"},
    {0x06, "Последний сеанс завершен неправильно"},
    {0x07, "Превышение скорости"},
    {0x08, "Прекращение электропитания"},
    {0x09, "Ошибка данных о движении"},
    {0x0A, "Конфликт движения транспортного средства"},
    {0x0B, "Конфликт времени (GNSS и внутренние часы БУ)"},
    {0x0C, "Ошибка связи с устройством дистанционной связи"},
    {0x0D, "Отсутствие данных о местоположении от приемника GNSS"},
    {0x0E, "Ошибка связи с внешним устройством GNSS"},
    {0x0F, "Аномалия GNSS"},
    {0x10, "Попытка нарушения защиты БУ без уточнения"},
    {0x11, "Сбой в аутентификации датчика движения"},
    {0x12, "Сбой в аутентификации карточки тахографа"},
    {0x13, "Несанкционированная замена датчика движения"},
    {0x14, "Нарушение целостности данных при вводе в карту"},
    {0x15, "Нарушение целостности данных пользователя в памяти"},
    {0x16, "Внутренняя ошибка при передаче данных"},
    {0x17, "Несанкционированное вскрытие корпуса"},
    {0x18, "Нарушение целостности аппаратного оборудования"},
    {0x19, "Обнаружение вмешательства в работу GNSS"},
    {0x1A, "Сбой в аутентификации внешнего устройства GNSS"},
    {0x1B, "Истек срок действия сертификата внешнего устройства GNSS"},
    {0x1C, "Несоответствие данных о движении и сохраненных данных о деятельности водителя"},
    {0x20, "Попытка нарушения защиты датчика без уточнения"},
    {0x21, "Сбой в аутентификации датчика"},
    {0x22, "Нарушение целостности данных датчика"},
    {0x23, "Внутренняя ошибка при передаче данных с датчика"},
    {0x24, "Несанкционированное вскрытие корпуса датчика"},
    {0x25, "Нарушение целостности  датчика"},
    {0x30, "Неисправность контрольного устройства без уточнения"},
    {0x31, "Внутренняя неисправность БУ"},
    {0x32, "Неисправность принтера"},
    {0x33, "Неисправность дисплея"},
    {0x34, "Ошибка при загрузке"},
    {0x35, "Неисправность датчика"},
    {0x36, "Неисправность внутреннего приемника GNSS"},
    {0x37, "Неисправность внешнего устройства GNSS"},
    {0x38, "Неисправность устройства дистанционной связи"},
    {0x39, "Неисправность интерфейса ITS"},
    {0x3A, "Неисправность внутреннего датчика"},
    {0x40, "Неисправность карты без уточнения"},
};

// 0x80 to 0xFF are the manufacturer's own codes.
constexpr uint8_t kFirstManufacturerCode = 0x80;
constexpr char kManufacturerSpecific[] = "Код изготовителя";

constexpr std::array<const char*, kFirstManufacturerCode> kEventFaultTable = [] {
  std::array<const char*, kFirstManufacturerCode> table{};
  for (const char*& text : table) text = "";
  for (const CodeText& entry : kEventFaultTexts) table[entry.code] = entry.text;
  return table;
}();

// The manufacturer codes of the list the Joint Research Centre keeps for the
// European Commission (ManufacturerCode, Annex 1B and Annex 1C, Appendix 1),
// under each manufacturer's present name.
constexpr CodeText kManufacturerNames[] = {
    {0x10, "Actia S.A."},
    {0x11, "Security Printing and Systems Ltd."},
    {0x12, "Austria Card Plastikkarten und Ausweissysteme GmbH"},
    {0x13, "Agencija za komercijalnu djelatnost d.o.o. (AKD)"},
    {0x15, "ASELSAN"},
    {0x17, "Real Casa de la Moneda"},
    {0x18, "BARBÉ S.R.L."},
    {0x20, "CETIS d.d."},
    {0x21, "certSIGN"},
    {0x22, "RUE Cryptotech"},
    {0x23, "Centr Modernizatcii Transporta OOO (CMT - LLC)"},
    {0x24, "Pars Ar-Ge Ltd"},
    {0x28, "Datakom"},
    {0x29, "DVLA"},
    {0x30, "IDEMIA The Netherlands BV"},
    {0x32, "intellic GmbH"},
    {0x38, "Fábrica Nacional de Moneda y Timbre"},
    {0x39, "First Print Yard"},
    {0x40, "Giesecke & Devrient GmbH"},
    {0x43, "Giesecke & Devrient GB Ltd."},
    {0x44, "Giesecke & Devrient sa/nv"},
    {0x45, "GrafoCARD"},
    {0x48, "Hungarian Banknote Printing Co. Ltd."},
    {0x50, "Imprimerie Nationale"},
    {0x51, "Imprensa Nacional-Casa da Moeda, SA"},
    {0x52, "InfoCamere S.C.p.A"},
    {0x61, "KazTACHOnet LLP"},
    {0x68, "LESIKAR a.s."},
    {0x69, "LEDA-SL"},
    {0x78, "NAP automotive Produkte GmbH"},
    {0x81, "Morpho e-documents"},
    {0x82, "ORGA Zelenograd ZAO"},
    {0x84, "ORGA Kartensysteme GmbH"},
    {0x88, "Asseco Czech Republic a.s."},
    {0x89, "Polska Wytwórnia Papierów Wartościowych S.A. - PWPW S.A."},
    {0x8A, "Papiery Powlekane Pasaco Sp. z o.o."},
    {0x98, "TahoNetSoft"},
    {0xA1, "Continental Automotive GmbH"},
    {0xA2, "Stoneridge Electronics AB"},
    {0xA3, "Gemalto"},
    {0xA4, "3M Security Printing and Systems Ltd."},
    {0xA5, "STMicroelectronics - Incard Division"},
    {0xA6, "STÁTNÍ TISKÁRNA CENIN, státní podnik"},
    {0xAB, "T-Systems International GmbH"},
    {0xAC, "Gemalto AG"},
    {0xAD, "Trüb Baltic AS"},
    {0xAE, "TEMPEST a.s."},
    {0xAF, "Trueb - DEMAX PLC"},
    {0xB0, "TAYROL LIMITED"},
    {0xB1, "UŽDAROJI AKCINĖ BENDROVĖ \"LODVILA\""},
    {0xD8, "Union of Chambers and Commodity Exchanges of Turkey - TOBB"},
    {0xE0, "Turker Roll Paper Trade"},
};

}  // namespace

std::string EventFaultText(uint8_t code) {
  return code < kFirstManufacturerCode ? kEventFaultTable[code] : kManufacturerSpecific;
}

std::string ManufacturerName(uint8_t code) {
  for (const CodeText& entry : kManufacturerNames) {
    if (entry.code == code) return entry.text;
  }
  return "";
}

std::string EntryTypeText(uint8_t code) {
  switch (code) {
    case 0: return "Ввод карты";
    case 1: return "Извлечение карты";
    case 2: return "Ручной ввод начала раб. периода";
    case 3: return "Ручной ввод окончания раб. периода";
    case 4: return "Начало. Зафиксированно БУ";
    case 5: return "Окончание. Зафиксированно БУ";
    default: return "0";
  }
}

std::string SpecificConditionText(uint8_t code) {
  switch (code) {
    case 1: return "Вне обхвата. Начало.";
    case 2: return "Вне обхвата. Конец.";
    case 3: return "Паром/Поезд";
    default: return Format("0x%.2x", code);
  }
}

std::string CardTypeName(uint8_t code) {
  switch (code) {
    case 0: return "Отсутствует";
    case 1: return "Водитель";
    case 2: return "Мастер";
    case 3: return "Контролер";
    case 4: return "Предприятие";
    default: return Format("0x%.2x", code);
  }
}

}  // namespace velomir
