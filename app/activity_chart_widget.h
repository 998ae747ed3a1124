// The 24-hour chart of the day shown in the activity tab: paints the
// layout that render/activity_chart gives for its size.
#pragma once

#include <QColor>
#include <QWidget>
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<analysis::ChangePeriod> periods_;
};

}  // namespace velomir
