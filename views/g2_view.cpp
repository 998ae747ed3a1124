/*
 * Builds the tables of a card's second-generation application and writes them into the grids of
 * screen.g2. G2TablesOf decodes the application identification and its version-2 part. It fills
 * vehicles, vehicle units and positions for any card with the application, and the driver tables
 * (events, faults, activity days, conditions, identification, licence, current usage, control,
 * last download) only for a driver card. Border crossings, load operations and load types come
 * only on version 2. ShowG2Records resets screen.g2, copies each table into its grid and sets the
 * present, version2 and driverRecords flags that tell which grids hold data.
 */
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
#include "records/g2_driver_files.h"
#include "records/g2_operations.h"
#include "records/g2_vehicles.h"
#include "records/identification.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

using namespace records;

// Text for a missing time or an unknown position.
const char kUnknown[] = "нет данных";

// The value packs degrees, minutes and tenths of a minute as decimal digits: 55456 gives 55
// degrees, 456 / 10 = 45 minutes and 6 tenths, "55°45,6'". The sign picks the hemisphere suffix,
// so -37125 as a longitude gives "37°12,5' з.д.".
std::string Coordinate(int32_t value, const char* positive, const char* negative) {
  const int32_t magnitude = std::abs(value);
  return Format("%d°%.2d,%d' %s", magnitude / 1000, magnitude % 1000 / 10, magnitude % 10,
                value < 0 ? negative : positive);
}

TableCell Kilometres(uint32_t odometer) { return TableCell::Distance(odometer); }
TableCell Text(std::string text) { return TableCell::Text(std::move(text)); }
TableCell Card(CardText text) { return TableCell::Card(std::move(text)); }

// GNSSAccuracy is the HDOP times ten, 1 to 100 (Annex 1C, Appendix 1,
// point 2.77), shown as the HDOP with one decimal, "1,2"; a value outside the
// range is shown as its byte.
std::string AccuracyText(uint8_t accuracy) {
  // A trace: 12 gives "1,2" and 100 gives "10,0", while 0 gives "0x00" and 101 gives "0x65".
  if (accuracy < 1 || accuracy > 100) return Format("0x%.2x", accuracy);
  return Format("%u,%u", accuracy / 10, accuracy % 10);
}

// A vehicle unit's manufacturer by the published code list, with its code.
std::string ManufacturerText(uint8_t code) {
  const std::string name = ManufacturerName(code);
  // A known code shows its name and code, an unknown one only the code.
  return name.empty() ? Format("0x%.2x", code) : Format("%s (0x%.2x)", name.c_str(), code);
}

// The time of a GNSS fix; none (0) when the receiver gave no position.
TableCell GnssTime(uint32_t time) {
  return time == 0 ? TableCell::Text(kUnknown) : TableCell::TimeSeconds(time);
}

std::string AuthenticationText(uint8_t status) {
  // Codes 0 and 1 have names; any other shows as hex.
  switch (status) {
    case 0: return "не подтверждена";
    case 1: return "подтверждена";
    default: return Format("0x%.2x", status);
  }
}

std::string OperationText(uint8_t type) {
  // Operation types 1 to 3 have names; any other shows as hex.
  switch (type) {
    case 1: return "Погрузка";
    case 2: return "Разгрузка";
    case 3: return "Погрузка и разгрузка";
    default: return Format("0x%.2x", type);
  }
}

// The records of a table newest first, those without a time left out.
template <typename Record, typename TimeOf>
std::vector<int> NewestFirst(const G2Table<Record>& table, TimeOf timeOf) {
  // Indexes come from NewestFirstIndexes over the records held, starting at the file's
  // newest-record pointer. timeOf picks the time field that must be nonzero, and the returned
  // indexes point into table.records.
  std::vector<int> indexes;
  const int held = static_cast<int>(table.records.size());
  for (const int i : NewestFirstIndexes(table.pointerNewestRecord, held)) {
    if (timeOf(table.records[i]) != 0) indexes.push_back(i);
  }
  return indexes;
}

TableCell MinutesCell(uint32_t time) { return TableCell::Time(time); }

std::vector<std::string> Titles(std::initializer_list<const char*> titles) {
  return {titles.begin(), titles.end()};
}

// The authentication of record `index` of a table, when the card keeps one
// for it with the same time.
std::string StatusOf(const G2Table<AuthStatusRecord>& statuses, int index, uint32_t time) {
  // The status file is matched by index. An index past its end, or a status whose time differs
  // from the record's, gives an empty text rather than another record's status.
  if (index < 0 || index >= static_cast<int>(statuses.records.size())) return "";
  const AuthStatusRecord& status = statuses.records[index];
  return status.time == time ? AuthenticationText(status.authenticationStatus) : "";
}

// The two decoded identification structures with the slots they came from; the slots are held by
// reference, so a G2Files lives only while the snapshot does.
struct G2Files {
  G2ApplicationIdentification application;
  G2ApplicationIdentificationV2 version2;
  const G2Slots& slots;
};

// The record count comes from the application identification; the VIN is trimmed and the block
// counter printed as four hex digits.
Table Vehicles(const G2Files& g2) {
  const auto table =
      ReadG2VehiclesUsed(View(g2.slots.EF_Vehicles_Used), g2.application.noOfCardVehicleRecords);
  Table rows{Titles({"Начало использования", "Окончание использования", "Начальный пробег",
                     "Конечный пробег", "Номер ТС", "Страна", "VIN", "Счётчик блоков"}),
             {}};
  for (const int i : NewestFirst(table, [](const auto& r) { return r.vehicle.vehicleFirstUse; })) {
    const CardVehicleRecord& v = table.records[i].vehicle;
    rows.rows.push_back(MakeRow(MinutesCell(v.vehicleFirstUse), VehicleLastUse(v),
                                Kilometres(v.vehicleOdometerBegin), VehicleOdometerEnd(v),
                                Card(FixedText(v.vehicleRegistrationNumber)),
                                Text(NationAbbreviation(v.vehicleRegistrationNation)),
                                Card(TrimmedText(table.records[i].vehicleIdentificationNumber)),
                                Text(Format("%.4x", v.vuDataBlockCounter))));
  }
  return rows;
}

// Units come newest first by the time the card was inserted; the device ID shows as a number and
// the software version is trimmed.
Table VehicleUnits(const G2Files& g2) {
  const auto table = ReadVehicleUnitsUsed(View(g2.slots.EF_VehicleUnits_Used),
                                          g2.application.noOfCardVehicleUnitRecords);
  Table rows{Titles({"Время вставки карты", "Изготовитель БУ", "Устройство", "Версия ПО"}), {}};
  for (const int i : NewestFirst(table, [](const auto& r) { return r.timeStamp; })) {
    const CardVehicleUnitRecord& u = table.records[i];
    rows.rows.push_back(
        MakeRow(MinutesCell(u.timeStamp), Text(ManufacturerText(u.manufacturerCode)),
                TableCell::Count(u.deviceID), Card(TrimmedText(u.vuSoftwareVersion))));
  }
  return rows;
}

// Places and positions after three hours of driving together, newest first.
Table Positions(const G2Files& g2) {
  // Each row keeps its time beside its cells so the two lists below can be merged by time.
  struct Row {
    uint32_t time;
    TableRow cells;
  };
  std::vector<Row> rows;
  const int placeCount = g2.application.noOfCardPlaceRecords;
  const auto places = ReadG2Places(View(g2.slots.EF_Places), placeCount);
  // Authentication statuses sit in a separate file read with the same count, and are matched to a
  // place by index and time.
  const auto placeStatuses = ReadAuthStatuses(View(g2.slots.EF_Places_Authentication), placeCount);
  // Places come newest first by entry time; the GNSS fix recorded at entry gives the position,
  // accuracy and fix time.
  for (const int i : NewestFirst(places, [](const auto& r) { return r.place.entryTime; })) {
    const PlaceRecord& p = places.records[i].place;
    const GNSSPlaceRecord& gnss = places.records[i].entryGNSSPlaceRecord;
    rows.push_back(
        {p.entryTime,
         MakeRow(MinutesCell(p.entryTime), Text(EntryTypeText(p.entryTypeDailyWorkPeriod)),
                 Text(NationAbbreviation(p.dailyWorkPeriodCountry)),
                 Text(LatitudeText(gnss.geoCoordinates)), Text(LongitudeText(gnss.geoCoordinates)),
                 Text(AccuracyText(gnss.gnssAccuracy)), Kilometres(p.vehicleOdometerValue),
                 Text(StatusOf(placeStatuses, i, p.entryTime)),
                 Text(Format("0x%.2x", p.dailyWorkPeriodRegion)), GnssTime(gnss.timeStamp))});
  }
  // The three-hour driving records fill the same columns, with a fixed record text and empty
  // country and region cells.
  const int drivingCount = g2.application.noOfGNSSADRecords;
  const auto driving = ReadGNSSAccumulatedDriving(View(g2.slots.EF_GNSS_Places), drivingCount);
  const auto drivingStatuses =
      ReadAuthStatuses(View(g2.slots.EF_GNSS_Places_Authentication), drivingCount);
  for (const int i : NewestFirst(driving, [](const auto& r) { return r.timeStamp; })) {
    const GNSSAccumulatedDrivingRecord& d = driving.records[i];
    const GNSSPlaceRecord& gnss = d.gnssPlaceRecord;
    rows.push_back(
        {d.timeStamp,
         MakeRow(MinutesCell(d.timeStamp), Text("3 ч вождения"), TableCell{},
                 Text(LatitudeText(gnss.geoCoordinates)), Text(LongitudeText(gnss.geoCoordinates)),
                 Text(AccuracyText(gnss.gnssAccuracy)), Kilometres(d.vehicleOdometerValue),
                 Text(StatusOf(drivingStatuses, i, d.timeStamp)), TableCell{},
                 GnssTime(gnss.timeStamp))});
  }
  // Sorting by time, newest first, merges the two lists. Being stable, it keeps places ahead of
  // driving records with the same time, since places were added first.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.time > b.time; });
  Table table{Titles({"Время", "Запись", "Страна", "Широта", "Долгота", "Точность", "Одометр",
                      "Подлинность", "Регион", "Время GNSS"}),
              {}};
  for (Row& row : rows) table.rows.push_back(std::move(row.cells));
  return table;
}

Table BorderCrossings(const G2Files& g2) {
  const auto table = ReadBorderCrossings(View(g2.slots.EF_Border_Crossings),
                                         g2.version2.noOfBorderCrossingRecords);
  Table rows{Titles({"Время", "Выезд из", "Въезд в", "Широта", "Долгота", "Точность", "Одометр",
                     "Подлинность"}),
             {}};
  for (const int i :
       NewestFirst(table, [](const auto& r) { return r.gnssPlaceAuthRecord.timeStamp; })) {
    const CardBorderCrossingRecord& b = table.records[i];
    const GNSSPlaceRecord& gnss = b.gnssPlaceAuthRecord;
    rows.rows.push_back(MakeRow(
        MinutesCell(gnss.timeStamp), Text(NationAbbreviation(b.countryLeft)),
        Text(NationAbbreviation(b.countryEntered)), Text(LatitudeText(gnss.geoCoordinates)),
        Text(LongitudeText(gnss.geoCoordinates)), Text(AccuracyText(gnss.gnssAccuracy)),
        Kilometres(b.vehicleOdometerValue), Text(AuthenticationText(gnss.authenticationStatus))));
  }
  return rows;
}

Table LoadUnload(const G2Files& g2) {
  const auto table = ReadLoadUnloadOperations(View(g2.slots.EF_Load_Unload_Operations),
                                              g2.version2.noOfLoadUnloadRecords);
  Table rows{
      Titles({"Время", "Операция", "Широта", "Долгота", "Точность", "Одометр", "Подлинность"}), {}};
  for (const int i : NewestFirst(table, [](const auto& r) { return r.timeStamp; })) {
    const CardLoadUnloadRecord& l = table.records[i];
    const GNSSPlaceRecord& gnss = l.gnssPlaceAuthRecord;
    rows.rows.push_back(
        MakeRow(MinutesCell(l.timeStamp), Text(OperationText(l.operationType)),
                Text(LatitudeText(gnss.geoCoordinates)), Text(LongitudeText(gnss.geoCoordinates)),
                Text(AccuracyText(gnss.gnssAccuracy)), Kilometres(l.vehicleOdometerValue),
                Text(AuthenticationText(gnss.authenticationStatus))));
  }
  return rows;
}

Table LoadTypes(const G2Files& g2) {
  const auto table = ReadLoadTypeEntries(View(g2.slots.EF_Load_Type_Entries),
                                         g2.version2.noOfLoadTypeEntryRecords);
  Table rows{Titles({"Время", "Тип груза"}), {}};
  for (const int i : NewestFirst(table, [](const auto& r) { return r.timeStamp; })) {
    rows.rows.push_back(MakeRow(MinutesCell(table.records[i].timeStamp),
                                Text(LoadTypeText(table.records[i].loadTypeEntered))));
  }
  return rows;
}

// Events or faults newest first by their begin (stable: a file's order
// among records that began together).
Table NewestEventsFirst(Table table) {
  // Cell 1 holds the begin time; sorting its value in descending order puts a later begin first.
  std::stable_sort(table.rows.begin(), table.rows.end(), [](const TableRow& a, const TableRow& b) {
    return a.cells[1].value > b.cells[1].value;
  });
  return table;
}

Table Conditions(const G2Files& g2) {
  const auto table = ReadG2SpecificConditions(View(g2.slots.EF_Specific_Conditions),
                                              g2.application.noOfSpecificConditionRecords);
  Table rows{ConditionsHeader(), {}};
  for (const int i : NewestFirst(table, [](const auto& r) { return r.entryTime; })) {
    rows.rows.push_back(
        MakeRow(MinutesCell(table.records[i].entryTime),
                Text(G2SpecificConditionText(table.records[i].specificConditionType))));
  }
  return rows;
}

// The card and its holder; the holder's texts raised to Windows-1251 as the
// first generation's are when read.
Table Identification(const G2Slots& slots) {
  // Recoding needs a modifiable Slot while slots is const, so it works on the local one.
  Slot<G2SlotSize(ef::Identification)> file = slots.EF_Identification;
  RecodeDriverIdentificationTexts(file);
  Table table;
  WriteCardIdentificationRows(table, View(file));
  // Row 0 is dropped and the remaining rows move up one place.
  table.rows.erase(table.rows.begin());  // the grid has no title row
  const DriverCardHolderIdentification holder = DecodeDriverHolder(View(file));
  // The counter starts at the row count, so the five holder rows land at indexes size to size + 4,
  // after the identification rows.
  int row = static_cast<int>(table.rows.size());
  SetSectionRow(table, row++, "Владелец:");
  SetLabelRow(table, row++, "Фамилия", Card(TrimmedText(holder.holderSurname)));
  SetLabelRow(table, row++, "Имя", Card(TrimmedText(holder.holderFirstNames)));
  SetLabelRow(table, row++, "Дата рождения",
              TableCell::Datef(U32BE(holder.cardHolderBirthDate, 0)));
  SetLabelRow(table, row, "Предпочитаемый язык",
              Card(FixedText(holder.cardHolderPreferredLanguage)));
  return table;
}

// Rows 0 to 2, with the same labels as rows 17 to 19 of a first-generation driver card.
Table Licence(const G2Slots& slots) {
  const CardDrivingLicenceInformation licence =
      DecodeDrivingLicence(View(slots.EF_Driving_Licence_Info));
  Table table;
  SetLabelRow(table, 0, "Орган выдачи", Card(TrimmedText(licence.drivingLicenceIssuingAuthority)));
  SetLabelRow(table, 1, "Числовой код страны",
              Text(NationWithCode(licence.drivingLicenceIssuingNation)));
  SetLabelRow(table, 2, "Номер", Card(TrimmedText(licence.drivingLicenceNumber)));
  return table;
}

// The current session's opening time and vehicle, read from EF_Current_Usage.
Table CurrentUsage(const G2Slots& slots) {
  const CardCurrentUse use = DecodeCurrentUsage(View(slots.EF_Current_Usage));
  Table table;
  SetLabelRow(table, 0, "Начало сеанса", IdentificationTime(use.sessionOpenTime));
  SetLabelRow(table, 1, "Страна ТС", Text(NationAbbreviation(use.vehicleRegistrationNation)));
  SetLabelRow(table, 2, "Номер ТС", Card(FixedText(use.vehicleRegistrationNumber)));
  return table;
}

// The last card download time as a one-row label table.
Table CardDownload(const G2Slots& slots) {
  Table table;
  SetLabelRow(table, 0, "Дата последней выгрузки данных",
              IdentificationTime(DecodeLastCardDownload(View(slots.EF_Driver_Card_Download))));
  return table;
}

}  // namespace

// When Known() is false, the text is "нет данных" instead of a coordinate.
std::string LatitudeText(const GeoCoordinates& position) {
  return position.Known() ? Coordinate(position.latitude, "с.ш.", "ю.ш.") : kUnknown;
}

std::string LongitudeText(const GeoCoordinates& position) {
  return position.Known() ? Coordinate(position.longitude, "в.д.", "з.д.") : kUnknown;
}

// The four known second-generation condition types have names; any other shows as hex.
std::string G2SpecificConditionText(uint8_t type) {
  switch (type) {
    case kG2OutOfScopeBegin: return "Вне обхвата. Начало.";
    case kG2OutOfScopeEnd: return "Вне обхвата. Конец.";
    case kG2FerryTrainBegin: return "Паром/Поезд. Начало.";
    case kG2FerryTrainEnd: return "Паром/Поезд. Конец.";
    default: return Format("0x%.2x", type);
  }
}

// Printing in hex shows each four-bit digit as itself: 0x0123 gives "123".
std::string PresenceCounterText(uint16_t bcd) { return Format("%x", bcd); }

// LoadType (Annex IC, Appendix 1, as amended by Regulation (EU) 2021/1228).
std::string LoadTypeText(uint8_t type) {
  // Load types 0 to 2 have names; any other shows as hex.
  switch (type) {
    case 0: return "Не определён";
    case 1: return "Пассажиры";
    case 2: return "Груз";
    default: return Format("0x%.2x", type);
  }
}

// A card has the application when its type in the second-generation identification is not
// kCardNone.
bool HasG2Application(const CardData& data) {
  return DecodeG2ApplicationIdentification(View(data.snapshot.g2.EF_Application_Identification))
             .typeOfTachographCardId != kCardNone;
}

// Only the slots the events, faults and activity views read are set, with the second-generation
// block counts; the card type is always driver.
RecordSlots G2RecordSlots(const CardData& data) {
  const G2Slots& g2 = data.snapshot.g2;
  RecordSlots slots;
  slots.cardType = kCardDriver;
  slots.events = View(g2.EF_Events_Data);
  slots.faults = View(g2.EF_Faults_Data);
  slots.activity = View(g2.EF_Driver_Activity_Data);
  slots.eventBlocks = kG2EventTypeBlocks;
  slots.faultBlocks = kG2FaultTypeBlocks;
  return slots;
}

// Only the card type and the three counts those views read are filled; other members keep their
// defaults.
CardCounts G2Counts(const CardData& data) {
  const G2ApplicationIdentification application =
      DecodeG2ApplicationIdentification(View(data.snapshot.g2.EF_Application_Identification));
  CardCounts counts;
  counts.cardType = application.typeOfTachographCardId;
  counts.noOfEventsPerType = application.noOfEventsPerType;
  counts.noOfFaultsPerType = application.noOfFaultsPerType;
  counts.activityStructureLength = application.activityStructureLength;
  return counts;
}

namespace {
// Declared ahead so G2TablesOf and ShowG2Records can call them before their definitions below.
void AddDriverRecords(G2Tables& tables, const CardData& data);
void WriteDriverRecords(G2Screen& s, const G2Tables& tables);
}  // namespace

G2Tables G2TablesOf(const CardData& data) {
  G2Tables tables;
  const G2Slots& slots = data.snapshot.g2;
  const G2Files g2{
      DecodeG2ApplicationIdentification(View(slots.EF_Application_Identification)),
      DecodeG2ApplicationIdentificationV2(View(slots.EF_Application_Identification_V2)), slots};
  // Without the application the tables stay empty and present stays false.
  if (g2.application.typeOfTachographCardId == kCardNone) return tables;
  tables.present = true;
  tables.version2 = g2.application.IsVersion2();
  tables.vehicles = Vehicles(g2);
  tables.vehicleUnits = VehicleUnits(g2);
  tables.positions = Positions(g2);
  // The driver tables are built only for a driver card.
  tables.driverRecords = g2.application.typeOfTachographCardId == kCardDriver;
  if (tables.driverRecords) AddDriverRecords(tables, data);
  // Version 1 ends here, leaving the version-2 tables empty.
  if (!tables.version2) return tables;
  tables.borderCrossings = BorderCrossings(g2);
  tables.loadUnload = LoadUnload(g2);
  tables.loadTypes = LoadTypes(g2);
  return tables;
}

namespace {

// Builds the tables only a driver card has; it decodes the identification files again for the
// conditions table.
void AddDriverRecords(G2Tables& tables, const CardData& data) {
  const G2Slots& slots = data.snapshot.g2;
  const G2Files g2{
      DecodeG2ApplicationIdentification(View(slots.EF_Application_Identification)),
      DecodeG2ApplicationIdentificationV2(View(slots.EF_Application_Identification_V2)), slots};
  // The first-generation events, faults and activity readers are reused with the second-generation
  // slots and counts.
  const RecordSlots recordSlots = G2RecordSlots(data);
  const CardCounts counts = G2Counts(data);
  tables.events = NewestEventsFirst(EventsTable(recordSlots, counts, kEventListEvents));
  tables.faults = NewestEventsFirst(EventsTable(recordSlots, counts, kEventListFaults));
  for (records::CardActivityDailyRecord& day : ActivityDaysOf(recordSlots, counts)) {
    // Days with a zero date are empty slots and are dropped.
    if (day.day != 0) tables.activityDays.push_back(std::move(day));
  }
  tables.conditions = Conditions(g2);
  tables.identification = Identification(slots);
  tables.licence = Licence(slots);
  tables.currentUsage = CurrentUsage(slots);
  // The control activity table comes from EF_Control_Activity_Data as a label table.
  tables.control = ControlActivityTableOf(View(slots.EF_Control_Activity_Data), true);
  tables.cardDownload = CardDownload(slots);
}

// The table under its header, ending with one empty row.
void WriteG2Grid(Grid& grid, const Table& table) {
  WriteHeaderRow(grid, table.header);
  WriteTableRows(grid, table, 1);
}

}  // namespace

void ShowG2Records(Screen& screen, const CardData& data) {
  // A new G2Screen makes every one of its grids; a screen that shows
  // nothing of the application is as new already (its grids are written
  // only once it shows the records or the calibrations).
  if (screen.g2.present || screen.g2.calibrations) screen.g2 = G2Screen{};
  // The tables are built in full before any grid is written.
  const G2Tables tables = G2TablesOf(data);
  // Without the application every grid stays as the reset left it.
  if (!tables.present) return;
  G2Screen& s = screen.g2;
  s.present = true;
  s.version2 = tables.version2;
  s.driverRecords = tables.driverRecords;
  WriteG2Grid(s.Vehicles, tables.vehicles);
  WriteG2Grid(s.VehicleUnits, tables.vehicleUnits);
  WriteG2Grid(s.Positions, tables.positions);
  if (tables.driverRecords) WriteDriverRecords(s, tables);
  // The version-2 grids are written only for version 2, as G2TablesOf builds those tables only
  // then.
  if (!s.version2) return;
  WriteG2Grid(s.BorderCrossings, tables.borderCrossings);
  WriteG2Grid(s.LoadUnload, tables.loadUnload);
  WriteG2Grid(s.LoadTypes, tables.loadTypes);
}

namespace {

// Writes the driver tables: the three list grids under their headers, one entry per activity day,
// and the label tables.
void WriteDriverRecords(G2Screen& s, const G2Tables& tables) {
  WriteG2Grid(s.Events, tables.events);
  WriteG2Grid(s.Faults, tables.faults);
  WriteG2Grid(s.Conditions, tables.conditions);
  for (const records::CardActivityDailyRecord& day : tables.activityDays) {
    // Each day gets its date text, its distance as cell text and its presence counter, then a
    // changes grid under the activity header.
    G2ActivityDay shown{DayText(day.day), CellText(TableCell::Distance(day.distance)),
                        PresenceCounterText(day.presenceCounter)};
    WriteHeaderRow(shown.changes, ActivityHeader());
    WriteActivityChanges(shown.changes, day);
    s.ActivityDays.push_back(std::move(shown));
  }
  WriteLabelTable(s.Identification, tables.identification);
  WriteLabelTable(s.Licence, tables.licence);
  WriteLabelTable(s.CurrentUsage, tables.currentUsage);
  WriteLabelTable(s.Control, tables.control);
  WriteLabelTable(s.CardDownload, tables.cardDownload);
}

}  // namespace

}  // namespace velomir
