// The PC/SC seam. Production passes SystemPcsc (pcsc-lite); tests pass
// FakePcsc (sim/). Results are the PC/SC codes as signed 32-bit values,
// 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velomir {

using PcscResult = int32_t;
using PcscContext = uint64_t;
using PcscHandle = uint64_t;

// Each code is the service's 32-bit value stored in a signed PcscResult, so every failure code
// here is negative (0x80100001 becomes -2146435071); compare results with these constants, not
// with the hex values as unsigned numbers.
constexpr PcscResult kScardSuccess = 0;
// The exchange in CardAccess gives this for an answer without its two status bytes or longer than
// the command's room, never as a card's status word.
constexpr PcscResult kScardFInternalError = static_cast<PcscResult>(0x80100001);
// The result of an exchange the ExchangeWatch stopped before anything was sent; the connection
// stays.
constexpr PcscResult kScardECancelled = static_cast<PcscResult>(0x80100002);
constexpr PcscResult kScardEInvalidHandle = static_cast<PcscResult>(0x80100003);
// UpdateBinary returns this without sending when the offset has its top bit set or the data is not
// one to 255 bytes.
constexpr PcscResult kScardEInvalidParameter = static_cast<PcscResult>(0x80100004);
constexpr PcscResult kScardEInsufficientBuffer = static_cast<PcscResult>(0x80100008);
constexpr PcscResult kScardEUnknownReader = static_cast<PcscResult>(0x80100009);
constexpr PcscResult kScardETimeout = static_cast<PcscResult>(0x8010000A);
constexpr PcscResult kScardESharingViolation = static_cast<PcscResult>(0x8010000B);
constexpr PcscResult kScardENoSmartcard = static_cast<PcscResult>(0x8010000C);
constexpr PcscResult kScardEProtoMismatch = static_cast<PcscResult>(0x8010000F);
constexpr PcscResult kScardENotTransacted = static_cast<PcscResult>(0x80100016);
constexpr PcscResult kScardEReaderUnavailable = static_cast<PcscResult>(0x80100017);
constexpr PcscResult kScardENoService = static_cast<PcscResult>(0x8010001D);
constexpr PcscResult kScardEServiceStopped = static_cast<PcscResult>(0x8010001E);
constexpr PcscResult kScardENoReadersAvailable = static_cast<PcscResult>(0x8010002E);
// These two, with the no-card, invalid-handle, unknown-reader, reader-unavailable, no-service and
// service-stopped errors above, are the results after which EndLostConnection ends the connection
// and sets lost.
constexpr PcscResult kScardWResetCard = static_cast<PcscResult>(0x80100068);
constexpr PcscResult kScardWRemovedCard = static_cast<PcscResult>(0x80100069);

constexpr uint32_t kScardScopeSystem = 2;
constexpr uint32_t kScardShareExclusive = 1;
constexpr uint32_t kScardProtocolT0 = 1;
constexpr uint32_t kScardProtocolT1 = 2;
// The disposition EndLostConnection passes to Disconnect: the card is neither reset nor powered
// down.
constexpr uint32_t kScardLeaveCard = 0;
// Unaware is the current state the presence poll sends, so the service reports the reader's state
// without waiting for a change; Empty and Present are bits to test in the returned eventState.
constexpr uint32_t kScardStateUnaware = 0x0000;
constexpr uint32_t kScardStateEmpty = 0x0010;
constexpr uint32_t kScardStatePresent = 0x0020;

// One reader for GetStatusChange: reader and currentState go in, eventState comes back.
struct ReaderState {
  std::string reader;
  uint32_t currentState = kScardStateUnaware;
  uint32_t eventState = 0;
};

class PcscApi {
 public:
  virtual ~PcscApi() = default;
  virtual PcscResult EstablishContext(uint32_t scope, PcscContext* context) = 0;
  virtual PcscResult ReleaseContext(PcscContext context) = 0;
  // The reader names of the service, in its order.
  virtual PcscResult ListReaders(PcscContext context, std::vector<std::string>* readers) = 0;
  virtual PcscResult Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                             uint32_t preferredProtocols, PcscHandle* card,
                             uint32_t* activeProtocol) = 0;
  virtual PcscResult Disconnect(PcscHandle card, uint32_t disposition) = 0;
  // Always sent with the T=0 protocol control information. On entry
  // *receiveLength is the size of the receive buffer; on return the number
  // of bytes received.
  virtual PcscResult Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                              uint8_t* receive, std::size_t* receiveLength) = 0;
  virtual PcscResult GetStatusChange(PcscContext context, uint32_t timeoutMs, ReaderState* states,
                                     std::size_t count) = 0;
};

}  // namespace velomir
