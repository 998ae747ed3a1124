// Preloaded into velomir-cli by the end-to-end signal test (LD_PRELOAD): it
// passes every SCardTransmit on to the service and, once the N-th has its
// answer (N from VELOMIR_SIGNAL_AT_TRANSMIT), raises the signal
// VELOMIR_SIGNAL names (INT or TERM) in the process. The signal so comes at
// the same exchange in every run, as a user's Ctrl+C would come at some.
#include <PCSC/winscard.h>
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace {

long SignalAt() {
  const char* value = std::getenv("VELOMIR_SIGNAL_AT_TRANSMIT");
  return value ? std::atol(value) : 0L;
}

int SignalToRaise() {
  const char* name = std::getenv("VELOMIR_SIGNAL");
  return name != nullptr && std::strcmp(name, "TERM") == 0 ? SIGTERM : SIGINT;
}

}  // namespace

extern "C" LONG SCardTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, LPCBYTE send,
                              DWORD sendLength, SCARD_IO_REQUEST* receivePci, LPBYTE receive,
                              LPDWORD receiveLength) {
  using Transmit = LONG (*)(SCARDHANDLE, const SCARD_IO_REQUEST*, LPCBYTE, DWORD, SCARD_IO_REQUEST*,
                            LPBYTE, LPDWORD);
  static const auto next = reinterpret_cast<Transmit>(::dlsym(RTLD_NEXT, "SCardTransmit"));
  static const long signalAt = SignalAt();
  static long transmissions = 0;
  const LONG result = next(card, sendPci, send, sendLength, receivePci, receive, receiveLength);
  if (signalAt > 0 && ++transmissions == signalAt) ::raise(SignalToRaise());
  return result;
}
