/*
 * Connects as a TCP client to the vpcd driver, frames each message with a 2-byte big-endian
 * length, and answers the driver with a Responder. ServeCard drives the exchange: Receive polls
 * for 100 ms at a time, which lets the stop flag be checked between waits. AnswerVpcdMessage hands
 * APDUs to Responder::Answer and maps one-byte controls to a reset or the ATR, and Send frames the
 * reply. Any failure to read, write or poll closes the link and returns LinkClosed, so the caller
 * can reconnect with a fresh Connect.
 */
#include "sim/vpcd_link.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace velomir::sim {

// Built once and returned by reference; AnswerVpcdMessage copies it into its optional result.
const std::vector<uint8_t>& VirtualCardAtr() {
  static const std::vector<uint8_t> atr = {0x3B, 0x02, 0x14, 0x50};
  return atr;
}

// Closes any earlier socket, resolves host and port (AI_NUMERICSERV because the service is the
// port's decimal text), and tries each address in turn. It returns false when resolution fails or
// no address accepts the connection.
bool VpcdLink::Connect(const std::string& host, uint16_t port) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses) != 0) {
    return false;
  }
  // The fd_ < 0 condition stops the loop at the first address that connects.
  for (addrinfo* a = addresses; a != nullptr && fd_ < 0; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      fd_ = fd;
      // One exchange is a few bytes each way: without these, Nagle's
      // algorithm and delayed acknowledgements add ~40 ms to every APDU.
      const int on = 1;
      // The result is ignored; a socket without TCP_NODELAY still works, only with the delays
      // described above.
      setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    } else {
      close(fd);
    }
  }
  freeaddrinfo(addresses);
  return fd_ >= 0;
}

void VpcdLink::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// Loops over partial reads until count bytes have arrived. TCP_QUICKACK is set again before every
// recv because Linux does not keep that flag permanently. EINTR retries the read; an error or a
// peer close (recv returns 0) gives false.
bool VpcdLink::ReadExactly(uint8_t* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    const ssize_t n = recv(fd_, bytes + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// EINTR and a timeout both return Idle, so the caller rechecks its stop flag. Once data is ready,
// the whole message is read with no further timeout, and a zero length yields an empty Message.
VpcdLink::Wait VpcdLink::Receive(int timeoutMs, std::vector<uint8_t>* message) {
  if (fd_ < 0) return Wait::Closed;
  pollfd watch{fd_, POLLIN, 0};
  const int ready = poll(&watch, 1, timeoutMs);
  if (ready < 0 && errno == EINTR) return Wait::Idle;
  if (ready < 0) return Wait::Closed;
  if (ready == 0) return Wait::Idle;
  uint8_t header[2];
  if (!ReadExactly(header, sizeof header)) return Wait::Closed;
  // Big-endian length: header bytes 01 04 give 260 body bytes.
  message->assign(static_cast<std::size_t>(header[0] << 8 | header[1]), 0);
  if (!message->empty() && !ReadExactly(message->data(), message->size())) return Wait::Closed;
  return Wait::Message;
}

// The length field holds at most 0xFFFF, so longer answers are refused. Header and body go into
// one buffer so they are written together. MSG_NOSIGNAL turns a closed peer into an error return
// instead of SIGPIPE.
bool VpcdLink::Send(const std::vector<uint8_t>& message) {
  if (fd_ < 0 || message.size() > 0xFFFF) return false;
  std::vector<uint8_t> frame = {static_cast<uint8_t>(message.size() >> 8),
                                static_cast<uint8_t>(message.size() & 0xFF)};
  frame.insert(frame.end(), message.begin(), message.end());
  std::size_t done = 0;
  while (done < frame.size()) {
    const ssize_t n = send(fd_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Messages longer than one byte are APDUs. All three power controls, PowerOff included, just reset
// the card. A control value outside the enum matches no case and falls through to nullopt, as an
// empty message does.
std::optional<std::vector<uint8_t>> AnswerVpcdMessage(Responder& card,
                                                      const std::vector<uint8_t>& message) {
  if (message.size() > 1) return card.Answer(message);
  if (message.size() == 1) {
    switch (static_cast<VpcdControl>(message[0])) {
      case VpcdControl::PowerOff:
      case VpcdControl::PowerOn:
      case VpcdControl::Reset: card.Reset(); return std::nullopt;
      case VpcdControl::AtrRequest: return VirtualCardAtr();
    }
  }
  return std::nullopt;  // an empty or unknown control takes no answer
}

namespace {

// Only an ATR request or a power-on counts; a bare Reset does not mark the card powered.
bool PowersTheCard(const std::vector<uint8_t>& message) {
  return message.size() == 1 && (message[0] == static_cast<uint8_t>(VpcdControl::AtrRequest) ||
                                 message[0] == static_cast<uint8_t>(VpcdControl::PowerOn));
}

}  // namespace

// answered counts APDUs only, never controls. The powered callback runs at most once per call and
// only after the answer has been sent, so the ATR is already on the wire before any ready line.
// With removeAfter N, the Nth APDU is still answered before the link closes.
ServeEnd ServeCard(VpcdLink& link, Responder& card, const ServeOptions& options) {
  std::size_t answered = 0;
  bool powered = false;
  std::vector<uint8_t> message;
  for (;;) {
    // The stop flag is checked before each wait, so a signal is noticed within about one 100 ms
    // poll.
    if (options.stop != nullptr && *options.stop) {
      link.Close();
      return ServeEnd::Stopped;
    }
    const VpcdLink::Wait wait = link.Receive(100, &message);
    if (wait == VpcdLink::Wait::Closed) {
      link.Close();
      return ServeEnd::LinkClosed;
    }
    if (wait == VpcdLink::Wait::Idle) continue;
    const bool isApdu = message.size() > 1;
    const auto answer = AnswerVpcdMessage(card, message);
    if (answer && !link.Send(*answer)) {
      link.Close();
      return ServeEnd::LinkClosed;
    }
    if (!powered && PowersTheCard(message)) {
      powered = true;
      if (options.powered) options.powered();
    }
    if (isApdu) ++answered;
    if (isApdu && options.removeAfter && answered >= *options.removeAfter) {
      link.Close();
      return ServeEnd::Removed;
    }
  }
}

}  // namespace velomir::sim
