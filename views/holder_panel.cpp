#include "views/holder_panel.h"

#include <vector>

#include "model/cp1251.h"
#include "model/encodings.h"
#include "records/identification.h"
#include "views/card_views.h"
#include "views/identification_rows.h"
#include "views/verdict_words.h"

namespace velomir {

namespace {

constexpr int kFirstTop = 96;
constexpr int kSpacing = 50;
// The expired mark sits in the gap under the expiry date's edit (24 high).
constexpr int kMarkBelowEdit = 26;

struct PanelRow {
  HolderField* edit;
  HolderField* icon;  // nullptr for an edit without icon
};

// Places the fields from the top down, 50 pixels apart; icons follow their edit.
void Place(const std::vector<PanelRow>& rows) {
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
  for (HolderField* field :
       {&s.Edit2, &s.Edit3, &s.Edit4, &s.Edit5, &s.Edit6, &s.Edit7, &s.Edit8, &s.Edit9,
        &s.ValDateIcon, &s.ExpDateIcon, &s.DrvLicIcon, &s.CardNumIcon, &s.CardExpiredMark}) {
    field->visible = false;
  }
  if (cardType != kCardDriver && cardType != kCardWorkshop) return;
  std::vector<PanelRow> rows = {{&s.Edit2, nullptr},        {&s.Edit3, nullptr},
                                {&s.Edit4, nullptr},        {&s.Edit5, &s.ValDateIcon},
                                {&s.Edit6, &s.ExpDateIcon}, {&s.Edit7, nullptr},
                                {&s.Edit8, &s.DrvLicIcon},  {&s.Edit9, &s.CardNumIcon}};
  // A workshop card holds no driving licence.
  if (cardType == kCardWorkshop) {
    std::erase_if(rows, [&s](const PanelRow& row) { return row.edit == &s.Edit8; });
  }
  Place(rows);
}

void MarkCardExpiry(Screen& screen, bool expired) {
  HolderField& mark = screen.CardExpiredMark;
  mark.visible = expired && screen.Edit6.visible;
  mark.text = mark.visible ? std::string(verdict_words::kCardExpired.text) : std::string();
  mark.top = screen.Edit6.top + kMarkBelowEdit;
}

std::string UpperCaseLanguage(Bytes language) {
  std::string bytes = FixedBytes(language);
  for (char& c : bytes) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Cp1251ToUtf8(bytes);
}

// Edit5 to Edit7 and Edit9: the card part, the same on both card types.
void WriteCardFields(Screen& screen, const records::CardIdentification& card) {
  screen.Edit5.text = IdentificationDate(card.cardValidityBegin);
  screen.Edit6.text = IdentificationDate(card.cardExpiryDate);
  screen.Edit7.text = FixedText(card.cardIssuingAuthorityName);
}

void WriteDriverHolderFields(Screen& screen, const CardData& data) {
  const Bytes file = View(data.snapshot.driver.EF_Identification);
  const records::CardIdentification card = records::DecodeCardIdentification(file);
  const records::DriverCardHolderIdentification holder = records::DecodeDriverHolder(file);
  const records::CardDrivingLicenceInformation licence =
      records::DecodeDrivingLicence(View(data.snapshot.driver.EF_Driving_Licence_Info));
  screen.Edit2.text = FixedText(holder.holderSurname);
  screen.Edit3.text = FixedText(holder.holderFirstNames);
  screen.Edit4.text = DatefText(holder.cardHolderBirthDate, 0);
  WriteCardFields(screen, card);
  screen.Edit9.text = FixedText(card.cardNumber);
  screen.Edit8.text = FixedText(licence.drivingLicenceNumber);
  screen.HolderLangLabel = UpperCaseLanguage(holder.cardHolderPreferredLanguage);
}

void WriteWorkshopHolderFields(Screen& screen, const CardData& data) {
  const Bytes file = View(data.snapshot.workshop.EF_Identification);
  const records::CardIdentification card = records::DecodeCardIdentification(file);
  const records::BodyCardHolderIdentification holder = records::DecodeBodyHolder(file);
  screen.Edit2.text = FixedText(holder.bodyName);
  screen.Edit3.text = FixedText(holder.holderSurname);
  screen.Edit4.text = FixedText(holder.holderFirstNames);
  WriteCardFields(screen, card);
  screen.Edit9.text = FixedText(card.cardNumber);
  screen.HolderLangLabel = UpperCaseLanguage(holder.cardHolderPreferredLanguage);
}

}  // namespace velomir
