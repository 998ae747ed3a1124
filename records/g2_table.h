// The cyclic tables of the second-generation application: a two-byte
// index of the newest record, then a table of fixed-size records whose
// number EF_Application_Identification (or its V2 file) gives. The table
// is cut to the records that lie wholly inside the file, whatever the
// count says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/card_bytes.h"
#include "records/cyclic_tables.h"
#include "records/field.h"

namespace velomir::records {

namespace g2_table {
inline constexpr Field pointerNewestRecord{0, 2};
inline constexpr std::size_t kHeadSize = 2;
}  // namespace g2_table

template <typename Record>
struct G2Table {
  uint16_t pointerNewestRecord = 0;
  std::vector<Record> records;  // index 0 first
};

template <typename Record, typename Decode>
G2Table<Record> ReadG2Table(Bytes file, int count, std::size_t recordSize, Decode decode) {
  G2Table<Record> table;
  table.pointerNewestRecord = Read16(file, g2_table::pointerNewestRecord);
  const int held = RecordsInSlot(count, file.size(), g2_table::kHeadSize, recordSize);
  table.records.reserve(held);
  for (int i = 0; i < held; ++i) {
    table.records.push_back(decode(RecordAt(file, g2_table::kHeadSize, recordSize, i)));
  }
  return table;
}

}  // namespace velomir::records
