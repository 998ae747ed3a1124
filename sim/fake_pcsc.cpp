/*
 * Test double of the PC/SC interface. Readers are slots that may hold a Responder, and each handle
 * ties a connection to a reader and the insertion count it saw at connect time. Each Transmit is
 * numbered, logged and passed through Exchange to the card's Responder. Removing or replacing a
 * card bumps the insertion count, so older handles get kScardWRemovedCard. Public result fields
 * and failTransmitAt/removeCardAfter force failures at chosen points.
 */
#include "sim/fake_pcsc.h"

#include <algorithm>

namespace velomir::sim {

namespace {

// The only context value handed out; calls with any other value get kScardEInvalidHandle.
constexpr PcscContext kContextValue = 0x5C5C;
constexpr uint32_t kScardStateChanged = 0x0002;
// The longest short APDU: header, Lc, 255 data bytes and Le.
constexpr std::size_t kMaxCommandLength = 261;

}  // namespace

FakePcsc::Slot* FakePcsc::Find(const std::string& name) {
  for (Slot& slot : readers_) {
    if (slot.name == name) return &slot;
  }
  return nullptr;
}

void FakePcsc::AddReader(const std::string& name) {
  // Adding an existing name does nothing, keeping names unique for Find.
  if (Find(name) != nullptr) return;
  readers_.push_back(Slot{name, nullptr, 0});
}

void FakePcsc::RemoveReader(const std::string& name) {
  // Handles on a removed reader stay open; their transmissions then get kScardEReaderUnavailable.
  std::erase_if(readers_, [&](const Slot& slot) { return slot.name == name; });
}

void FakePcsc::InsertCard(const std::string& reader, CardImage image) {
  // Inserting into an unknown reader creates it, and replacing a card still bumps insertion, so
  // handles to the previous card stop working.
  AddReader(reader);
  Slot* slot = Find(reader);
  slot->card = std::make_unique<Responder>(std::move(image));
  ++slot->insertion;
}

void FakePcsc::RemoveCard(const std::string& reader) {
  Slot* slot = Find(reader);
  // Removing from an empty slot leaves insertion unchanged.
  if (slot == nullptr || slot->card == nullptr) return;
  slot->card.reset();
  ++slot->insertion;
}

Responder* FakePcsc::CardIn(const std::string& reader) {
  Slot* slot = Find(reader);
  return slot == nullptr ? nullptr : slot->card.get();
}

PcscResult FakePcsc::EstablishContext(uint32_t /*scope*/, PcscContext* context) {
  if (establishContextResult != kScardSuccess) return establishContextResult;
  contextOpen_ = true;
  *context = kContextValue;
  return kScardSuccess;
}

PcscResult FakePcsc::ReleaseContext(PcscContext context) {
  // A second release fails, since the context is already closed.
  if (!contextOpen_ || context != kContextValue) return kScardEInvalidHandle;
  contextOpen_ = false;
  return kScardSuccess;
}

PcscResult FakePcsc::ListReaders(PcscContext context, std::vector<std::string>* readers) {
  if (!contextOpen_ || context != kContextValue) return kScardEInvalidHandle;
  // With no readers the output list is left untouched.
  if (readers_.empty()) return kScardENoReadersAvailable;
  readers->clear();
  for (const Slot& slot : readers_) readers->push_back(slot.name);
  return kScardSuccess;
}

PcscResult FakePcsc::Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                             uint32_t preferredProtocols, PcscHandle* card,
                             uint32_t* activeProtocol) {
  // Counters and last arguments are recorded before any check, and a forced connectResult wins
  // over the context check.
  ++connectCalls;
  lastShareMode = shareMode;
  lastPreferredProtocols = preferredProtocols;
  lastConnectReader = reader;
  if (connectResult != kScardSuccess) return connectResult;
  if (!contextOpen_ || context != kContextValue) return kScardEInvalidHandle;
  Slot* slot = Find(reader);
  if (slot == nullptr) return kScardEUnknownReader;
  if (slot->card == nullptr) return kScardENoSmartcard;
  // The virtual card speaks T=0 only.
  if ((preferredProtocols & kScardProtocolT0) == 0) return kScardEProtoMismatch;
  // One open handle per insertion: a second Connect to the same card gets a sharing violation, but
  // after reinsertion a new Connect succeeds even if the old handle is still open.
  const bool taken = std::any_of(handles_.begin(), handles_.end(), [&](const Handle& h) {
    return h.open && h.reader == reader && h.insertion == slot->insertion;
  });
  if (taken) return kScardESharingViolation;

  // Ids start at 1 and are never reused; closed handles stay in the list.
  handles_.push_back(Handle{nextHandle_++, reader, slot->insertion, true});
  *card = handles_.back().id;
  *activeProtocol = kScardProtocolT0;
  return kScardSuccess;
}

PcscResult FakePcsc::Disconnect(PcscHandle card, uint32_t disposition) {
  for (Handle& handle : handles_) {
    if (handle.id != card || !handle.open) continue;
    // A forced disconnectResult applies only to a valid open handle and leaves it open.
    if (disconnectResult != kScardSuccess) return disconnectResult;
    handle.open = false;
    disconnects.push_back(disposition);
    return kScardSuccess;
  }
  return kScardEInvalidHandle;
}

std::size_t FakePcsc::OpenHandles() const {
  return static_cast<std::size_t>(
      std::count_if(handles_.begin(), handles_.end(), [](const Handle& h) { return h.open; }));
}

PcscResult FakePcsc::Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                              uint8_t* receive, std::size_t* receiveLength) {
  // The number is taken before any check, so rejected calls use up numbers too; failTransmitAt and
  // removeCardAfter match against it.
  const std::size_t number = transmitCount_++;
  LoggedApdu entry;
  if (send != nullptr) entry.command.assign(send, send + sendLength);
  const auto handle = std::find_if(handles_.begin(), handles_.end(),
                                   [&](const Handle& h) { return h.id == card && h.open; });
  if (handle != handles_.end()) entry.reader = handle->reader;

  const PcscResult result = Exchange(number, handle == handles_.end() ? nullptr : &*handle,
                                     entry.command, &entry.response);
  // The Responder has already answered; the entry is logged with an empty response, receive is
  // untouched, and removeCardAfter is not applied for this number.
  if (result == kScardSuccess && entry.response.size() > *receiveLength) {
    entry.response.clear();
    log_.push_back(std::move(entry));
    return kScardEInsufficientBuffer;
  }
  if (result == kScardSuccess) {
    std::copy(entry.response.begin(), entry.response.end(), receive);
    *receiveLength = entry.response.size();
  }
  const std::string reader = entry.reader;
  log_.push_back(std::move(entry));
  // Removal follows the logged answer, so transmission k succeeds and k + 1 sees the card gone.
  if (removeCardAfter && *removeCardAfter == number) RemoveCard(reader);
  return result;
}

PcscResult FakePcsc::Exchange(std::size_t number, const Handle* handle,
                              const std::vector<uint8_t>& command, std::vector<uint8_t>* response) {
  if (handle == nullptr) return kScardEInvalidHandle;
  // Checked before the card is looked up: an empty command or one over 261 bytes never reaches the
  // Responder.
  if (command.empty() || command.size() > kMaxCommandLength) return kScardEInvalidParameter;
  Slot* slot = Find(handle->reader);
  if (slot == nullptr) return kScardEReaderUnavailable;
  if (slot->card == nullptr || slot->insertion != handle->insertion) {
    return kScardWRemovedCard;
  }
  // The forced failure fires only when the command would otherwise reach the card, and the card
  // never sees it.
  if (failTransmitAt && *failTransmitAt == number) return failTransmitResult;
  *response = slot->card->Answer(command);
  return kScardSuccess;
}

PcscResult FakePcsc::GetStatusChange(PcscContext context, uint32_t /*timeoutMs*/,
                                     ReaderState* states, std::size_t count) {
  ++getStatusChangeCalls;
  if (!contextOpen_ || context != kContextValue) return kScardEInvalidHandle;
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    Slot* slot = Find(states[i].reader);
    if (slot == nullptr) return kScardEUnknownReader;
    const uint32_t state = slot->card != nullptr ? kScardStatePresent : kScardStateEmpty;
    const uint32_t known = states[i].currentState & (kScardStatePresent | kScardStateEmpty);
    // Example: a caller that knows the reader as empty while a card is present gets present plus
    // changed and success; the timeout is never waited on.
    if (states[i].currentState == kScardStateUnaware || known != state) {
      states[i].eventState = state | kScardStateChanged;
      changed = true;
    } else {
      states[i].eventState = state;
    }
  }
  // Nothing new within the timeout: the service answers with a timeout.
  return changed ? kScardSuccess : kScardETimeout;
}

}  // namespace velomir::sim
