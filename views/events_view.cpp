#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/events_faults.h"
#include "views/card_views.h"

namespace velomir {

namespace {

std::string RecordTime(uint32_t timeReal) {
  return timeReal == 0 ? "нет данных" : TimeTextSeconds(timeReal);
}

void WriteRecordRow(Grid& grid, int row, const records::CardEventRecord& record) {
  const uint8_t type = record.eventType;
  grid.SetCell(0, row, Format("  %.3d - %s", type, EventFaultText(type).c_str()));
  grid.SetCell(1, row, RecordTime(record.eventBeginTime));
  grid.SetCell(2, row, RecordTime(record.eventEndTime));
  grid.SetCell(3, row, FixedText(record.vehicleRegistrationNumber));
  grid.SetCell(4, row, NationAbbreviation(record.vehicleRegistrationNation));
}

}  // namespace

void ShowEventsAndFaults(Screen& screen, const RecordSlots& slots, const CardCounts& counts,
                         uint8_t kind) {
  Grid& grid = screen.StringGrid1;
  grid.EmptyFrom(1);
  std::vector<records::CardEventRecord> table;
  if (kind == kEventListEvents) {
    table = records::ReadEventRecords(slots.events, records::kEventTypeBlocks,
                                      counts.noOfEventsPerType);
  } else if (kind == kEventListFaults) {
    table = records::ReadEventRecords(slots.faults, records::kFaultTypeBlocks,
                                      counts.noOfFaultsPerType);
  }
  int row = 1;
  for (const records::CardEventRecord& record : table) {
    if (record.eventType != 0) WriteRecordRow(grid, row++, record);
  }
  grid.SetRowCount(row + 1);
}

}  // namespace velomir
