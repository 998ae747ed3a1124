// A card pulled out, reset by another program, a reader unplugged or the
// service stopped: the card handle is dead, and every later exchange on it
// fails. The connection ends at once, so that the next read connects anew
// instead of probing a dead handle until the user disconnects.
#include "card/card_access.h"

namespace velomir {

namespace {

bool SaysConnectionGone(PcscResult result) {
  switch (result) {
    case kScardWRemovedCard:
    case kScardWResetCard:
    case kScardENoSmartcard:
    case kScardEInvalidHandle:
    case kScardEReaderUnavailable:
    case kScardEUnknownReader:
    case kScardENoService:
    case kScardEServiceStopped: return true;
    default: return false;
  }
}

}  // namespace

bool CardAccess::EndLostConnection(PcscResult result) {
  if (!SaysConnectionGone(result)) return false;
  if (connection_.connected) {
    // The service still holds the handle (a reset card keeps it open); its
    // answer changes nothing, and lastResult keeps the result that ended it.
    api_.Disconnect(connection_.cardHandle, kScardLeaveCard);
    connection_.cardHandle = 0;
    connection_.connected = false;
    connection_.lost = true;
  }
  return true;
}

}  // namespace velomir
