/*
 * Turns the calibration records of a second-generation workshop application into a table with one
 * row per calibration and writes it into screen.g2.Calibrations. G2CalibrationTable decodes the
 * application identification and reads the calibration file, plus the additional data file with
 * the same record count on version 2. It walks the records newest first from the file's pointer,
 * skipping those with no old time. RowOf formats each field through the small text helpers, in the
 * column order kTitles fixes. ShowG2Calibrations first resets the grid when an earlier card filled
 * it.
 */
#include "views/g2_calibration_view.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/cyclic_tables.h"
#include "records/g2_application_identification.h"
#include "records/g2_calibration.h"
#include "views/g2_view.h"

namespace velomir {

namespace {

using namespace records;

// CalibrationPurpose (Annex IC, Appendix 1): 1 to 6; the others reserved or
// the manufacturer's, shown by their code.
std::string PurposeText(uint8_t purpose) {
  // Purpose codes 1 to 6 have names; any other shows as hex, so 9 gives "0x09".
  switch (purpose) {
    case 1: return "Активация";
    case 2: return "Первая установка";
    case 3: return "Установка";
    case 4: return "Инспекция";
    case 5: return "Ввод регистрационного номера предприятием";
    case 6: return "Корректировка времени без калибровки";
    default: return Format("0x%.2x", purpose);
  }
}

// EquipmentType (Annex IC, Appendix 1) of the equipment a seal closes.
std::string EquipmentText(uint8_t type) {
  switch (type) {
    case 6: return "бортовое устройство";
    case 7: return "датчик движения";
    case 8: return "внешний модуль GNSS";
    case 9: return "модуль дистанционной связи";
    case 10: return "модуль интерфейса ITS";
    case 11: return "табличка";
    case 12: return "адаптер M1/N1";
    case 15: return "внешнее подключение GNSS";
    default: return Format("тип 0x%.2x", type);
  }
}

// Printable bytes as they are, any other as hexadecimal digits.
std::string PrintableOrHex(Bytes bytes) {
  // An empty field counts as not printable and gives an empty text. A single byte outside 0x20 to
  // 0x7E turns the whole field into hex, so {0x41, 0x01} gives "4101".
  const bool printable = !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) {
    return b >= 0x20 && b < 0x7F;
  });
  std::string text;
  for (const uint8_t b : bytes)
    text += printable ? std::string(1, static_cast<char>(b)) : Format("%.2X", b);
  return text;
}

std::string ManufacturerText(uint8_t code) {
  const std::string name = ManufacturerName(code);
  // A code without a name in the list shows as hex.
  return name.empty() ? Format("0x%.2x", code) : name;
}

// "412237, 06/23, <manufacturer>": the number, the month and year of
// manufacture, the manufacturer; empty when the record names no such
// equipment.
std::string SerialText(const ExtendedSerialNumber& serial) {
  if (serial.Empty()) return "";
  // The month is the high byte and the year the low one, each printed as two hex digits: 0x0623
  // gives "06/23".
  return Format("%u, %.2x/%.2x, ", serial.serialNumber, serial.monthYear >> 8,
                serial.monthYear & 0xFF) +
         ManufacturerText(serial.manufacturerCode);
}

// The seals the record counts (at most the five it has room for): "датчик
// движения RT 100000; ...".
std::string SealsText(const G2CalibrationRecord& c) {
  std::string text;
  // The count is capped at the array size, so a larger stored count never reads past the five
  // seals.
  const int count = std::min<int>(c.noOfSealRecords, g2_calibration_record::kSealRecords);
  for (int i = 0; i < count; ++i) {
    const SealRecord& seal = c.seals[i];
    // The 16-bit manufacturer code is split high byte first, so two printable bytes show as two
    // letters.
    const uint8_t maker[] = {static_cast<uint8_t>(seal.manufacturerCode >> 8),
                             static_cast<uint8_t>(seal.manufacturerCode & 0xFF)};
    if (!text.empty()) text += "; ";
    text += EquipmentText(seal.equipmentType) + " " + PrintableOrHex(Bytes(maker, 2)) + " " +
            PrintableOrHex(seal.sealIdentifier);
  }
  return text;
}

TableCell TimeOrEmpty(uint32_t timeReal) {
  return timeReal == 0 ? TableCell{} : TableCell::Time(timeReal);
}

TableCell Card(Bytes bytes) { return TableCell::Card(FixedText(bytes)); }
TableCell Text(std::string text) { return TableCell::Text(std::move(text)); }

// One title per column, in the order RowOf writes its cells: 21 for every calibration, and the
// last three only from the version-2 additional data.
const char* const kTitles[] = {"Время калибровки",
                               "Цель калибровки",
                               "VIN",
                               "Номер ТС",
                               "Страна",
                               "W",
                               "K",
                               "L, мм",
                               "Тип шин",
                               "Ограничение скорости",
                               "Старый пробег",
                               "Новый пробег",
                               "Новое время",
                               "Следующая калибровка",
                               "Заводской номер БУ",
                               "Серийный номер БУ",
                               "Серийный номер датчика",
                               "Серийный номер модуля GNSS",
                               "Серийный номер модуля связи",
                               "Возможности БУ",
                               "Пломбы",
                               "Тип груза по умолчанию",
                               "Страна калибровки",
                               "Время ввода страны"};

TableRow RowOf(const G2CalibrationRecord& c, const CalibrationAddDataRecord* added) {
  const WorkshopCardCalibrationRecord& b = c.base;
  TableRow row{{TableCell::Time(b.oldTimeValue),
                Text(PurposeText(b.calibrationPurpose)),
                Card(b.vehicleIdentificationNumber),
                Card(b.vehicleRegistrationNumber),
                Text(NationAbbreviation(b.vehicleRegistrationNation)),
                TableCell::Count(b.wVehicleCharacteristicConstant),
                TableCell::Count(b.kConstantOfRecordingEquipment),
                TableCell::Count(b.lTyreCircumference >> 3),
                Card(b.tyreSize),
                TableCell::Count(b.authorisedSpeed),
                TableCell::Distance(b.oldOdometerValue),
                TableCell::Distance(b.newOdometerValue),
                TimeOrEmpty(b.newTimeValue),
                TimeOrEmpty(b.nextCalibrationDate),
                Card(b.vuPartNumber),
                Text(SerialText(c.vuSerialNumber)),
                Text(SerialText(c.sensorSerialNumber)),
                Text(SerialText(c.sensorGNSSSerialNumber)),
                Text(SerialText(c.rcmSerialNumber)),
                Text(Format("0x%.2x", c.vuAbility)),
                Text(SealsText(c))}};
  if (added != nullptr) {
    row.cells.push_back(Text(LoadTypeText(added->byDefaultLoadType)));
    row.cells.push_back(Text(NationAbbreviation(added->calibrationCountry)));
    row.cells.push_back(TimeOrEmpty(added->calibrationCountryTimestamp));
  } else {
    // Without additional data the row is padded with empty cells to the 24 titles, so it is as
    // wide as the header.
    row.cells.resize(std::size(kTitles));
  }
  return row;
}

}  // namespace

std::optional<Table> G2CalibrationTable(const CardData& data) {
  const G2Slots& slots = data.snapshot.g2;
  const G2ApplicationIdentification application =
      DecodeG2ApplicationIdentification(View(slots.EF_Application_Identification));
  // Any card type other than workshop gives no table.
  if (application.typeOfTachographCardId != kCardWorkshop) return std::nullopt;
  const int count = application.noOfCalibrationRecords;
  const G2Table<G2CalibrationRecord> calibrations =
      ReadG2Calibrations(View(slots.EF_Calibration), count);
  // The additional data of version 2 belong to the calibration of the same
  // index, when they name its time.
  const G2Table<CalibrationAddDataRecord> additions =
      application.IsVersion2() ? ReadCalibrationAddData(View(slots.EF_Calibration_Add_Data), count)
                               : G2Table<CalibrationAddDataRecord>{};
  Table table{{std::begin(kTitles), std::end(kTitles)}, {}};
  const int held = static_cast<int>(calibrations.records.size());
  // Records are walked newest first from the file's pointer; the index i also selects the matching
  // additional-data record.
  for (const int i : NewestFirstIndexes(calibrations.pointerNewestRecord, held)) {
    const G2CalibrationRecord& c = calibrations.records[i];
    // A zero calibration time marks an unused slot, which is skipped.
    if (c.base.oldTimeValue == 0) continue;
    // Additional data count only when the same index exists and carries the same old time value;
    // on version 1 the additions are empty, so added stays null.
    const CalibrationAddDataRecord* added =
        i < static_cast<int>(additions.records.size()) &&
                additions.records[i].oldTimeValue == c.base.oldTimeValue
            ? &additions.records[i]
            : nullptr;
    table.rows.push_back(RowOf(c, added));
  }
  return table;
}

void ShowG2Calibrations(Screen& screen, const CardData& data) {
  // A grid an earlier card filled is replaced by a new one before anything is written.
  if (screen.g2.calibrations) {  // else the grid is as new
    screen.g2.calibrations = false;
    screen.g2.Calibrations = G2Screen{}.Calibrations;
  }
  const std::optional<Table> table = G2CalibrationTable(data);
  // Without a table the flag stays false and the grid stays as new.
  if (!table) return;
  screen.g2.calibrations = true;
  WriteHeaderRow(screen.g2.Calibrations, table->header);
  WriteTableRows(screen.g2.Calibrations, *table, 1);
}

}  // namespace velomir
