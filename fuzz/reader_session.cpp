#include "fuzz/reader_session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "card/card_access.h"

namespace velomir::fuzz {

namespace {

constexpr uint16_t kMasterFiles[] = {0x0002, 0x0005};
constexpr uint16_t kApplicationFiles[] = {0x0501, 0x0520, 0x0521, 0x0502, 0x0503, 0x0504,
                                          0x0505, 0x0506, 0x0507, 0x0508, 0x0522, 0xC100,
                                          0xC108, 0x050E, 0x0509, 0x050A, 0x050C, 0x050D};

// Every loop step either moves on by a byte or shortens the chunk, so a
// file costs at most one transmission per byte of the buffer and a few more.
constexpr std::size_t kMostTransmissionsPerFile = kScratchBufferSize + 64;

void Require(bool condition) {
  if (!condition) std::abort();
}

void Probe(CardAccess& card) {
  uint8_t type = 0xAA;
  StatusWord sw = 0;
  PcscResult result = card.ProbeCardType(&type, &sw);
  Require(type == 0 || (result == kScardSuccess && sw == kSwSuccess));

  std::string number = "unset";
  sw = 0;
  result = card.ProbeCardNumber(&number, &sw);
  // Windows-1251 decoded: at most 16 characters of at most 3 UTF-8 bytes.
  Require(number.size() <= 48 && number.find('\0') == std::string::npos);
  if (result != kScardSuccess || sw != kSwSuccess) Require(number == "0");
}

void ReadFile(CardAccess& card, const std::function<std::size_t()>& transmissions,
              uint16_t fileId) {
  StatusWord sw = 0;
  uint32_t byteCount = 0xFFFFFFFF;
  const std::size_t before = transmissions();
  const PcscResult result = card.ReadElementaryFile(fileId, &sw, &byteCount);
  Require(transmissions() - before <= kMostTransmissionsPerFile);
  if (result != kScardSuccess || sw != kSwSuccess) return;
  Require(byteCount <= kScratchBufferSize);
  // The plans copy whole slot sizes from the buffer: past the file it is zero.
  const auto& buffer = card.ScratchBuffer;
  Require(std::all_of(buffer.begin() + byteCount, buffer.end(),
                      [](uint8_t b) { return b == 0; }));
}

}  // namespace

void RunReaderSession(PcscApi& api, const std::function<std::size_t()>& transmissions) {
  static CardData* const data = new CardData;
  auto card = std::make_unique<CardAccess>(api, *data);
  card->OpenContext();
  card->FillReaderList();
  card->ConnectCard(card->SelectedReaderName(), 0);
  Probe(*card);
  StatusWord sw = 0;
  card->SelectMasterFile(&sw);
  for (uint16_t fileId : kMasterFiles) ReadFile(*card, transmissions, fileId);
  card->SelectApplication(&sw);
  for (uint16_t fileId : kApplicationFiles) ReadFile(*card, transmissions, fileId);
  card->DisconnectCard();
  card->CloseContext();
}

}  // namespace velomir::fuzz
