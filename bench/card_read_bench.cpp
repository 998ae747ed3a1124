// Every file of the driver plan read whole with ReadElementaryFile from a
// driver card with full files, answered by the virtual card through
// FakePcsc, for both ways a card can mark the end of a file: at the sizes
// that the card's EF_Application_Identification gives, and by the adaptive
// loop alone (the fallback for a file that is not its size). The counters
// give the APDUs and the bytes of one whole read.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "bench/maximal_cards.h"
#include "card/card_access.h"
#include "card/file_sizes.h"
#include "records/card_files.h"
#include "sim/fake_pcsc.h"

namespace velomir::bench {
namespace {

constexpr const char* kReader = "Virtual Reader 0";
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
                                          ef::Driver_Card_Download};

// Returns the bytes read, or -1 when a file failed. `application` sizes the
// files; empty, they are read adaptively.
long ReadDriverPlan(CardAccess& card, std::span<const uint8_t> application) {
  long bytes = 0;
  auto read = [&](uint16_t fileId) {
    const std::optional<FileSize> size =
        application.empty() ? std::nullopt : FileSizeOf(kCardDriver, fileId, application);
    const Response file = card.ReadElementaryFile(fileId, size);
    if (!file.ok()) return false;
    bytes += static_cast<long>(file.data.size());
    return true;
  };
  card.SelectMasterFile();
  for (uint16_t fileId : kMasterFiles) {
    if (!read(fileId)) return -1;
  }
  card.SelectApplication();
  for (uint16_t fileId : kApplicationFiles) {
    if (!read(fileId)) return -1;
  }
  return bytes;
}

void BM_ReadDriverPlan(benchmark::State& state, EndOfFile endOfFile, bool sized) {
  CardImage image = FullDriverCard();
  image.endOfFile = endOfFile;
  std::vector<uint8_t> application;
  if (sized) application = image.files[ef::Application_Identification].bytes;
  sim::FakePcsc pcsc;
  pcsc.InsertCard(kReader, image);
  auto data = std::make_unique<CardData>();
  auto card = std::make_unique<CardAccess>(pcsc, *data);
  card->OpenContext();
  card->FillReaderList();
  if (card->ConnectCard(kReader, 0) != kScardSuccess) {
    state.SkipWithError("no connection");
    return;
  }
  long bytes = 0;
  std::size_t apdus = 0;
  for (auto _ : state) {
    const std::size_t before = pcsc.transmitCount();
    bytes = ReadDriverPlan(*card, application);
    apdus = pcsc.transmitCount() - before;
    pcsc.ClearLog();  // the fake keeps every APDU otherwise
  }
  if (bytes < 0) state.SkipWithError("a file failed");
  state.counters["apdus"] = static_cast<double>(apdus);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_ReadDriverPlan, sized_6Cxx, EndOfFile::ExactLength, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDriverPlan, sized_6700, EndOfFile::WrongLength, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDriverPlan, adaptive_6Cxx, EndOfFile::ExactLength, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDriverPlan, adaptive_6700, EndOfFile::WrongLength, false)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
