#include "records/specific_conditions.h"

#include "records/cyclic_tables.h"

namespace velomir::records {

std::vector<SpecificConditionRecord> ReadSpecificConditions(Bytes file, int count) {
  namespace f = specific_condition_record;
  const int held = RecordsInSlot(count, file.size(), 0, f::kSize);
  std::vector<SpecificConditionRecord> records;
  records.reserve(held);
  for (int i = 0; i < held; ++i) {
    const Bytes record = RecordAt(file, 0, f::kSize, i);
    records.push_back({Read32(record, f::entryTime), Read8(record, f::specificConditionType)});
  }
  return records;
}

}  // namespace velomir::records
