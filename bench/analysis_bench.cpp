// The analysis of a maximal driver card: 365 days of activity walked,
// totalled, summarised by week and checked against the driving and rest
// rules.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "analysis/analysis.h"
#include "bench/maximal_cards.h"

namespace velomir::bench {
namespace {

void BM_AnalyseFullDriverCard(benchmark::State& state) {
  auto data = std::make_unique<CardData>();
  LoadIntoCardData(FullDriverCard(), kCardDriver, *data);
  data->counts.activityStructureLength = kFullDriver.activityArea;
  std::size_t days = 0;
  std::size_t infringements = 0;
  for (auto _ : state) {
    const std::optional<analysis::CardAnalysis> result = analysis::AnalyseCard(*data, {});
    days = result ? result->days.size() : 0;
    infringements = result ? result->infringements.size() : 0;
    benchmark::DoNotOptimize(result);
  }
  if (days != static_cast<std::size_t>(kFullDriver.days)) {
    state.SkipWithError("the card does not hold every day");
  }
  state.counters["days"] = static_cast<double>(days);
  state.counters["infringements"] = static_cast<double>(infringements);
}
BENCHMARK(BM_AnalyseFullDriverCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
