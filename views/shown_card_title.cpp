/*
 * Builds the window title from the identification grid StringGrid8. It looks up label texts in
 * column 0 and takes the trimmed column 1 value of the first matching row. The company name is
 * used only when neither surname nor first name is found, and Joined drops the separator around a
 * missing part.
 */
#include "views/shown_card_title.h"

namespace velomir {

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // An empty or all-blank text gives "".
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The value of the first row with this label, "" when there is none.
std::string ValueOf(const Grid& grid, const std::string& label) {
  for (int row = 0; row < grid.RowCount(); ++row) {
    if (Trimmed(grid.Cell(0, row)) == label) return Trimmed(grid.Cell(1, row));
  }
  return {};
}

std::string Joined(const std::string& a, const std::string& separator, const std::string& b) {
  // With only a surname, "Петров" comes back without a trailing blank or separator.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + separator + b;
}

}  // namespace

std::string ShownCardTitle(const Screen& screen) {
  const Grid& grid = screen.StringGrid8;
  std::string holder = Joined(ValueOf(grid, "Фамилия"), " ", ValueOf(grid, "Имя"));
  if (holder.empty()) holder = ValueOf(grid, "Название");
  return Joined(holder, ", ", ValueOf(grid, "Номер карты"));
}

}  // namespace velomir
