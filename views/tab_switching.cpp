#include "views/card_views.h"

namespace velomir {

void TabControl1Change(Screen& screen, const CardData& data) {
  Visibility& v = screen.visible;
  bool* const panels[] = {&v.EventsPanel,     &v.ActivityPanel,          &v.VehiclesUsedPanel,
                          &v.PlacesPanel,     &v.SpecificConditionPanel, &v.CardControlPanel,
                          &v.CalibrationPanel};
  for (bool* panel : panels) *panel = false;
  const int tab = screen.TabIndex;
  switch (data.counts.cardType) {
    case kCardDriver:
      if (tab >= 0 && tab < 6) *panels[tab] = true;
      break;
    case kCardWorkshop:
      if (tab >= 0 && tab < 7) *panels[tab] = true;
      break;
    case kCardControl:
    case kCardCompany:
      // A company card's one tab shows the same panel as a control card's,
      // so that a tab change never leaves its data page blank.
      if (tab == 0) v.CalibrationPanel = true;
      break;
    default: break;
  }
}

}  // namespace velomir
