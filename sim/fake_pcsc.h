// The PcscApi of tests: readers, card insertion and removal, a card behind
// each reader answered by its responder, a log of every APDU, and faults
// injected at chosen points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card/pcsc_api.h"
#include "sim/responder.h"

namespace velomir::sim {

struct LoggedApdu {
  std::string reader;
  std::vector<uint8_t> command;
  std::vector<uint8_t> response;  // empty when the transmission failed
};

class FakePcsc : public PcscApi {
 public:
  FakePcsc() = default;

  // Set-up.
  void AddReader(const std::string& name);
  void RemoveReader(const std::string& name);
  void InsertCard(const std::string& reader, CardImage image);
  void RemoveCard(const std::string& reader);
  Responder* CardIn(const std::string& reader);  // nullptr when empty

  // Faults.
  PcscResult establishContextResult = kScardSuccess;  // e.g. kScardENoService
  PcscResult connectResult = kScardSuccess;           // forced result of Connect
  PcscResult disconnectResult = kScardSuccess;
  // Transmission number k (0-based, counted over the whole fake) fails with
  // this result instead of reaching the card; by default an exchange lost
  // with the card and the reader still there.
  std::optional<std::size_t> failTransmitAt;
  PcscResult failTransmitResult = kScardENotTransacted;
  // The card is pulled out of its reader right after transmission number k.
  std::optional<std::size_t> removeCardAfter;

  // What was sent.
  const std::vector<LoggedApdu>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  std::size_t transmitCount() const { return transmitCount_; }
  // Protocols and share mode of the last Connect call.
  uint32_t lastShareMode = 0;
  uint32_t lastPreferredProtocols = 0;
  std::string lastConnectReader;
  int connectCalls = 0;
  // The disposition of every Disconnect that closed a handle, in order.
  std::vector<uint32_t> disconnects;
  // Handles connected and not disconnected since.
  std::size_t OpenHandles() const;
  int getStatusChangeCalls = 0;

  // PcscApi
  PcscResult EstablishContext(uint32_t scope, PcscContext* context) override;
  PcscResult ReleaseContext(PcscContext context) override;
  PcscResult ListReaders(PcscContext context, std::vector<std::string>* readers) override;
  PcscResult Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                     uint32_t preferredProtocols, PcscHandle* card,
                     uint32_t* activeProtocol) override;
  PcscResult Disconnect(PcscHandle card, uint32_t disposition) override;
  PcscResult Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                      uint8_t* receive, std::size_t* receiveLength) override;
  PcscResult GetStatusChange(PcscContext context, uint32_t timeoutMs, ReaderState* states,
                             std::size_t count) override;

 private:
  struct Slot {
    std::string name;
    std::unique_ptr<Responder> card;
    uint64_t insertion = 0;  // bumps on every insertion, invalidates handles
  };
  Slot* Find(const std::string& name);

  std::vector<Slot> readers_;
  std::vector<LoggedApdu> log_;
  std::size_t transmitCount_ = 0;
  // handle -> (reader name, insertion number)
  struct Handle {
    PcscHandle id;
    std::string reader;
    uint64_t insertion;
    bool open;
  };
  std::vector<Handle> handles_;
  // The card's answer to one transmission, or why it did not reach the card.
  PcscResult Exchange(std::size_t number, const Handle* handle, const std::vector<uint8_t>& command,
                      std::vector<uint8_t>* response);
  PcscHandle nextHandle_ = 1;
  bool contextOpen_ = false;
};

}  // namespace velomir::sim
