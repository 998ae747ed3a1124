// Card access: the one PC/SC connection, the four APDU commands, the
// whole-file reader with its adaptive chunk size, and the two probes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card/pcsc_api.h"
#include "model/card_snapshot.h"

namespace velomir {

using StatusWord = uint16_t;
constexpr StatusWord kSwSuccess = 0x9000;
constexpr std::size_t kScratchBufferSize = 27000;

struct CardConnection {
  PcscContext context = 0;
  PcscHandle cardHandle = 0;
  uint32_t activeProtocol = 0;
  bool connected = false;
  bool cardPresent = false;
  PcscResult lastResult = 0;
  std::vector<std::string> readerList;  // every reader name, service order
  int selectedReader = 0;               // index into readerList used by connect and poll
};

class CardAccess {
 public:
  CardAccess(PcscApi& api, CardData& data) : api_(api), data_(data) {}

  CardConnection connection;
  std::array<uint8_t, kScratchBufferSize> ScratchBuffer{};

  PcscResult OpenContext();
  PcscResult CloseContext();
  // Fills readerList; returns false (and an empty list) when it cannot be fetched.
  bool ListReaders();
  // Refreshes readerList, keeping the selected reader when it is still
  // listed (else the first).
  void FillReaderList();
  // The name of the selected reader, or "" when none is listed.
  std::string SelectedReaderName() const;
  // Selects the reader with the name; false when it is not listed.
  bool SelectReader(const std::string& name);

  PcscResult ConnectCard(const std::string& readerName, uint8_t protocolChoice);
  PcscResult DisconnectCard();
  PcscResult SelectFile(uint16_t fileId, StatusWord* sw);
  PcscResult SelectMasterFile(StatusWord* sw);
  PcscResult SelectApplication(StatusWord* sw);
  PcscResult ReadBinary(uint8_t* destination, uint16_t offset, uint8_t* length,
                        StatusWord* sw);

  PcscResult ReadElementaryFile(uint16_t fileId, StatusWord* sw, uint32_t* byteCount);
  PcscResult ProbeCardType(uint8_t* cardType, StatusWord* sw);
  PcscResult ProbeCardNumber(std::string* number, StatusWord* sw);

  // The presence poll: SCardGetStatusChange on the selected reader with a
  // 100 ms timeout and SCARD_STATE_UNAWARE. Returns the result and the state.
  PcscResult ReaderStatus(uint32_t* eventState);

  PcscApi& api() { return api_; }
  CardData& data() { return data_; }

 private:
  PcscResult Transmit(const uint8_t* send, std::size_t sendLength,
                      uint8_t* receive, std::size_t receiveSize,
                      std::size_t* received);
  PcscApi& api_;
  CardData& data_;
};

}  // namespace velomir
