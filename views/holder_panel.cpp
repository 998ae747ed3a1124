#include "views/holder_panel.h"

#include "model/cp1251.h"
#include "model/encodings.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

constexpr int kFirstTop = 96;
constexpr int kSpacing = 50;

struct PanelRow {
  HolderField* edit;
  HolderField* icon;  // nullptr for an edit without icon
};

// Places the fields from the top down, 50 pixels apart; icons follow their edit.
void Place(std::initializer_list<PanelRow> rows) {
  int top = kFirstTop;
  for (const PanelRow& row : rows) {
    row.edit->top = top;
    row.edit->visible = true;
    if (row.icon) {
      row.icon->top = top;
      row.icon->visible = true;
    }
    top += kSpacing;
  }
}

}  // namespace

void LayoutHolderPanel(Screen& screen, uint8_t cardType) {
  Screen& s = screen;
  for (HolderField* field : {&s.Edit2, &s.Edit3, &s.Edit4, &s.Edit5, &s.Edit6, &s.Edit7,
                             &s.Edit8, &s.Edit9, &s.ValDateIcon, &s.ExpDateIcon,
                             &s.DrvLicIcon, &s.CardNumIcon}) {
    field->visible = false;
  }
  if (cardType == kCardDriver) {
    Place({{&s.Edit2, nullptr}, {&s.Edit3, nullptr}, {&s.Edit4, nullptr},
           {&s.Edit5, &s.ValDateIcon}, {&s.Edit6, &s.ExpDateIcon}, {&s.Edit7, nullptr},
           {&s.Edit8, &s.DrvLicIcon}, {&s.Edit9, &s.CardNumIcon}});
  } else if (cardType == kCardWorkshop) {
    Place({{&s.Edit2, nullptr}, {&s.Edit3, nullptr}, {&s.Edit4, nullptr},
           {&s.Edit5, &s.ValDateIcon}, {&s.Edit6, &s.ExpDateIcon}, {&s.Edit7, nullptr},
           {&s.Edit9, &s.CardNumIcon}});
  }
}

std::string UpperCaseLanguage(Bytes slot, std::size_t offset) {
  std::string bytes = FixedBytes(slot, offset, 2);
  for (char& c : bytes) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Cp1251ToUtf8(bytes);
}

void WriteDriverHolderFields(Screen& screen, const CardData& data) {
  const Bytes id = View(data.snapshot.driver.EF_Identification);
  const Bytes licence = View(data.snapshot.driver.EF_Driving_Licence_Info);
  screen.Edit2.text = FixedText(id, 66, 35);
  screen.Edit3.text = FixedText(id, 102, 35);
  screen.Edit4.text = DatefText(id, 137);
  screen.Edit5.text = IdentificationDate(U32BE(id, 57));
  screen.Edit6.text = IdentificationDate(U32BE(id, 61));
  screen.Edit7.text = FixedText(id, 18, 35);
  screen.Edit9.text = FixedText(id, 1, 16);
  screen.Edit8.text = FixedText(licence, 37, 16);
  screen.HolderLangLabel = UpperCaseLanguage(id, 141);
}

void WriteWorkshopHolderFields(Screen& screen, const CardData& data) {
  const Bytes id = View(data.snapshot.workshop.EF_Identification);
  screen.Edit2.text = FixedText(id, 66, 35);
  screen.Edit3.text = FixedText(id, 138, 35);
  screen.Edit4.text = FixedText(id, 174, 35);
  screen.Edit5.text = IdentificationDate(U32BE(id, 57));
  screen.Edit6.text = IdentificationDate(U32BE(id, 61));
  screen.Edit7.text = FixedText(id, 18, 35);
  screen.Edit9.text = FixedText(id, 1, 16);
  screen.HolderLangLabel = UpperCaseLanguage(id, 209);
}

}  // namespace velomir
