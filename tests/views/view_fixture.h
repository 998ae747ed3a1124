// Small card fixtures for the view tests: card data on the heap, slots
// filled from builder bytes, and grid rows read back as texts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/card_snapshot.h"
#include "sim/card_builders.h"
#include "views/card_views.h"
#include "views/screen.h"

namespace velomir::test {

using Cells = std::vector<std::string>;

inline std::unique_ptr<CardData> NewCardData(uint8_t cardType) {
  auto data = std::make_unique<CardData>();
  data->counts.cardType = cardType;
  return data;
}

// The builder's bytes into the slot, cut or zero-filled to its size.
template <std::size_t N>
void Fill(std::array<uint8_t, N>& slot, const sim::FileBytes& bytes) {
  slot.fill(0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), N), slot.begin());
}

inline Cells Row(const Grid& grid, int row) {
  Cells cells;
  for (int c = 0; c < grid.ColCount(); ++c) cells.emplace_back(grid.Cell(c, row));
  return cells;
}

inline Cells Column(const Grid& grid, int col) {
  Cells cells;
  for (int r = 0; r < grid.RowCount(); ++r) cells.emplace_back(grid.Cell(col, r));
  return cells;
}

inline bool RowIsEmpty(const Grid& grid, int row) {
  for (const std::string& cell : Row(grid, row)) {
    if (!cell.empty()) return false;
  }
  return true;
}

// Writes something into every cell of rows `from` to `rows` - 1 (and sets
// the row count to `rows`), so that a test sees which cells a view empties.
inline void Scribble(Grid& grid, int rows, int from = 0) {
  grid.SetRowCount(rows);
  for (int r = from; r < rows; ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) grid.SetCell(c, r, "old");
  }
}

}  // namespace velomir::test
