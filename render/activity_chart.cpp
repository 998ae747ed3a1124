#include "render/activity_chart.h"

#include <algorithm>

#include "analysis/analysis.h"

namespace velomir {

namespace {

constexpr int kSide = 14;        // room for the first and last hour label
constexpr int kTop = 12;         // room for the card marks
constexpr int kStripHeight = 4;  // each of the two strips
constexpr int kLabelHeight = 14;
constexpr int kLevels = 4;

ChartColour ColourOf(records::Activity activity) {
  switch (activity) {
    case records::Activity::Rest: return ChartColour::Rest;
    case records::Activity::Availability: return ChartColour::Availability;
    case records::Activity::Work: return ChartColour::Work;
    case records::Activity::Driving: return ChartColour::Driving;
  }
  return ChartColour::Rest;
}

// The top of a bar of the activity: a quarter of the plot per level.
int BarTop(const ActivityChartLayout& l, records::Activity activity) {
  const int level = static_cast<int>(activity) + 1;
  return l.plotBottom - (l.plotBottom - l.plotTop) * level / kLevels;
}

}  // namespace

uint32_t ChartRgb(ChartColour colour) {
  switch (colour) {
    case ChartColour::Rest: return 0x4CA04C;
    case ChartColour::Availability: return 0x3A78C8;
    case ChartColour::Work: return 0xE09A2A;
    case ChartColour::Driving: return 0xD03A36;
    case ChartColour::CoDriverSlot: return 0x8A5CC0;
    case ChartColour::Crew: return 0x22968A;
  }
  return 0;
}

int ChartX(const ActivityChartLayout& layout, int minute) {
  const int m = std::clamp(minute, 0, static_cast<int>(analysis::kMinutesPerDay));
  return layout.left +
         (layout.right - layout.left) * m / static_cast<int>(analysis::kMinutesPerDay);
}

ActivityChartLayout LayOutActivityChart(const std::vector<analysis::ChangePeriod>& periods,
                                        int width, int height, std::optional<DaySpan> marked) {
  ActivityChartLayout l;
  l.left = kSide;
  l.right = std::max(l.left + 1, width - kSide);
  l.labelTop = std::max(0, height - kLabelHeight);
  l.stripBottom = l.labelTop - 2;
  l.stripTop = l.stripBottom - 2 * kStripHeight - 1;
  l.plotBottom = l.stripTop - 2;
  l.plotTop = std::min(kTop, l.plotBottom);

  // Label every hour where there is room for it, else every second, third
  // or sixth one.
  const int hourWidth = (l.right - l.left) / 24;
  const int step = hourWidth >= 22 ? 1 : hourWidth >= 11 ? 2 : hourWidth >= 8 ? 3 : 6;
  for (int hour = 0; hour <= 24; ++hour) {
    l.ticks.push_back({ChartX(l, hour * 60), hour, hour % step == 0});
  }

  bool wasInserted = true;
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const analysis::ChangePeriod& p = periods[i];
    const records::ActivityChangeInfo& c = p.change;
    const bool inserted = !c.cardNotInserted;
    if (i > 0 && inserted != wasInserted) l.marks.push_back({ChartX(l, p.from), inserted});
    wasInserted = inserted;
    const int x0 = ChartX(l, p.from);
    const int x1 = ChartX(l, p.to);
    if (x1 <= x0) continue;
    const bool manual = analysis::EnteredByHand(c);
    l.bars.push_back({x0, BarTop(l, c.activity), x1, l.plotBottom, ColourOf(c.activity),
                      !inserted && !manual, manual, static_cast<int>(i)});
    if (c.coDriverSlot) {
      l.strips.push_back(
          {x0, l.stripTop, x1, l.stripTop + kStripHeight, ChartColour::CoDriverSlot});
    }
    // Without the card the driving status bit says whether the activity was
    // entered by hand, not whether a crew drove.
    if (c.crew && inserted) {
      l.strips.push_back({x0, l.stripBottom - kStripHeight, x1, l.stripBottom, ChartColour::Crew});
    }
  }
  if (marked && marked->to > marked->from) {
    const int x0 = ChartX(l, marked->from);
    // At least one pixel wide, so that a short period still shows.
    const int x1 = std::max(x0 + 1, ChartX(l, marked->to));
    l.marked = ChartRect{x0, l.plotTop, x1, l.stripBottom, ChartColour::Driving};
  }
  return l;
}

std::optional<DaySpan> SpanOnDay(analysis::Minute midnight, analysis::Minute start,
                                 analysis::Minute end) {
  const analysis::Minute from = std::max(start, midnight);
  const analysis::Minute to = std::min(end, midnight + analysis::kMinutesPerDay);
  if (to <= from) return std::nullopt;
  return DaySpan{static_cast<int>(from - midnight), static_cast<int>(to - midnight)};
}

std::optional<std::size_t> PeriodAtX(const ActivityChartLayout& layout, int x) {
  for (const ChartRect& bar : layout.bars) {
    if (x >= bar.x0 && x < bar.x1) return static_cast<std::size_t>(bar.period);
  }
  return std::nullopt;
}

std::string PeriodHint(const analysis::ChangePeriod& period) {
  static const char* const kNames[] = {"Отдых", "Готовность", "Работа", "Управление"};
  const records::ActivityChangeInfo& c = period.change;
  std::string hint = kNames[static_cast<int>(c.activity) & 3];
  if (analysis::EnteredByHand(c)) {
    hint += " (введено вручную)";
  } else if (c.cardNotInserted) {
    hint += " (без карты)";
  }
  hint += "\n" + analysis::DurationText(period.from) + " – " + analysis::DurationText(period.to);
  hint += "\nДлительность " + analysis::DurationText(period.to - period.from);
  if (c.coDriverSlot) hint += "\nСлот соводителя";
  if (c.crew && !c.cardNotInserted) hint += "\nЭкипаж";
  return hint;
}

}  // namespace velomir
