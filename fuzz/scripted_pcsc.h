// A PC/SC service with one reader whose card answers from a script of
// bytes: any response, any length, any status word, or a failed
// transmission, in the order the script gives them.
//
// The script is a sequence of answers. Each begins with one byte h:
//   h < 0xFE   a response of h bytes, the next h bytes of the script (fewer
//              when the script ends there); a response longer than the
//              receive buffer gets SCARD_E_INSUFFICIENT_BUFFER, as from
//              the real service;
//   h = 0xFE   the transmission fails (reader unavailable);
//   h = 0xFF   the transmission fails (card removed).
// When the script is used up, its last answer is given again and again, as
// by a card stuck in one answer, so that every loop of the reader must end
// on its own. An empty script fails every transmission.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "card/pcsc_api.h"

namespace velomir::fuzz {

class ScriptedPcsc : public PcscApi {
 public:
  explicit ScriptedPcsc(std::span<const uint8_t> script) : script_(script) {}

  static constexpr const char* kReaderName = "Scripted Reader 0";
  std::size_t transmissions() const { return transmissions_; }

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
  struct Answer {
    PcscResult result = kScardEReaderUnavailable;
    std::span<const uint8_t> response;
  };
  Answer NextAnswer();

  std::span<const uint8_t> script_;
  std::size_t position_ = 0;
  Answer last_;
  std::size_t transmissions_ = 0;
};

// Writes one answer in the script's form (for the seeds).
void AppendAnswer(std::vector<uint8_t>& script, std::span<const uint8_t> response);

}  // namespace velomir::fuzz
