// The 24-hour chart of one day of activity, as rules: where every bar,
// strip, mark and hour tick of the chart lies for a given size. Bars stand
// at the height of their activity as on a tachograph printout (rest lowest,
// then availability, work, driving highest); time without the card is
// hatched; under the bars a strip marks the co-driver slot and one the
// crew; insertion and withdrawal of the card are marked above. All edges
// fall on whole pixels, and neighbouring periods share an edge, so the
// chart is crisp at any width. The painter only draws what this gives.
#pragma once

#include <vector>

#include "analysis/timeline.h"

namespace velomir {

enum class ChartColour { Rest, Availability, Work, Driving, CoDriverSlot, Crew };

struct ChartRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  ChartColour colour = ChartColour::Rest;
  bool hatched = false;  // without the card
};

struct ChartMark {
  int x = 0;
  bool insertion = false;  // false: withdrawal
};

struct ChartTick {
  int x = 0;
  int hour = 0;
  bool labelled = false;
};

struct ActivityChartLayout {
  int left = 0, right = 0;  // x of 00:00 and of 24:00
  int plotTop = 0, plotBottom = 0;  // the bars stand on plotBottom
  int stripTop = 0, stripBottom = 0;
  int labelTop = 0;  // the hour labels below the strips
  std::vector<ChartRect> bars;
  std::vector<ChartRect> strips;
  std::vector<ChartMark> marks;
  std::vector<ChartTick> ticks;
};

// The x of a minute of the day (0 to 1440).
int ChartX(const ActivityChartLayout& layout, int minute);

ActivityChartLayout LayOutActivityChart(const std::vector<analysis::ChangePeriod>& periods,
                                        int width, int height);

}  // namespace velomir
