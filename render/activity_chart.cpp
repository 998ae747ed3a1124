#include "render/activity_chart.h"

#include <algorithm>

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

int ChartX(const ActivityChartLayout& layout, int minute) {
  const int m = std::clamp(minute, 0, static_cast<int>(analysis::kMinutesPerDay));
  return layout.left + (layout.right - layout.left) * m / static_cast<int>(analysis::kMinutesPerDay);
}

ActivityChartLayout LayOutActivityChart(const std::vector<analysis::ChangePeriod>& periods,
                                        int width, int height) {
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
    l.bars.push_back({x0, BarTop(l, c.activity), x1, l.plotBottom, ColourOf(c.activity), !inserted});
    if (c.coDriverSlot) {
      l.strips.push_back({x0, l.stripTop, x1, l.stripTop + kStripHeight, ChartColour::CoDriverSlot});
    }
    if (c.crew) {
      l.strips.push_back(
          {x0, l.stripBottom - kStripHeight, x1, l.stripBottom, ChartColour::Crew});
    }
  }
  return l;
}

}  // namespace velomir
