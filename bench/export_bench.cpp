// The export of a driver card and of a workshop card whose every slot is
// full (365 days, 200 vehicles, 112 places, 56 conditions; 255 calibrations).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/maximal_cards.h"
#include "export/tsv_export.h"
#include "views/card_views.h"

namespace velomir::bench {
namespace {

// Loads the image and builds the card's views once, outside the timing loop, since BuildExport
// reads from the screen as well as the data. It stops before timing when ComboBox3 does not list
// the expected number of days.
void ExportWholeCard(benchmark::State& state, CardImage image, uint8_t cardType, std::size_t days) {
  auto data = std::make_unique<CardData>();
  LoadIntoCardData(image, cardType, *data);
  Screen screen = NewScreen();
  if (cardType == kCardDriver) {
    ShowDriverCard(screen, *data);
  } else {
    ShowWorkshopCard(screen, *data);
  }
  if (screen.ComboBox3.items.size() != days) {
    state.SkipWithError("the card does not hold every day");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    const std::optional<std::string> bytes = BuildExport(screen, *data);
    // A failed build (nullopt) counts as 0 bytes; the counter keeps the last iteration's size.
    size = bytes ? bytes->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_ExportFullDriverCard(benchmark::State& state) {
  ExportWholeCard(state, FullDriverCard(), kCardDriver, kFullDriver.days);
}
BENCHMARK(BM_ExportFullDriverCard)->Unit(benchmark::kMillisecond);

void BM_ExportFullWorkshopCard(benchmark::State& state) {
  ExportWholeCard(state, FullWorkshopCard(), kCardWorkshop, kFullWorkshop.days);
}
BENCHMARK(BM_ExportFullWorkshopCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
