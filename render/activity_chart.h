// The 24-hour chart of one day of activity, as rules: where every bar,
// strip, mark and hour tick of the chart lies for a given size. Bars stand
// at the height of their activity as on a tachograph printout (rest lowest,
// then availability, work, driving highest); time without the card is
// hatched, and what was entered by hand while the card was out is drawn
// as such; under the bars a strip marks the co-driver slot and one the
// crew; insertion and withdrawal of the card are marked above; the period
// of an infringement opened from its table is marked over it. All edges
// fall on whole pixels, and neighbouring periods share an edge, so the
// chart is crisp at any width. The painter only draws what this gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/timeline.h"

namespace velomir {

enum class ChartColour { Rest, Availability, Work, Driving, CoDriverSlot, Crew };

// The colour of each part, 0xRRGGBB, for every painter of the chart (the
// window's and the printed report's).
uint32_t ChartRgb(ChartColour colour);

struct ChartRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
  ChartColour colour = ChartColour::Rest;
  bool hatched = false;  // without the card, not entered by hand
  bool manual = false;   // entered by hand while the card was out
  int period = -1;       // the index of its change period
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
  int left = 0, right = 0;          // x of 00:00 and of 24:00
  int plotTop = 0, plotBottom = 0;  // the bars stand on plotBottom
  int stripTop = 0, stripBottom = 0;
  int labelTop = 0;  // the hour labels below the strips
  std::vector<ChartRect> bars;
  std::vector<ChartRect> strips;
  std::vector<ChartMark> marks;
  std::vector<ChartTick> ticks;
  std::optional<ChartRect> marked;  // the infringement's part of the day
};

// Minutes of the day, from (inclusive) to (exclusive), 0 to 1440.
struct DaySpan {
  int from = 0;
  int to = 0;
};

// The x of a minute of the day (0 to 1440).
int ChartX(const ActivityChartLayout& layout, int minute);

ActivityChartLayout LayOutActivityChart(const std::vector<analysis::ChangePeriod>& periods,
                                        int width, int height,
                                        std::optional<DaySpan> marked = std::nullopt);

// The part of the minutes [start, end) that lies on the day beginning at
// `midnight`; nothing when they miss it.
std::optional<DaySpan> SpanOnDay(analysis::Minute midnight, analysis::Minute start,
                                 analysis::Minute end);

// The change period under an x (a bar's columns), if any.
std::optional<std::size_t> PeriodAtX(const ActivityChartLayout& layout, int x);

// What hovering a period tells: its activity, start, end and length, and
// whether it was without the card, entered by hand, in the co-driver slot
// or in a crew: "Управление\n06:00 – 10:30\nДлительность 04:30".
std::string PeriodHint(const analysis::ChangePeriod& period);

}  // namespace velomir
