#include "fuzz/reader_session.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
// DF Tachograph_G2: its identifications first, since they size the others.
constexpr uint16_t kG2Files[] = {0x0501, 0x0525, 0xC100, 0xC101, 0xC108, 0xC109, 0x0520,
                                 0x0502, 0x0504, 0x0505, 0x0506, 0x0523, 0x0524, 0x0527,
                                 0x0528, 0x0529, 0x0530};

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

// The number of bytes read (0 when the read failed).
uint32_t ReadFile(CardAccess& card, const std::function<std::size_t()>& transmissions,
                  std::optional<FileSize> size, uint16_t fileId) {
  StatusWord sw = 0;
  uint32_t byteCount = 0xFFFFFFFF;
  const std::size_t before = transmissions();
  const PcscResult result = card.ReadElementaryFile(fileId, &sw, &byteCount, size);
  Require(transmissions() - before <= kMostTransmissionsPerFile);
  if (result != kScardSuccess || sw != kSwSuccess) return 0;
  Require(byteCount <= kScratchBufferSize);
  // The plans copy whole slot sizes from the buffer: past the file it is zero.
  const auto& buffer = card.ScratchBuffer;
  Require(std::all_of(buffer.begin() + byteCount, buffer.end(),
                      [](uint8_t b) { return b == 0; }));
  return byteCount;
}

// The hash and signature of the file read last, in the application
// selected: a signature is whole or none.
void SignFile(CardAccess& card, bool g2) {
  StatusWord sw = 0;
  card.PerformHashOfFile(&sw);
  if (g2) {
    std::vector<uint8_t> signature(1, 0xAA);
    card.ComputeG2DigitalSignature(&signature, &sw);
    const std::size_t n = signature.size();
    Require(n == 0 || n == 64 || n == 96 || n == 128 || n == 132);
  } else {
    std::array<uint8_t, kCardSignatureSize> signature{};
    std::size_t length = 0xFFFF;
    const PcscResult result = card.ComputeDigitalSignature(&signature, &length, &sw);
    Require(result != kScardSuccess || length <= kCardSignatureSize);
  }
}

// The second-generation application, sized by its own identification
// files as a plan sizes it.
void ReadG2Application(CardAccess& card, const std::function<std::size_t()>& transmissions) {
  StatusWord sw = 0;
  if (card.SelectG2Application(&sw) != kScardSuccess || sw != kSwSuccess) return;
  std::array<uint8_t, 17> application{};
  std::array<uint8_t, 10> version2{};
  std::size_t applicationBytes = 0, version2Bytes = 0;
  for (const uint16_t fileId : kG2Files) {
    const std::optional<FileSize> size =
        G2FileSizeOf(fileId, std::span<const uint8_t>(application.data(), applicationBytes),
                     std::span<const uint8_t>(version2.data(), version2Bytes));
    const std::size_t read = ReadFile(card, transmissions, size, fileId);
    if (fileId == 0x0501) {
      applicationBytes = std::min(read, application.size());
      std::copy_n(card.ScratchBuffer.begin(), applicationBytes, application.begin());
    }
    if (fileId == 0x0525) {
      version2Bytes = std::min(read, version2.size());
      std::copy_n(card.ScratchBuffer.begin(), version2Bytes, version2.begin());
    }
  }
  SignFile(card, true);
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
  for (uint16_t fileId : kMasterFiles) ReadFile(*card, transmissions, sizing.Of(fileId), fileId);
  card->SelectApplication(&sw);
  for (uint16_t fileId : kApplicationFiles) {
    ReadFile(*card, transmissions, sizing.Of(fileId), fileId);
  }
  SignFile(*card, false);
  ReadG2Application(*card, transmissions);
  card->DisconnectCard();
  card->CloseContext();
}

}  // namespace velomir::fuzz
