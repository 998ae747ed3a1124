/*
 * Bounds a card's record count by what its snapshot slot holds, and lists a cyclic table's indexes
 * newest first.
 */
#include "records/cyclic_tables.h"

#include <algorithm>

namespace velomir::records {

int RecordsInSlot(int count, std::size_t slotSize, std::size_t headSize, std::size_t recordSize) {
  // Example: slot 23922, head 2, record 46 gives 23920 / 46 = 520 records. A slot no larger than
  // its head holds none.
  const std::size_t room = slotSize > headSize ? (slotSize - headSize) / recordSize : 0;
  // A negative count becomes 0.
  return static_cast<int>(std::min<std::size_t>(std::max(count, 0), room));
}

std::vector<int> NewestFirstIndexes(uint32_t newest, int count) {
  std::vector<int> indexes;
  if (count <= 0) return indexes;
  // Example: newest 2, count 5 gives 2, 1, 0, 4, 3. Newest 9 is clamped to 4 and gives 4, 3, 2, 1,
  // 0.
  const int start = static_cast<int>(std::min<uint32_t>(newest, count - 1));
  indexes.reserve(count);
  for (int i = start; i >= 0; --i) indexes.push_back(i);
  for (int i = count - 1; i > start; --i) indexes.push_back(i);
  return indexes;
}

}  // namespace velomir::records
