// The link between the virtual card and the vpcd reader driver of pcscd:
// a TCP stream of messages, each a 2-byte big-endian length and its bytes.
// One-byte messages are the driver's controls; longer ones are APDUs.
#pragma once

#include <signal.h>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/responder.h"

namespace velomir::sim {

constexpr uint16_t kVpcdDefaultPort = 0x8C7B;  // 35963

enum class VpcdControl : uint8_t { PowerOff = 0, PowerOn = 1, Reset = 2, AtrRequest = 4 };

class VpcdLink {
 public:
  VpcdLink() = default;
  VpcdLink(const VpcdLink&) = delete;
  VpcdLink& operator=(const VpcdLink&) = delete;
  ~VpcdLink() { Close(); }

  // One attempt; false when nothing listens there (yet).
  bool Connect(const std::string& host, uint16_t port);
  void Close();
  bool open() const { return fd_ >= 0; }

  enum class Wait { Message, Idle, Closed };
  // Waits up to timeoutMs for one whole message.
  Wait Receive(int timeoutMs, std::vector<uint8_t>* message);
  bool Send(const std::vector<uint8_t>& message);

 private:
  bool ReadExactly(uint8_t* bytes, std::size_t count);
  int fd_ = -1;
};

// The card's answer to one message of the driver; nothing for the controls
// that take no answer. Power and reset controls bring the card back to its
// master file.
std::optional<std::vector<uint8_t>> AnswerVpcdMessage(Responder& card,
                                                      const std::vector<uint8_t>& message);

struct ServeOptions {
  // Close the link right after answering this many APDUs.
  std::optional<std::size_t> removeAfter;
  // Called once per link, when the driver first asks for the card's ATR or
  // powers it on this link: from then on the driver talks to this card,
  // not to one whose link it has not yet found dead.
  std::function<void()> powered;
  // Set from a signal handler to close the link and return.
  const volatile sig_atomic_t* stop = nullptr;
};

enum class ServeEnd { Stopped, Removed, LinkClosed };

// Answers the driver over an open link until one of the ends.
ServeEnd ServeCard(VpcdLink& link, Responder& card, const ServeOptions& options);

// The answer-to-reset of the virtual card: T=0, two historical bytes.
const std::vector<uint8_t>& VirtualCardAtr();

}  // namespace velomir::sim
