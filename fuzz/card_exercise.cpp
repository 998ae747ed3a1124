#include "fuzz/card_exercise.h"

#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis.h"
#include "export/tsv_export.h"
#include "fuzz/card_slots.h"
#include "views/card_views.h"
#include "views/screen.h"

namespace velomir::fuzz {

bool ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    if (lead < 0x80)
      length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
      length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
      length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
      length = 4;
    else
      return false;
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckGrid(const Grid& grid) {
  Require(grid.RowCount() >= 1);
  for (int row = 0; row < grid.RowCount(); ++row) {
    for (int col = 0; col < grid.ColCount(); ++col) Require(ValidUtf8(grid.Cell(col, row)));
  }
}

void CheckCombo(const ComboBox& combo) {
  for (const std::string& item : combo.items) Require(ValidUtf8(item));
}

// Every text a view writes reaches Qt and the JSON of the command line as
// UTF-8.
void CheckScreen(const Screen& s) {
  for (const Grid* grid :
       {&s.StringGrid1, &s.StringGrid2, &s.StringGrid3, &s.StringGrid4, &s.StringGrid5,
        &s.StringGrid6, &s.StringGrid7, &s.StringGrid8, &s.StringGrid9, &s.StringGrid10}) {
    CheckGrid(*grid);
  }
  for (const ComboBox* combo :
       {&s.ComboBox1, &s.ComboBox3, &s.ComboBox4, &s.ComboBox5, &s.ComboBox6}) {
    CheckCombo(*combo);
  }
  for (const HolderField* edit :
       {&s.Edit2, &s.Edit3, &s.Edit4, &s.Edit5, &s.Edit6, &s.Edit7, &s.Edit8, &s.Edit9}) {
    Require(ValidUtf8(edit->text));
  }
  Require(ValidUtf8(s.Edit10) && ValidUtf8(s.Edit11));
  Require(ValidUtf8(s.HolderLabel) && ValidUtf8(s.HolderLangLabel));
  for (const std::string& caption : s.TabControl1) Require(ValidUtf8(caption));
}

void Display(Screen& screen, CardData& data) {
  switch (data.counts.cardType) {
    case kCardDriver: ShowDriverCard(screen, data); break;
    case kCardWorkshop: ShowWorkshopCard(screen, data); break;
    case kCardControl: ShowControlCard(screen, data); break;
    case kCardCompany: ShowCompanyCard(screen, data); break;
    default: break;
  }
}

using ComboHandler = void (*)(Screen&, const CardData&);

struct Filter {
  ComboBox Screen::*combo;
  ComboHandler handler;
  Grid Screen::*grid;
};

constexpr Filter kFilters[] = {
    {&Screen::ComboBox1, ComboBox1Change, &Screen::StringGrid1},
    {&Screen::ComboBox3, ComboBox3Change, &Screen::StringGrid2},
    {&Screen::ComboBox4, ComboBox4Change, &Screen::StringGrid5},
    {&Screen::ComboBox5, ComboBox5Change, &Screen::StringGrid3},
    {&Screen::ComboBox6, ComboBox6Change, &Screen::StringGrid4},
};

// The value in 0 .. count-1 that the choice byte names.
int Pick(uint8_t choice, int count) { return count <= 0 ? 0 : choice % count; }

// One entry of one list, or no selection at all; the rebuild checked on the
// grid it fills.
void ChooseFilterEntry(Screen& screen, const CardData& data, const UserChoices& choices) {
  const Filter& filter = kFilters[Pick(choices.filter, static_cast<int>(std::size(kFilters)))];
  ComboBox& combo = screen.*filter.combo;
  combo.current = Pick(choices.entry, static_cast<int>(combo.items.size()) + 1) - 1;
  filter.handler(screen, data);
  CheckGrid(screen.*filter.grid);
  Require(ValidUtf8(screen.Edit10));
}

// One tab, or the index one past the last, then back to the first.
void ChooseTab(Screen& screen, const CardData& data, const UserChoices& choices) {
  screen.TabIndex = Pick(choices.tab, static_cast<int>(screen.TabControl1.size()) + 1);
  TabControl1Change(screen, data);
  screen.TabIndex = 0;
  TabControl1Change(screen, data);
}

// A click beside the cells, on one row of the list or one past it, followed
// by the clicks on the detail that return to the list or do nothing.
void ClickRecordList(Screen& screen, const CardData& data, const UserChoices& choices) {
  StringGrid10MouseUp(screen, data, -1, -1);
  const int row = Pick(choices.row, screen.StringGrid10.RowCount() + 1);
  StringGrid10MouseUp(screen, data, 0, row);
  CheckGrid(screen.StringGrid9);
  const int detailRows = screen.StringGrid9.RowCount();
  StringGrid9Click(screen, 0, detailRows);
  StringGrid9Click(screen, 1, detailRows - 1);
  StringGrid9Click(screen, -1, -1);
  StringGrid9Click(screen, 0, 0);
}

// The analysis of any activity file, with no-card time as rest or as
// unknown: no day holds more than its 24 hours, and every infringement ends
// after it starts.
void Analyse(const CardData& data, bool noCardAsUnknown) {
  analysis::AnalysisSettings settings;
  settings.noCardAsUnknown = noCardAsUnknown;
  const std::optional<analysis::CardAnalysis> result = analysis::AnalyseCard(data, settings);
  Require(result.has_value());
  for (const analysis::DayTotals& d : result->days) {
    Require(d.driving + d.work + d.availability + d.rest + d.nocard <= 1440);
  }
  for (const analysis::Infringement& i : result->infringements) Require(i.start <= i.end);
}

// The slots of each card type, listed once.
CardData& CardFromInput(uint8_t cardType, const uint8_t* input, std::size_t size) {
  static auto* const slotsOfType = new std::map<uint8_t, std::vector<SlotOfFile>>;
  std::vector<SlotOfFile>& slots = (*slotsOfType)[cardType];
  if (slots.empty()) slots = SlotsOfCardType(ProcessCardData().snapshot, cardType);
  CardData& data = CardFilledFrom(slots, std::span<const uint8_t>(input, size));
  data.counts.cardType = cardType;
  return data;
}

}  // namespace

CardData& ProcessCardData() {
  static CardData* const data = new CardData;
  return *data;
}

CardData& ClearedCardData() {
  CardData& data = ProcessCardData();
  ClearCardSnapshot(data.snapshot);
  data.counts = CardCounts{};
  data.CardNumberText.clear();
  return data;
}

CardData& CardFilledFrom(std::span<const SlotOfFile> slots, std::span<const uint8_t> input) {
  static std::span<const SlotOfFile> lastSlots;
  static std::size_t lastUsed = 0;
  CardData& data = ProcessCardData();
  ZeroFilledSlots(lastSlots, lastUsed);
  data.counts = CardCounts{};
  data.CardNumberText.clear();
  lastSlots = slots;
  lastUsed = FillSlots(input, slots);
  return data;
}

// The whole screen is checked once after the display; each step after it
// checks what it rebuilt.
void ExerciseCard(CardData& data, const UserChoices& choices) {
  Screen screen = NewScreen();
  Display(screen, data);
  CheckScreen(screen);
  ChooseFilterEntry(screen, data, choices);
  ChooseTab(screen, data, choices);
  ClickRecordList(screen, data, choices);
  const uint8_t type = data.counts.cardType;
  if (type == kCardDriver || type == kCardWorkshop) Analyse(data, (choices.filter & 0x80) != 0);
}

void ExportCard(CardData& data) {
  Screen screen = NewScreen();
  Display(screen, data);
  Require(BuildExport(screen, data).has_value());
  CheckScreen(screen);
}

void FuzzCardType(uint8_t cardType, const uint8_t* input, std::size_t size) {
  UserChoices choices;
  if (size >= kChoiceBytes) {
    choices = UserChoices{input[0], input[1], input[2], input[3]};
    input += kChoiceBytes;
    size -= kChoiceBytes;
  } else {
    size = 0;
  }
  ExerciseCard(CardFromInput(cardType, input, size), choices);
}

void FuzzExport(const uint8_t* input, std::size_t size) {
  if (size == 0) return;
  const uint8_t cardType = (input[0] & 1) == 0 ? kCardDriver : kCardWorkshop;
  ExportCard(CardFromInput(cardType, input + 1, size - 1));
}

}  // namespace velomir::fuzz
