// The display of a driver card and of a workshop card whose every slot is
// full: everything the read hands to the views, from the holder panel to
// the first build of every record view, on a fresh screen each time.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/maximal_cards.h"
#include "views/card_views.h"

namespace velomir::bench {
namespace {

// The card as the download leaves it in the snapshot.
std::unique_ptr<CardData> Loaded(const CardImage& image, uint8_t cardType) {
  auto data = std::make_unique<CardData>();
  LoadIntoCardData(image, cardType, *data);
  return data;
}

void BM_ShowFullDriverCard(benchmark::State& state) {
  auto data = Loaded(FullDriverCard(), kCardDriver);
  Screen screen = NewScreen();
  for (auto _ : state) {
    screen = NewScreen();
    ShowDriverCard(screen, *data);
    benchmark::DoNotOptimize(screen);
  }
  if (screen.ComboBox3.items.size() != kFullDriver.days ||
      screen.ComboBox5.items.size() != static_cast<std::size_t>(kFullDriver.vehicles)) {
    state.SkipWithError("the card does not hold every record");
  }
  state.counters["days"] = static_cast<double>(screen.ComboBox3.items.size());
}
BENCHMARK(BM_ShowFullDriverCard)->Unit(benchmark::kMillisecond);

void BM_ShowFullWorkshopCard(benchmark::State& state) {
  auto data = Loaded(FullWorkshopCard(), kCardWorkshop);
  Screen screen = NewScreen();
  for (auto _ : state) {
    screen = NewScreen();
    ShowWorkshopCard(screen, *data);
    benchmark::DoNotOptimize(screen);
  }
  if (data->counts.noOfCalibrationRecords != kFullCalibrations ||
      screen.StringGrid10.RowCount() < kFullCalibrations) {
    state.SkipWithError("the card does not hold every calibration");
  }
  state.counters["calibrations"] = static_cast<double>(data->counts.noOfCalibrationRecords);
}
BENCHMARK(BM_ShowFullWorkshopCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
