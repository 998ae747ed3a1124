// A whole read of each sample card (connection, both probes with saving to
// disk on, the plan of its type), answered by the virtual card through
// FakePcsc in both ways a card can mark the end of a file. The counters
// give the APDUs and the bytes on the link (commands and responses), the
// floor of the card (sim/download_floor.h), the ratio to it, the floor of
// its signed download (driver and workshop cards: the floor and a PERFORM
// HASH OF FILE and a PSO: COMPUTE DIGITAL SIGNATURE per signed file; the
// floor for the others) and the ratio to that, and the modelled time of
// the exchange at 9600 and 115200 baud.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "download/download_plan.h"
#include "download/read_workflow.h"
#include "model/file_system.h"
#include "sim/download_floor.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"

namespace velomir::bench {
namespace {

constexpr const char* kReader = "Virtual Reader 0";

class Silent : public MessageSink, public ProgressSink, public CardDisplay {
 public:
  void Show(const Message&) override {}
  void ShowWindow() override {}
  void HideWindow() override {}
  void TreeChanged(const std::vector<ProgressNode>&) override {}
  void ShowDriverCard() override {}
  void ShowWorkshopCard() override {}
  void ShowControlCard() override {}
  void ShowCompanyCard() override {}
};

void BM_WholeRead(benchmark::State& state, sim::CardImage (*sample)(), uint8_t cardType,
                  sim::EndOfFile endOfFile) {
  sim::CardImage image = sample();
  image.endOfFile = endOfFile;
  const sim::PlanFloor planFloor = sim::PlanFloorOf(image, cardType);
  const std::size_t floor = planFloor.apdus;
  const std::size_t signedFloor = planFloor.signedApdus;

  sim::FakePcsc pcsc;
  pcsc.AddReader(kReader);
  pcsc.InsertCard(kReader, image);
  auto data = std::make_unique<CardData>();
  auto card = std::make_unique<CardAccess>(pcsc, *data);
  auto screen = std::make_unique<Screen>(NewScreen());
  Silent silent;
  RealFileSystem files;
  const ScratchFolder scratch;
  DownloadSettings settings{true, scratch.path().empty() ? "/tmp" : scratch.path().string()};
  ReadWorkflow workflow(*card, *screen, silent, silent, files, settings, silent);
  card->OpenContext();
  card->FillReaderList();
  card->SetCardPresent(true);

  std::size_t apdus = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    pcsc.ClearLog();
    workflow.ReadCommand();
    apdus = pcsc.log().size();
    bytes = 0;
    for (const auto& apdu : pcsc.log()) bytes += apdu.command.size() + apdu.response.size();
  }
  if (data->counts.cardType != cardType) state.SkipWithError("the card was not read");
  state.counters["apdus"] = static_cast<double>(apdus);
  state.counters["floor"] = static_cast<double>(floor);
  state.counters["per_floor"] = static_cast<double>(apdus) / static_cast<double>(floor);
  state.counters["signed_floor"] = static_cast<double>(signedFloor);
  state.counters["per_signed_floor"] =
      static_cast<double>(apdus) / static_cast<double>(signedFloor);
  state.counters["link_bytes"] = static_cast<double>(bytes);
  state.counters["ms_9600"] = sim::ModelledMs(sim::kLink9600, apdus, bytes);
  state.counters["ms_115200"] = sim::ModelledMs(sim::kLink115200, apdus, bytes);
}

#define VELOMIR_WHOLE_READ(name, sample, type)                                            \
  BENCHMARK_CAPTURE(BM_WholeRead, name##_6Cxx, sample, type, sim::EndOfFile::ExactLength) \
      ->Unit(benchmark::kMillisecond);                                                    \
  BENCHMARK_CAPTURE(BM_WholeRead, name##_6700, sample, type, sim::EndOfFile::WrongLength) \
      ->Unit(benchmark::kMillisecond)

VELOMIR_WHOLE_READ(driver, sim::SampleDriverCard, kCardDriver);
VELOMIR_WHOLE_READ(driver_g2, sim::SampleDriverG2Card, kCardDriver);
VELOMIR_WHOLE_READ(workshop, sim::SampleWorkshopCard, kCardWorkshop);
VELOMIR_WHOLE_READ(control, sim::SampleControlCard, kCardControl);
VELOMIR_WHOLE_READ(company, sim::SampleCompanyCard, kCardCompany);

}  // namespace
}  // namespace velomir::bench
