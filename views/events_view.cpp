/*
 * Builds the table of a card's events or faults from the record slots and counts, and writes it
 * into StringGrid1 from row 1. EventsTable reads the records of the chosen kind and keeps only
 * those with a nonzero type; the second-generation view reuses it with its own slots.
 */
#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/events_faults.h"
#include "views/card_views.h"

namespace velomir {

namespace {

TableCell RecordTime(uint32_t timeReal) {
  // A zero time is an unrecorded one and shows as "нет данных".
  return timeReal == 0 ? TableCell::Fixed("нет данных") : TableCell::TimeSeconds(timeReal);
}

TableRow RecordRow(const records::CardEventRecord& record) {
  const uint8_t type = record.eventType;
  // The type goes first as a three-digit code, then its text: type 5 gives "  005 - " followed by
  // the text EventFaultText returns.
  return MakeRow(TableCell::Text(Format("  %.3d - %s", type, EventFaultText(type).c_str())),
                 RecordTime(record.eventBeginTime), RecordTime(record.eventEndTime),
                 TableCell::Card(FixedText(record.vehicleRegistrationNumber)),
                 TableCell::Text(NationAbbreviation(record.vehicleRegistrationNation)));
}

}  // namespace

const std::vector<std::string>& EventsHeader() {
  static const std::vector<std::string> header = {"Тип", "Дата начала фиксации",
                                                  "Дата окончания фиксации",
                                                  "Номер транспортного средства", "Страна"};
  return header;
}

Table EventsTable(const RecordSlots& slots, const CardCounts& counts, uint8_t kind) {
  Table table{EventsHeader(), {}};
  std::vector<records::CardEventRecord> records;
  // A kind other than events or faults gives the header with no rows.
  if (kind == kEventListEvents) {
    records = records::ReadEventRecords(slots.events, slots.eventBlocks, counts.noOfEventsPerType);
  } else if (kind == kEventListFaults) {
    records = records::ReadEventRecords(slots.faults, slots.faultBlocks, counts.noOfFaultsPerType);
  }
  for (const records::CardEventRecord& record : records) {
    if (record.eventType != 0) table.rows.push_back(RecordRow(record));
  }
  return table;
}

// The header row stays as the new window wrote it.
void ShowEventsAndFaults(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                         uint8_t kind) {
  WriteTableRows(screen.StringGrid1, EventsTable(slots, counts, kind), 1);
}

}  // namespace velomir
