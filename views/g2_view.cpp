#include "views/g2_view.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/cyclic_tables.h"
#include "records/g2_application_identification.h"
#include "records/g2_operations.h"
#include "records/g2_vehicles.h"
#include "views/card_views.h"
#include "views/grid_header.h"

namespace velomir {

namespace {

using namespace records;

const char kUnknown[] = "нет данных";

std::string Coordinate(int32_t value, const char* positive, const char* negative) {
  const int32_t magnitude = std::abs(value);
  return Format("%d°%.2d,%d' %s", magnitude / 1000, magnitude % 1000 / 10, magnitude % 10,
                value < 0 ? negative : positive);
}

std::string Kilometres(uint32_t odometer) { return Format("%u км", odometer); }

// GNSSAccuracy is the HDOP times ten, 1 to 100 (Annex 1C, Appendix 1,
// point 2.77), shown as the HDOP with one decimal, "1,2"; a value outside the
// range is shown as its byte.
std::string AccuracyText(uint8_t accuracy) {
  if (accuracy < 1 || accuracy > 100) return Format("0x%.2x", accuracy);
  return Format("%u,%u", accuracy / 10, accuracy % 10);
}

// A vehicle unit's manufacturer by the published code list, with its code.
std::string ManufacturerText(uint8_t code) {
  const std::string name = ManufacturerName(code);
  return name.empty() ? Format("0x%.2x", code) : Format("%s (0x%.2x)", name.c_str(), code);
}

// The time of a GNSS fix; none (0) when the receiver gave no position.
std::string GnssTimeText(uint32_t time) { return time == 0 ? kUnknown : TimeTextSeconds(time); }

std::string AuthenticationText(uint8_t status) {
  switch (status) {
    case 0: return "не подтверждена";
    case 1: return "подтверждена";
    default: return Format("0x%.2x", status);
  }
}

std::string OperationText(uint8_t type) {
  switch (type) {
    case 1: return "Погрузка";
    case 2: return "Разгрузка";
    case 3: return "Погрузка и разгрузка";
    default: return Format("0x%.2x", type);
  }
}

std::string LoadTypeText(uint8_t type) {
  switch (type) {
    case 0: return "Не определён";
    case 1: return "Пассажиры";
    case 2: return "Груз";
    default: return Format("0x%.2x", type);
  }
}

// The records of a table newest first, those without a time left out.
template <typename Record, typename TimeOf>
std::vector<int> NewestFirst(const G2Table<Record>& table, TimeOf timeOf) {
  std::vector<int> indexes;
  const int held = static_cast<int>(table.records.size());
  for (const int i : NewestFirstIndexes(table.pointerNewestRecord, held)) {
    if (timeOf(table.records[i]) != 0) indexes.push_back(i);
  }
  return indexes;
}

// A cell of a row: its text and, for a time, the TimeReal it shows.
struct RowCell {
  RowCell(std::string text) : text(std::move(text)) {}
  RowCell(const char* text) : text(text) {}
  std::string text;
  std::optional<uint32_t> time;
};
using Rows = std::vector<std::vector<RowCell>>;

// The text a view gives a time, its seconds kept for the workbook.
RowCell TimeCell(std::string text, uint32_t time) {
  RowCell cell(std::move(text));
  cell.time = time;
  return cell;
}

RowCell MinutesCell(uint32_t time) { return TimeCell(TimeTextMinutes(time), time); }

// Writes the rows under the header and ends the grid with one empty row.
void WriteRows(Grid& grid, const char* header, const Rows& rows) {
  WriteHeaderRow(grid, header);
  grid.EmptyFrom(1);
  int row = 1;
  for (const auto& cells : rows) {
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      if (cells[c].time) {
        WriteTimeCell(grid, c, row, cells[c].text, *cells[c].time);
      } else {
        grid.SetCell(c, row, cells[c].text);
      }
    }
    ++row;
  }
  grid.SetRowCount(row + 1);
}

// The authentication of record `index` of a table, when the card keeps one
// for it with the same time.
std::string StatusOf(const G2Table<AuthStatusRecord>& statuses, int index, uint32_t time) {
  if (index < 0 || index >= static_cast<int>(statuses.records.size())) return "";
  const AuthStatusRecord& status = statuses.records[index];
  return status.time == time ? AuthenticationText(status.authenticationStatus) : "";
}

struct G2Files {
  G2ApplicationIdentification application;
  G2ApplicationIdentificationV2 version2;
  const G2Slots& slots;
};

void ShowVehicles(Grid& grid, const G2Files& g2) {
  const auto table =
      ReadG2VehiclesUsed(View(g2.slots.EF_Vehicles_Used), g2.application.noOfCardVehicleRecords);
  Rows rows;
  for (const int i : NewestFirst(table, [](const auto& r) { return r.vehicle.vehicleFirstUse; })) {
    const CardVehicleRecord& v = table.records[i].vehicle;
    rows.push_back({MinutesCell(v.vehicleFirstUse),
                    TimeCell(VehicleLastUseText(v), v.vehicleLastUse),
                    Kilometres(v.vehicleOdometerBegin), VehicleOdometerEndText(v),
                    FixedText(v.vehicleRegistrationNumber),
                    NationAbbreviation(v.vehicleRegistrationNation),
                    TrimmedText(table.records[i].vehicleIdentificationNumber),
                    Format("%.4x", v.vuDataBlockCounter)});
  }
  WriteRows(grid,
            "Начало_использования, Окончание_использования, Начальный_пробег, Конечный_пробег, "
            "Номер_ТС, Страна, VIN, Счётчик_блоков",
            rows);
}

void ShowVehicleUnits(Grid& grid, const G2Files& g2) {
  const auto table = ReadVehicleUnitsUsed(View(g2.slots.EF_VehicleUnits_Used),
                                          g2.application.noOfCardVehicleUnitRecords);
  Rows rows;
  for (const int i : NewestFirst(table, [](const auto& r) { return r.timeStamp; })) {
    const CardVehicleUnitRecord& u = table.records[i];
    rows.push_back({MinutesCell(u.timeStamp), ManufacturerText(u.manufacturerCode),
                    Format("%u", u.deviceID), TrimmedText(u.vuSoftwareVersion)});
  }
  WriteRows(grid, "Время_вставки_карты, Изготовитель_БУ, Устройство, Версия_ПО", rows);
}

// Places and positions after three hours of driving together, newest first.
void ShowPositions(Grid& grid, const G2Files& g2) {
  struct Row {
    uint32_t time;
    std::vector<RowCell> cells;
  };
  std::vector<Row> rows;
  const int placeCount = g2.application.noOfCardPlaceRecords;
  const auto places = ReadG2Places(View(g2.slots.EF_Places), placeCount);
  const auto placeStatuses = ReadAuthStatuses(View(g2.slots.EF_Places_Authentication), placeCount);
  for (const int i : NewestFirst(places, [](const auto& r) { return r.place.entryTime; })) {
    const PlaceRecord& p = places.records[i].place;
    const GNSSPlaceRecord& gnss = places.records[i].entryGNSSPlaceRecord;
    rows.push_back({p.entryTime,
                    {MinutesCell(p.entryTime), EntryTypeText(p.entryTypeDailyWorkPeriod),
                     NationAbbreviation(p.dailyWorkPeriodCountry), LatitudeText(gnss.geoCoordinates),
                     LongitudeText(gnss.geoCoordinates), AccuracyText(gnss.gnssAccuracy),
                     Kilometres(p.vehicleOdometerValue), StatusOf(placeStatuses, i, p.entryTime),
                     Format("0x%.2x", p.dailyWorkPeriodRegion), GnssTimeText(gnss.timeStamp)}});
  }
  const int drivingCount = g2.application.noOfGNSSADRecords;
  const auto driving = ReadGNSSAccumulatedDriving(View(g2.slots.EF_GNSS_Places), drivingCount);
  const auto drivingStatuses =
      ReadAuthStatuses(View(g2.slots.EF_GNSS_Places_Authentication), drivingCount);
  for (const int i : NewestFirst(driving, [](const auto& r) { return r.timeStamp; })) {
    const GNSSAccumulatedDrivingRecord& d = driving.records[i];
    const GNSSPlaceRecord& gnss = d.gnssPlaceRecord;
    rows.push_back({d.timeStamp,
                    {MinutesCell(d.timeStamp), "3 ч вождения", "",
                     LatitudeText(gnss.geoCoordinates), LongitudeText(gnss.geoCoordinates),
                     AccuracyText(gnss.gnssAccuracy), Kilometres(d.vehicleOdometerValue),
                     StatusOf(drivingStatuses, i, d.timeStamp), "", GnssTimeText(gnss.timeStamp)}});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.time > b.time; });
  Rows cells;
  for (Row& row : rows) cells.push_back(std::move(row.cells));
  WriteRows(grid,
            "Время, Запись, Страна, Широта, Долгота, Точность, Одометр, Подлинность, Регион, "
            "Время_GNSS",
            cells);
}

void ShowBorderCrossings(Grid& grid, const G2Files& g2) {
  const auto table = ReadBorderCrossings(View(g2.slots.EF_Border_Crossings),
                                         g2.version2.noOfBorderCrossingRecords);
  Rows rows;
  for (const int i :
       NewestFirst(table, [](const auto& r) { return r.gnssPlaceAuthRecord.timeStamp; })) {
    const CardBorderCrossingRecord& b = table.records[i];
    const GNSSPlaceRecord& gnss = b.gnssPlaceAuthRecord;
    rows.push_back({MinutesCell(gnss.timeStamp), NationAbbreviation(b.countryLeft),
                    NationAbbreviation(b.countryEntered), LatitudeText(gnss.geoCoordinates),
                    LongitudeText(gnss.geoCoordinates), AccuracyText(gnss.gnssAccuracy),
                    Kilometres(b.vehicleOdometerValue),
                    AuthenticationText(gnss.authenticationStatus)});
  }
  WriteRows(grid,
            "Время, Выезд_из, Въезд_в, Широта, Долгота, Точность, Одометр, Подлинность", rows);
}

void ShowLoadUnload(Grid& grid, const G2Files& g2) {
  const auto table = ReadLoadUnloadOperations(View(g2.slots.EF_Load_Unload_Operations),
                                              g2.version2.noOfLoadUnloadRecords);
  Rows rows;
  for (const int i : NewestFirst(table, [](const auto& r) { return r.timeStamp; })) {
    const CardLoadUnloadRecord& l = table.records[i];
    const GNSSPlaceRecord& gnss = l.gnssPlaceAuthRecord;
    rows.push_back({MinutesCell(l.timeStamp), OperationText(l.operationType),
                    LatitudeText(gnss.geoCoordinates), LongitudeText(gnss.geoCoordinates),
                    AccuracyText(gnss.gnssAccuracy), Kilometres(l.vehicleOdometerValue),
                    AuthenticationText(gnss.authenticationStatus)});
  }
  WriteRows(grid, "Время, Операция, Широта, Долгота, Точность, Одометр, Подлинность", rows);
}

void ShowLoadTypes(Grid& grid, const G2Files& g2) {
  const auto table = ReadLoadTypeEntries(View(g2.slots.EF_Load_Type_Entries),
                                         g2.version2.noOfLoadTypeEntryRecords);
  Rows rows;
  for (const int i : NewestFirst(table, [](const auto& r) { return r.timeStamp; })) {
    rows.push_back({MinutesCell(table.records[i].timeStamp),
                    LoadTypeText(table.records[i].loadTypeEntered)});
  }
  WriteRows(grid, "Время, Тип_груза", rows);
}

}  // namespace

std::string LatitudeText(const GeoCoordinates& position) {
  return position.Known() ? Coordinate(position.latitude, "с.ш.", "ю.ш.") : kUnknown;
}

std::string LongitudeText(const GeoCoordinates& position) {
  return position.Known() ? Coordinate(position.longitude, "в.д.", "з.д.") : kUnknown;
}

void ShowG2Records(Screen& screen, const CardData& data) {
  screen.g2 = G2Screen{};
  const G2Slots& slots = data.snapshot.g2;
  const G2Files g2{DecodeG2ApplicationIdentification(View(slots.EF_Application_Identification)),
                   DecodeG2ApplicationIdentificationV2(View(slots.EF_Application_Identification_V2)),
                   slots};
  if (g2.application.typeOfTachographCardId == kCardNone) return;
  G2Screen& s = screen.g2;
  s.present = true;
  s.version2 = g2.application.IsVersion2();
  ShowVehicles(s.Vehicles, g2);
  ShowVehicleUnits(s.VehicleUnits, g2);
  ShowPositions(s.Positions, g2);
  if (!s.version2) return;
  ShowBorderCrossings(s.BorderCrossings, g2);
  ShowLoadUnload(s.LoadUnload, g2);
  ShowLoadTypes(s.LoadTypes, g2);
}

}  // namespace velomir
