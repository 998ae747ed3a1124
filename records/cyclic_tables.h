// Tables of fixed-size records behind a small head, as most card files
// hold them: how many records a slot really holds, and the newest-first
// walk through a cyclic table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velomir::records {

// The number of records the table can hold: the card's count, cut to what
// fits the slot behind its head.
int RecordsInSlot(int count, std::size_t slotSize, std::size_t headSize, std::size_t recordSize);

// Indexes newest, newest - 1, ..., 0, then count - 1, ..., newest + 1: each
// index below `count` once. A newest index of `count` or more names no
// record; the walk then starts at count - 1.
std::vector<int> NewestFirstIndexes(uint32_t newest, int count);

}  // namespace velomir::records
