#include "fuzz/reader_session.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "card/card_access.h"

namespace velomir::fuzz {

namespace {

constexpr uint16_t kMasterFiles[] = {0x0002, 0x0005};
constexpr uint16_t kApplicationFiles[] = {0x0501, 0x0520, 0x0521, 0x0502, 0x0503, 0x0504,
                                          0x0505, 0x0506, 0x0507, 0x0508, 0x0522, 0xC100,
                                          0xC108, 0x050E, 0x0509, 0x050A, 0x050C, 0x050D};

// Every loop step either moves on by a byte or shortens the chunk (of at
// most 255 bytes), so a file costs at most one transmission per byte of the
// buffer, one per chunk length and a few more.
constexpr std::size_t kMostTransmissionsPerFile = kScratchBufferSize + 256 + 8;

void Require(bool condition) {
  if (!condition) std::abort();
}

// What a plan would size the files by: the card type and counts of the
// EF_Application_Identification the type probe kept.
struct Sizing {
  std::array<uint8_t, 11> application{};
  std::size_t bytes = 0;
  std::optional<FileSize> Of(uint16_t fileId) const {
    if (bytes == 0) return std::nullopt;
    return FileSizeOf(application[0], fileId, std::span<const uint8_t>(application.data(), bytes));
  }
};

// A file the probes kept comes back as a read leaves it: zero past its end.
void TakeProbed(CardAccess& card, uint16_t fileId, Sizing* sizing) {
  uint32_t byteCount = 0xFFFFFFFF;
  if (!card.TakeProbedFile(fileId, &byteCount)) return;
  Require(byteCount <= 256);
  const auto& buffer = card.ScratchBuffer;
  Require(std::all_of(buffer.begin() + byteCount, buffer.end(),
                      [](uint8_t b) { return b == 0; }));
  if (sizing == nullptr) return;
  sizing->bytes = std::min<std::size_t>(byteCount, sizing->application.size());
  std::copy_n(buffer.begin(), sizing->bytes, sizing->application.begin());
}

void Probe(CardAccess& card, Sizing* sizing) {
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
  TakeProbed(card, 0x0501, sizing);
  TakeProbed(card, 0x0520, nullptr);
}

void ReadFile(CardAccess& card, const std::function<std::size_t()>& transmissions,
              const Sizing& sizing, uint16_t fileId) {
  StatusWord sw = 0;
  uint32_t byteCount = 0xFFFFFFFF;
  const std::size_t before = transmissions();
  const PcscResult result = card.ReadElementaryFile(fileId, &sw, &byteCount, sizing.Of(fileId));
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
  Sizing sizing;
  Probe(*card, &sizing);
  StatusWord sw = 0;
  card->SelectMasterFile(&sw);
  for (uint16_t fileId : kMasterFiles) ReadFile(*card, transmissions, sizing, fileId);
  card->SelectApplication(&sw);
  for (uint16_t fileId : kApplicationFiles) ReadFile(*card, transmissions, sizing, fileId);
  card->DisconnectCard();
  card->CloseContext();
}

}  // namespace velomir::fuzz
