// The 24-hour chart of the day shown in the activity tab: paints the
// layout that render/activity_chart gives for its size, names the period
// under the mouse, and marks the period of an infringement opened from its
// table. Its legend shows each kind of thing it draws, painted as drawn.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

#include "analysis/timeline.h"
#include "render/activity_chart.h"

namespace velomir {

QColor ChartQColor(ChartColour colour);

class ActivityChartWidget : public QWidget {
 public:
  explicit ActivityChartWidget(QWidget* parent);
  void SetDay(std::vector<analysis::ChangePeriod> periods);
  const std::vector<analysis::ChangePeriod>& day() const { return periods_; }
  // The part of the day to mark (an infringement's), or none.
  void SetMarked(std::optional<DaySpan> marked);
  const std::optional<DaySpan>& marked() const { return marked_; }
  // The hint of the period under a point of the widget; empty off the bars.
  QString HintAt(QPoint point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::vector<analysis::ChangePeriod> periods_;
  std::optional<DaySpan> marked_;
};

// What the legend names, each drawn as the chart draws it.
enum class LegendItem {
  NoCard,      // hatched
  Manual,      // entered by hand
  Insertion,   // the card inserted
  Withdrawal,  // the card withdrawn
  CoDriver,    // co-driver slot strip
  Crew,        // crew strip
  Marked,      // an infringement's period
};
QPixmap LegendSwatch(LegendItem item);
const char* LegendText(LegendItem item);

// A row of the legend's items, each a swatch and its text.
QWidget* NewChartLegend(QWidget* parent);

}  // namespace velomir
