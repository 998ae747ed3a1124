// The period report of a maximal driver card (365 days, 200 vehicles) as
// the command line makes it: the report's value built from the card and
// the analysis, then every page painted into a PDF/A-1b file. A 28-day
// period should take under 200 ms, the whole year under 2 s; the size of
// the file is a counter (a 28-day report stays under 1 MB).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "bench/maximal_cards.h"
#include "report/period_report.h"
#include "report/report_pdf.h"
#include "report/report_sources.h"

namespace velomir::bench {
namespace {

void BM_PeriodReportPdf(benchmark::State& state) {
  report::EnsureGuiApplication();
  auto data = std::make_unique<CardData>();
  LoadIntoCardData(FullDriverCard(), kCardDriver, *data);
  data->counts.activityStructureLength = kFullDriver.activityArea;
  const auto [first, last] = report::ActivitySpanOf(*data);
  report::ReportOptions options;
  options.to = last;
  options.from = last - static_cast<uint32_t>(state.range(0) - 1) * kDay;
  std::size_t bytes = 0;
  std::size_t days = 0;
  for (auto _ : state) {
    const std::optional<report::PeriodReport> value =
        report::PeriodReportOfCard(*data, {report::FolderSource(*data, "bench")}, options);
    const report::PdfOutcome pdf = report::PeriodReportPdf(*value);
    if (!pdf.ok()) {
      state.SkipWithError(pdf.error.c_str());
      return;
    }
    bytes = pdf.bytes.size();
    days = value->days.size() + value->missingDays.size();
    benchmark::DoNotOptimize(pdf);
  }
  if (days != static_cast<std::size_t>(state.range(0))) state.SkipWithError("the period is cut");
  state.counters["days"] = static_cast<double>(days);
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PeriodReportPdf)->Arg(28)->Arg(365)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
