// The hand-over of a card to its display operation, after a read or after
// opening a saved card or a card download file.
#include "download/read_workflow.h"

namespace velomir {

void ShowCardOfType(uint8_t cardType, CardDisplay& display) {
  switch (cardType) {
    case kCardDriver: display.ShowDriverCard(); break;
    case kCardWorkshop: display.ShowWorkshopCard(); break;
    case kCardControl: display.ShowControlCard(); break;
    default: display.ShowCompanyCard(); break;
  }
}

void ShowCardAsRead(uint8_t cardType, Screen& screen, CardDisplay& display) {
  ResetScreenForRead(screen);
  screen.visible.Panel3 = false;
  screen.visible.Panel4 = false;
  ShowCardOfType(cardType, display);
}

}  // namespace velomir
