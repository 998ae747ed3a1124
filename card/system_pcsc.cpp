/*
 * Implements the PcscApi seam over pcsc-lite's SCard functions. Each method converts the context
 * and card handle between the seam's 64-bit types and the native ones, calls one library function,
 * and turns its LONG result into the 32-bit PcscResult. Outputs are written only on success,
 * except that Transmit sets the received length to 0 on failure and GetStatusChange copies the
 * event states back whatever the result.
 */
#include "card/system_pcsc.h"

#include <PCSC/winscard.h>

#include <algorithm>

namespace velomir {

namespace {

// pcsc-lite returns its codes as a LONG (64 bits on Linux); the system
// keeps the 32-bit value the service defines.
PcscResult ToResult(LONG result) { return static_cast<PcscResult>(static_cast<uint32_t>(result)); }

// The values were native handles when they were stored, so these casts only undo that widening.
SCARDCONTEXT ToContext(PcscContext context) { return static_cast<SCARDCONTEXT>(context); }
SCARDHANDLE ToHandle(PcscHandle card) { return static_cast<SCARDHANDLE>(card); }

// Splits a multi-string (names ended by NUL, the list by an empty name).
std::vector<std::string> SplitMultiString(const char* names, DWORD length) {
  std::vector<std::string> list;
  const char* end = names + length;
  // Example: "A\0BC\0\0" with length 6 gives "A", moves name 2 to "BC", then 3 to the empty name,
  // which ends the loop with ["A", "BC"].
  for (const char* name = names; name < end && *name != '\0';) {
    std::string one(name, std::find(name, end, '\0'));
    name += one.size() + 1;
    list.push_back(std::move(one));
  }
  return list;
}

}  // namespace

PcscResult SystemPcsc::EstablishContext(uint32_t scope, PcscContext* context) {
  SCARDCONTEXT handle = 0;
  const LONG result = SCardEstablishContext(scope, nullptr, nullptr, &handle);
  if (result == SCARD_S_SUCCESS) *context = static_cast<PcscContext>(handle);
  return ToResult(result);
}

PcscResult SystemPcsc::ReleaseContext(PcscContext context) {
  return ToResult(SCardReleaseContext(ToContext(context)));
}

PcscResult SystemPcsc::ListReaders(PcscContext context, std::vector<std::string>* readers) {
  char* names = nullptr;
  // SCARD_AUTOALLOCATE makes the library allocate the list and store its address in names, which
  // is why &names is passed as the buffer; length comes back as the list's size with its
  // terminators.
  DWORD length = SCARD_AUTOALLOCATE;
  const LONG result =
      SCardListReaders(ToContext(context), nullptr, reinterpret_cast<char*>(&names), &length);
  if (result != SCARD_S_SUCCESS) return ToResult(result);
  *readers = SplitMultiString(names, length);
  // The list goes back to the library only after a successful call; on failure nothing was
  // allocated and *readers stays as it was.
  SCardFreeMemory(ToContext(context), names);
  return kScardSuccess;
}

PcscResult SystemPcsc::Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                               uint32_t preferredProtocols, PcscHandle* card,
                               uint32_t* activeProtocol) {
  SCARDHANDLE handle = 0;
  DWORD protocol = 0;
  const LONG result = SCardConnect(ToContext(context), reader.c_str(), shareMode,
                                   preferredProtocols, &handle, &protocol);
  if (result == SCARD_S_SUCCESS) {
    *card = static_cast<PcscHandle>(handle);
    *activeProtocol = static_cast<uint32_t>(protocol);
  }
  return ToResult(result);
}

PcscResult SystemPcsc::Disconnect(PcscHandle card, uint32_t disposition) {
  return ToResult(SCardDisconnect(ToHandle(card), disposition));
}

PcscResult SystemPcsc::Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                                uint8_t* receive, std::size_t* receiveLength) {
  DWORD length = static_cast<DWORD>(*receiveLength);
  // T=0 protocol information is sent whatever protocol Connect chose, and no receive PCI is asked
  // for.
  const LONG result = SCardTransmit(ToHandle(card), SCARD_PCI_T0, send,
                                    static_cast<DWORD>(sendLength), nullptr, receive, &length);
  *receiveLength = result == SCARD_S_SUCCESS ? static_cast<std::size_t>(length) : 0;
  return ToResult(result);
}

PcscResult SystemPcsc::GetStatusChange(PcscContext context, uint32_t timeoutMs, ReaderState* states,
                                       std::size_t count) {
  // Each szReader points into the caller's strings, so the states must outlive this call.
  std::vector<SCARD_READERSTATE> native(count);
  for (std::size_t i = 0; i < count; ++i) {
    native[i].szReader = states[i].reader.c_str();
    native[i].dwCurrentState = states[i].currentState;
  }
  const LONG result =
      SCardGetStatusChange(ToContext(context), timeoutMs, native.data(), static_cast<DWORD>(count));
  for (std::size_t i = 0; i < count; ++i) {
    states[i].eventState = static_cast<uint32_t>(native[i].dwEventState);
  }
  return ToResult(result);
}

}  // namespace velomir
