// The card-presence poll and the reader list, mirrored into the screen.
#include "download/read_workflow.h"

namespace velomir {

// Follows the selected reader only; never connects or disconnects, so a card
// pulled out while connected leaves `connected` true and the picture of the
// (now hidden) indicator unchanged.
void ReadWorkflow::PollCardPresence() {
  uint32_t state = 0;
  if (card_.ReaderStatus(&state) != kScardSuccess) return;
  CardConnection& connection = card_.connection;
  if ((state & kScardStatePresent) != 0 && !connection.cardPresent) {
    connection.cardPresent = true;
    screen_.CardImage = CardPicture::SCARD;
    screen_.visible.LedIcon = true;
  }
  if ((state & kScardStateEmpty) != 0 && connection.cardPresent) {
    connection.cardPresent = false;
    screen_.CardImage = CardPicture::NOSCARD;
    screen_.visible.LedIcon = false;
  }
}

// Without readers the list shows one empty item.
void ReadWorkflow::FillReaderList() {
  card_.FillReaderList();
  const CardConnection& connection = card_.connection;
  ComboBox& readers = screen_.ComboBox2;
  if (connection.readerList.empty()) {
    readers.items = {""};
    readers.current = 0;
    return;
  }
  readers.items = connection.readerList;
  readers.current = connection.selectedReader;
}

}  // namespace velomir
