// The card-presence poll and the reader list, mirrored into the screen.
#include "download/read_workflow.h"

namespace velomir {

// Follows the selected reader only; never connects, and a card pulled out
// while connected leaves `connected` true and the picture of the (now
// hidden) indicator unchanged. Only a poll that finds the reader or the
// service gone ends the connection, which cannot outlive them.
void ReadWorkflow::PollCardPresence() {
  uint32_t state = 0;
  const PcscResult result = card_.ReaderStatus(&state);
  if (result != kScardSuccess) {
    if (card_.EndLostConnection(result) && card_.connection().lost) {
      screen_.LedIcon = LedPicture::LEDOFF;
    }
    return;
  }
  const bool present = card_.connection().cardPresent;
  if ((state & kScardStatePresent) != 0 && !present) {
    card_.SetCardPresent(true);
    screen_.CardImage = CardPicture::SCARD;
    screen_.visible.LedIcon = true;
  }
  if ((state & kScardStateEmpty) != 0 && card_.connection().cardPresent) {
    card_.SetCardPresent(false);
    screen_.CardImage = CardPicture::NOSCARD;
    screen_.visible.LedIcon = false;
  }
}

// Without readers the list shows one empty item.
void ReadWorkflow::FillReaderList() {
  card_.FillReaderList();
  const CardConnection& connection = card_.connection();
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
