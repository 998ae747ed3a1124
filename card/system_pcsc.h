// The PC/SC seam over the platform's service (pcsc-lite).
#pragma once

#include "card/pcsc_api.h"

namespace velomir {

// A PcscApi whose overrides are declared here for the platform's PC/SC service. Code written
// against PcscApi can be handed this class or another implementation.
class SystemPcsc : public PcscApi {
 public:
  PcscResult EstablishContext(uint32_t scope, PcscContext* context) override;
  PcscResult ReleaseContext(PcscContext context) override;
  PcscResult ListReaders(PcscContext context, std::vector<std::string>* readers) override;
  PcscResult Connect(PcscContext context, const std::string& reader, uint32_t shareMode,
                     uint32_t preferredProtocols, PcscHandle* card,
                     uint32_t* activeProtocol) override;
  PcscResult Disconnect(PcscHandle card, uint32_t disposition) override;
  PcscResult Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                      uint8_t* receive, std::size_t* receiveLength) override;
  // The states pointer and count describe one caller-owned array of ReaderState entries. The
  // timeout is in milliseconds.
  PcscResult GetStatusChange(PcscContext context, uint32_t timeoutMs, ReaderState* states,
                             std::size_t count) override;
};

}  // namespace velomir
