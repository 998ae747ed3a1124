// Shared set-up of the card-access tests: a fake service with one reader
// and a card in it, and a scripted card for answers no real card gives.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "card/card_access.h"
#include "sim/fake_pcsc.h"

namespace velomir::testing {

inline const std::string kReader = "Reader A";

inline std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed = 1) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

// A card image with one application file of the given bytes.
inline sim::CardImage OneFileCard(uint16_t fileId, std::vector<uint8_t> bytes,
                                  sim::EndOfFile mode = sim::EndOfFile::ExactLength) {
  sim::CardImage image;
  image.endOfFile = mode;
  image.files[fileId].bytes = std::move(bytes);
  return image;
}

// Opens the context and connects to the card already in kReader, inside
// the application so that application files can be selected.
inline void ConnectInApplication(CardAccess& access) {
  access.OpenContext();
  access.FillReaderList();
  access.ConnectCard(kReader, 0);
  access.SelectApplication();
}

// The commands of the log with the given instruction byte.
inline std::vector<std::vector<uint8_t>> CommandsWithIns(const sim::FakePcsc& fake, uint8_t ins) {
  std::vector<std::vector<uint8_t>> commands;
  for (const auto& entry : fake.log()) {
    if (entry.command.size() >= 2 && entry.command[1] == ins) commands.push_back(entry.command);
  }
  return commands;
}

// A card that gives canned responses in order (9000 when they run out), and
// records each command with the receive-buffer size it was offered.
class ScriptedPcsc : public PcscApi {
 public:
  std::deque<std::vector<uint8_t>> responses;
  std::vector<std::vector<uint8_t>> commands;
  std::vector<std::size_t> receiveSizes;
  // When set, every READ BINARY is answered with this many data bytes and
  // 9000 (those of an odd READ BINARY in their '53' object), unless
  // `oddAnswer` gives the whole answer of an odd one.
  int readDataLength = -1;
  std::vector<uint8_t> oddAnswer;

  PcscResult EstablishContext(uint32_t, PcscContext* context) override {
    *context = 1;
    return kScardSuccess;
  }
  PcscResult ReleaseContext(PcscContext) override { return kScardSuccess; }
  PcscResult ListReaders(PcscContext, std::vector<std::string>* readers) override {
    *readers = {kReader};
    return kScardSuccess;
  }
  PcscResult Connect(PcscContext, const std::string&, uint32_t, uint32_t, PcscHandle* card,
                     uint32_t* protocol) override {
    *card = 7;
    *protocol = kScardProtocolT0;
    return kScardSuccess;
  }
  PcscResult Disconnect(PcscHandle, uint32_t) override { return kScardSuccess; }
  PcscResult Transmit(PcscHandle, const uint8_t* send, std::size_t sendLength, uint8_t* receive,
                      std::size_t* receiveLength) override {
    commands.emplace_back(send, send + sendLength);
    receiveSizes.push_back(*receiveLength);
    std::vector<uint8_t> response = {0x90, 0x00};
    if (readDataLength >= 0 && send[1] == 0xB0) {
      response.insert(response.begin(), static_cast<std::size_t>(readDataLength), 0xAB);
    } else if (readDataLength >= 0 && send[1] == 0xB1 && !oddAnswer.empty()) {
      response = oddAnswer;
    } else if (readDataLength >= 0 && send[1] == 0xB1) {
      const auto length = static_cast<uint8_t>(readDataLength);
      response = {0x53};
      if (length > 127) response.push_back(0x81);
      response.push_back(length);
      response.insert(response.end(), length, 0xAB);
      response.insert(response.end(), {0x90, 0x00});
    } else if (!responses.empty()) {
      response = responses.front();
      responses.pop_front();
    }
    if (response.size() > *receiveLength) return kScardEInsufficientBuffer;
    std::copy(response.begin(), response.end(), receive);
    *receiveLength = response.size();
    return kScardSuccess;
  }
  PcscResult GetStatusChange(PcscContext, uint32_t, ReaderState*, std::size_t) override {
    return kScardSuccess;
  }
};

}  // namespace velomir::testing
