// The export of a workshop card whose every slot is full, calibrations
// included.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/maximal_cards.h"
#include "export/tsv_export.h"
#include "views/card_views.h"

namespace velomir::bench {
namespace {

// Loads the full workshop card and shows it once, so only BuildExport is timed. It stops untimed
// when the view lists fewer or more days than kFullWorkshop.days.
void BM_ExportFullWorkshopCard(benchmark::State& state) {
  auto data = std::make_unique<CardData>();
  LoadIntoCardData(FullWorkshopCard(), kCardWorkshop, *data);
  Screen screen = NewScreen();
  ShowWorkshopCard(screen, *data);
  // The cast matches the int day count to the unsigned size of the list.
  if (screen.ComboBox3.items.size() != static_cast<std::size_t>(kFullWorkshop.days)) {
    state.SkipWithError("the card does not hold every day");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    const std::optional<std::string> bytes = BuildExport(screen, *data);
    size = bytes ? bytes->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ExportFullWorkshopCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
