#include "views/screen.h"

#include <utility>

namespace velomir {

namespace {
const std::string kEmpty;
}

const std::string& Grid::Cell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= StoredRows()) return kEmpty;
  return cells_[static_cast<std::size_t>(row) * colCount_ + col].text;
}

bool Grid::IsCardText(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= StoredRows()) return false;
  return cells_[static_cast<std::size_t>(row) * colCount_ + col].fromCard;
}

void Grid::SetCell(int col, int row, std::string text) {
  Store(col, row, std::move(text), false);
}

void Grid::SetCell(int col, int row, CardText text) {
  Store(col, row, std::move(text), true);
}

void Grid::Store(int col, int row, std::string text, bool fromCard) {
  if (col < 0 || col >= colCount_ || row < 0) return;
  if (row >= StoredRows()) cells_.resize((static_cast<std::size_t>(row) + 1) * colCount_);
  Cell_& cell = cells_[static_cast<std::size_t>(row) * colCount_ + col];
  cell.text = std::move(text);
  cell.fromCard = fromCard;
}

void Grid::EmptyFrom(int row) {
  if (row < 0) row = 0;
  for (std::size_t i = static_cast<std::size_t>(row) * colCount_; i < cells_.size(); ++i) {
    cells_[i] = Cell_{};
  }
}

void Grid::SetRowCount(int rows) {
  if (rows < 1) rows = 1;
  rowCount_ = rows;
  cells_.resize(static_cast<std::size_t>(rows) * colCount_);
}

std::string ComboBox::CurrentText() const {
  if (current < 0 || current >= static_cast<int>(items.size())) return {};
  return items[current];
}

namespace {
HolderField Field(const char* text, int top) { return HolderField{text, top, true}; }
}  // namespace

Screen NewScreen() {
  Screen s;
  const char* headers[] = {"Тип", "Дата начала фиксации", "Дата окончания фиксации",
                           "Номер транспортного средства", "Страна"};
  for (int c = 0; c < 5; ++c) s.StringGrid1.SetCell(c, 0, headers[c]);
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
  s.ValDateIcon = Field("", 246);
  s.ExpDateIcon = Field("", 296);
  s.DrvLicIcon = Field("", 396);
  s.CardNumIcon = Field("", 446);
  s.Edit10 = "0 км";
  s.Edit11 = "0 км";
  return s;
}

}  // namespace velomir
