#include <array>

#include "model/encodings.h"
#include "model/reference_tables.h"

namespace velomir {

namespace {

struct CodeText {
  uint8_t code;
  const char* text;
};

// Event and fault types with a text; every other code up to 0x41 has the
// empty text.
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
    {0x11, "Сбой в аутентификации датчика движения"},
    {0x12, "Сбой в аутентификации карточки тахографа"},
    {0x13, "Несанкционированная замена датчика движения"},
    {0x14, "Нарушение целостности данных при вводе в карту"},
    {0x15, "Нарушение целостности данных пользователя в памяти"},
    {0x16, "Внутренняя ошибка при передаче данных"},
    {0x17, "Несанкционированное вскрытие корпуса"},
    {0x18, "Нарушение целостности аппаратного оборудования"},
    {0x21, "Сбой в аутентификации датчика"},
    {0x22, "Нарушение целостности данных датчика"},
    {0x23, "Внутренняя ошибка при передаче данных с датчика"},
    {0x24, "Несанкционированное вскрытие корпуса датчика"},
    {0x25, "Нарушение целостности  датчика"},
    {0x31, "Внутренняя неисправность БУ"},
    {0x32, "Неисправность принтера"},
    {0x33, "Неисправность дисплея"},
    {0x34, "Ошибка при загрузке"},
    {0x35, "Неисправность датчика"},
};

constexpr std::size_t kEventFaultCodes = 0x42;

constexpr std::array<const char*, kEventFaultCodes> kEventFaultTable = [] {
  std::array<const char*, kEventFaultCodes> table{};
  for (const char*& text : table) text = "";
  for (const CodeText& entry : kEventFaultTexts) table[entry.code] = entry.text;
  return table;
}();

}  // namespace

// A card's type byte can hold any value; codes past the table read as the
// empty text of its gaps.
std::string EventFaultText(uint8_t code) {
  return code < kEventFaultTable.size() ? kEventFaultTable[code] : "";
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
