/*
 * Implements the screen model's string grid, the combo box's selected text and the initial screen.
 * A grid keeps fixed-size cell records row after row, and all of its texts in one string. A write
 * appends the new text and leaves the old bytes behind. Those bytes are tracked through usedBytes_
 * until Compact or DropTextsAfter reclaims them. Cell returns a view into that string, so any
 * later write may invalidate it. NewScreen fills the controls the window starts with.
 */
#include "views/screen.h"

#include <algorithm>
#include <utility>

#include "views/card_views.h"

namespace velomir {

const Grid::Cell_* Grid::Find(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0) return nullptr;
  // Cells are stored row by row: with 5 columns, col 2 of row 3 is index 17. A row past the stored
  // cells yields nullptr, which reads as empty.
  const std::size_t index = static_cast<std::size_t>(row) * colCount_ + col;
  return index < cells_.size() ? &cells_[index] : nullptr;
}

std::string_view Grid::TextOf(const Cell_& cell) const {
  return std::string_view(texts_).substr(cell.offset, cell.length);
}

std::string_view Grid::Cell(int col, int row) const {
  const Cell_* cell = Find(col, row);
  return cell == nullptr ? std::string_view() : TextOf(*cell);
}

bool Grid::IsCardText(int col, int row) const {
  const Cell_* cell = Find(col, row);
  return cell != nullptr && cell->fromCard != 0;
}

void Grid::SetCell(int col, int row, std::string_view text) { Store(col, row, text, false); }

void Grid::SetCell(int col, int row, const CardText& text) { Store(col, row, text, true); }

void Grid::SetCardCell(int col, int row, std::string_view cardText) {
  Store(col, row, cardText, true);
}

void Grid::Store(int col, int row, std::string_view text, bool fromCard) {
  if (col < 0 || col >= colCount_ || row < 0) return;
  // A text longer than the 25-bit length field can hold is cut to fit it.
  text = text.substr(0, kMaxCellText);
  const std::size_t index = static_cast<std::size_t>(row) * colCount_ + col;
  // The grid grows by whole rows, so cells_ stays a multiple of colCount_: with 5 columns, a first
  // write to row 3 resizes it to 20 cells.
  if (index >= cells_.size()) cells_.resize((static_cast<std::size_t>(row) + 1) * colCount_);
  Cell_& cell = cells_[index];
  // The old text's bytes stay in texts_ but no longer count as used.
  usedBytes_ -= cell.length;
  // The text may be a cell of this grid: it is copied before the old text
  // can be dropped.
  const std::size_t offset = texts_.size();
  texts_.append(text);
  cell.offset = static_cast<uint32_t>(offset);
  cell.length = static_cast<uint32_t>(text.size());
  cell.fromCard = fromCard ? 1 : 0;
  usedBytes_ += text.size();
  // Compaction runs once the block exceeds twice the used bytes plus 4096: with 1000 bytes in use,
  // it runs past 6096 bytes. Small grids never compact, and the copy is spread over many writes.
  if (texts_.size() > 2 * usedBytes_ + 4096) Compact();
}

void Grid::Compact() {
  std::string kept;
  kept.reserve(usedBytes_);
  // Copies every cell's text in cell order into a fresh block, so bytes no cell refers to are left
  // out.
  for (Cell_& cell : cells_) {
    const std::size_t offset = kept.size();
    kept.append(TextOf(cell));
    cell.offset = static_cast<uint32_t>(offset);
  }
  texts_ = std::move(kept);
}

void Grid::EmptyFrom(int row) {
  if (row < 0) row = 0;
  // The start is clamped to the stored cells, so a row past them empties nothing.
  const std::size_t first = std::min(static_cast<std::size_t>(row) * colCount_, cells_.size());
  for (std::size_t i = first; i < cells_.size(); ++i) {
    usedBytes_ -= cells_[i].length;
    cells_[i] = Cell_{};
  }
  // Every cell from first on is now empty, so the block can be cut back to the end of the kept
  // cells' texts.
  DropTextsAfter(first);
}

void Grid::SetRowCount(int rows) {
  if (rows < 1) rows = 1;
  rowCount_ = rows;
  const std::size_t count = static_cast<std::size_t>(rows) * colCount_;
  // When shrinking, the dropped cells' bytes leave the used count before they go; when growing,
  // new empty cells are added.
  if (count < cells_.size()) {
    for (std::size_t i = count; i < cells_.size(); ++i) usedBytes_ -= cells_[i].length;
    cells_.resize(count);
    DropTextsAfter(count);
  } else {
    cells_.resize(count);
  }
}

// A view rebuilds the rows below its header: the texts of the cells kept
// usually come first, so the end of the block is free again.
void Grid::DropTextsAfter(std::size_t keptCells) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < keptCells; ++i) {
    // The farthest byte any kept cell uses. Dead texts before it stay until Compact runs.
    end = std::max<std::size_t>(end, cells_[i].offset + cells_[i].length);
  }
  if (end < texts_.size()) texts_.resize(end);
}

bool Grid::operator==(const Grid& other) const {
  if (colCount_ != other.colCount_ || rowCount_ != other.rowCount_) return false;
  // A cell past one grid's stored cells compares as empty and not from the card. A grid with
  // trailing empty stored cells therefore equals one without them.
  const std::size_t cells = std::max(cells_.size(), other.cells_.size());
  for (std::size_t i = 0; i < cells; ++i) {
    if (StoredAt(i) != other.StoredAt(i)) return false;
  }
  return true;
}

std::pair<std::string_view, bool> Grid::StoredAt(std::size_t i) const {
  if (i >= cells_.size()) return {{}, false};
  return {TextOf(cells_[i]), cells_[i].fromCard != 0};
}

std::string ComboBox::CurrentText() const {
  // Both -1 and an index past the items give "".
  if (current < 0 || current >= static_cast<int>(items.size())) return {};
  return items[current];
}

namespace {
// Every holder field made here starts visible at the given top.
HolderField Field(const char* text, int top) { return HolderField{text, top, true}; }
}  // namespace

Screen NewScreen() {
  Screen s;
  // The events header with its blanks, as the events view's table names it.
  const std::vector<std::string>& header = EventsHeader();
  // The events header goes into row 0, one title per column.
  for (int c = 0; c < static_cast<int>(header.size()); ++c) s.StringGrid1.SetCell(c, 0, header[c]);
  s.ComboBox1.items = {"События", "Ошибки"};
  s.HolderLabel = "тип карты";
  s.HolderLangLabel = "RU";
  s.Edit2 = Field("фамилия", 96);
  s.Edit3 = Field("имя", 146);
  s.Edit4 = Field("дата рождения", 196);
  s.Edit5 = Field("начало действия", 246);
  s.Edit6 = Field("окончание действия", 296);
  s.Edit7 = Field("предприятие", 346);
  s.Edit8 = Field("номер ВУ", 396);
  s.Edit9 = Field("номер карты", 446);
  // Each icon takes the top of the edit it sits beside.
  s.ValDateIcon = Field("", 246);
  s.ExpDateIcon = Field("", 296);
  s.DrvLicIcon = Field("", 396);
  s.CardNumIcon = Field("", 446);
  s.Edit10 = "0 км";
  s.Edit11 = "0 км";
  return s;
}

}  // namespace velomir
