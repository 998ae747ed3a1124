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
#include "records/card_files.h"

namespace velomir::fuzz {

namespace {

constexpr uint16_t kMasterFiles[] = {ef::ICC, ef::IC};
constexpr uint16_t kApplicationFiles[] = {ef::Application_Identification,
                                          ef::Identification,
                                          ef::Driving_Licence_Info,
                                          ef::Events_Data,
                                          ef::Faults_Data,
                                          ef::Driver_Activity_Data,
                                          ef::Vehicle_Used,
                                          ef::Places,
                                          ef::Current_Usage,
                                          ef::Control_Activity_Data,
                                          ef::Specific_Conditions,
                                          ef::Card_Certificate,
                                          ef::CA_Certificate,
                                          ef::Driver_Card_Download,
                                          ef::WorkShop_Card_Download,
                                          ef::Calibration,
                                          ef::Controller_Activity_Data,
                                          ef::Company_Activity_Date};

// Every loop step either moves on by a byte or shortens the chunk (of at
// most 255 bytes), so a file costs at most one transmission per byte of the
// buffer, one per chunk length and a few more.
// DF Tachograph_G2: its identifications first, since they size the others.
constexpr uint16_t kG2Files[] = {ef::Application_Identification,
                                 ef::Application_Identification_V2,
                                 ef::Card_Certificate,
                                 ef::Card_Sign_Certificate,
                                 ef::CA_Certificate,
                                 ef::Link_Certificate,
                                 ef::Identification,
                                 ef::Events_Data,
                                 ef::Driver_Activity_Data,
                                 ef::Vehicle_Used,
                                 ef::Places,
                                 ef::VehicleUnits_Used,
                                 ef::GNSS_Places,
                                 ef::GNSS_Places_Authentication,
                                 ef::Border_Crossings,
                                 ef::Load_Unload_Operations,
                                 ef::Load_Type_Entries};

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

// A file the probes kept comes back whole, as small as a probe keeps it.
void TakeProbed(CardAccess& card, uint16_t fileId, Sizing* sizing) {
  const std::optional<ProbedFileBytes> probed = card.TakeProbedFile(fileId);
  if (!probed) return;
  Require(probed->bytes.size() <= 256 && !probed->signature);
  if (sizing == nullptr) return;
  sizing->bytes = std::min(probed->bytes.size(), sizing->application.size());
  std::copy_n(probed->bytes.begin(), sizing->bytes, sizing->application.begin());
}

void Probe(CardAccess& card, Sizing* sizing) {
  const CardTypeProbe type = card.ProbeCardType();
  Require(type.cardType == 0 || type.ok());

  const CardNumberProbe number = card.ProbeCardNumber();
  // Windows-1251 decoded: at most 16 characters of at most 3 UTF-8 bytes.
  Require(number.number.size() <= 48 && number.number.find('\0') == std::string::npos);
  if (!number.ok()) Require(number.number == "0");
  TakeProbed(card, ef::Application_Identification, sizing);
  TakeProbed(card, ef::Identification, nullptr);
}

// The bytes read (none when the read failed, which hands none back).
std::vector<uint8_t> ReadFile(CardAccess& card, const std::function<std::size_t()>& transmissions,
                              std::optional<FileSize> size, uint16_t fileId) {
  const std::size_t before = transmissions();
  Response file = card.ReadElementaryFile(fileId, size);
  Require(transmissions() - before <= kMostTransmissionsPerFile);
  Require(file.data.size() <= kScratchBufferSize);
  if (!file.ok()) {
    Require(file.data.empty());
    return {};
  }
  return std::move(file.data);
}

// Every answer's data fits the room its command gave.
void CheckAnswer(const Response& response, std::size_t room) {
  Require(response.data.size() <= room);
  if (response.result != kScardSuccess) Require(response.sw == 0 && response.data.empty());
}

// The hash and signature of the file read last, in the application
// selected: a signature is whole or none.
void SignFile(CardAccess& card, bool g2) {
  CheckAnswer(card.PerformHashOfFile(), 0);
  if (g2) {
    const Response answer = card.ComputeG2DigitalSignature();
    CheckAnswer(answer, 255);
    if (const std::optional<std::vector<uint8_t>> signature = G2SignatureOf(answer)) {
      const std::size_t n = signature->size();
      Require(n == 64 || n == 96 || n == 128 || n == 132);
    }
  } else {
    const Response answer = card.ComputeDigitalSignature();
    CheckAnswer(answer, kCardSignatureSize);
  }
}

// The second-generation application, sized by its own identification
// files as a plan sizes it.
void ReadG2Application(CardAccess& card, const std::function<std::size_t()>& transmissions) {
  if (!card.SelectG2Application().ok()) return;
  std::array<uint8_t, 17> application{};
  std::array<uint8_t, 10> version2{};
  std::size_t applicationBytes = 0, version2Bytes = 0;
  for (const uint16_t fileId : kG2Files) {
    const std::optional<FileSize> size = G2FileSizeOf(
        kCardDriver, fileId, std::span<const uint8_t>(application.data(), applicationBytes),
        std::span<const uint8_t>(version2.data(), version2Bytes));
    const std::vector<uint8_t> read = ReadFile(card, transmissions, size, fileId);
    if (fileId == ef::Application_Identification) {
      applicationBytes = std::min(read.size(), application.size());
      std::copy_n(read.begin(), applicationBytes, application.begin());
    }
    if (fileId == ef::Application_Identification_V2) {
      version2Bytes = std::min(read.size(), version2.size());
      std::copy_n(read.begin(), version2Bytes, version2.begin());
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
  card->SelectMasterFile();
  for (uint16_t fileId : kMasterFiles) ReadFile(*card, transmissions, sizing.Of(fileId), fileId);
  card->SelectApplication();
  for (uint16_t fileId : kApplicationFiles) {
    ReadFile(*card, transmissions, sizing.Of(fileId), fileId);
  }
  SignFile(*card, false);
  ReadG2Application(*card, transmissions);
  card->DisconnectCard();
  card->CloseContext();
}

}  // namespace velomir::fuzz
