#include "app/activity_chart_widget.h"

#include <QPainter>
#include <QPainterPath>

#include "app/pictures.h"

namespace velomir {

QColor ChartQColor(ChartColour colour) {
  switch (colour) {
    case ChartColour::Rest: return QColor(0x4C, 0xA0, 0x4C);
    case ChartColour::Availability: return QColor(0x3A, 0x78, 0xC8);
    case ChartColour::Work: return QColor(0xE0, 0x9A, 0x2A);
    case ChartColour::Driving: return QColor(0xD0, 0x3A, 0x36);
    case ChartColour::CoDriverSlot: return QColor(0x8A, 0x5C, 0xC0);
    case ChartColour::Crew: return QColor(0x22, 0x96, 0x8A);
  }
  return Qt::black;
}

ActivityChartWidget::ActivityChartWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActivityChart"));
  setMinimumHeight(120);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ActivityChartWidget::SetDay(std::vector<analysis::ChangePeriod> periods) {
  periods_ = std::move(periods);
  update();
}

void ActivityChartWidget::paintEvent(QPaintEvent*) {
  const ActivityChartLayout l = LayOutActivityChart(periods_, width(), height());
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Hour lines behind the bars, quarter levels as faint guides.
  painter.setPen(QColor(0xE4, 0xE4, 0xE4));
  for (int level = 1; level <= 4; ++level) {
    const int y = l.plotBottom - (l.plotBottom - l.plotTop) * level / 4;
    painter.drawLine(l.left, y, l.right, y);
  }
  for (const ChartTick& tick : l.ticks) {
    painter.setPen(tick.labelled ? QColor(0xC8, 0xC8, 0xC8) : QColor(0xEC, 0xEC, 0xEC));
    painter.drawLine(tick.x, l.plotTop, tick.x, l.stripBottom);
  }
  for (const ChartRect& bar : l.bars) {
    const QRect r(QPoint(bar.x0, bar.y0), QPoint(bar.x1 - 1, bar.y1 - 1));
    const QColor colour = ChartQColor(bar.colour);
    if (bar.hatched) {
      painter.fillRect(r, colour.lighter(165));
      painter.fillRect(r, QBrush(QColor(0x70, 0x70, 0x70), Qt::BDiagPattern));
    } else {
      painter.fillRect(r, colour);
    }
  }
  for (const ChartRect& strip : l.strips) {
    painter.fillRect(QRect(QPoint(strip.x0, strip.y0), QPoint(strip.x1 - 1, strip.y1 - 1)),
                     ChartQColor(strip.colour));
  }
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.drawLine(l.left, l.plotBottom, l.right, l.plotBottom);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const ChartMark& mark : l.marks) {
    // A triangle above the plot: pointing down where the card went in,
    // up where it came out.
    QPainterPath path;
    const int tip = mark.insertion ? l.plotTop : l.plotTop - 8;
    const int base = mark.insertion ? l.plotTop - 8 : l.plotTop;
    path.moveTo(mark.x, tip);
    path.lineTo(mark.x - 4, base);
    path.lineTo(mark.x + 4, base);
    path.closeSubpath();
    painter.fillPath(path, mark.insertion ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(Tahoma(11));
  painter.setPen(QColor(0x40, 0x40, 0x40));
  for (const ChartTick& tick : l.ticks) {
    if (!tick.labelled) continue;
    painter.drawText(QRect(tick.x - 12, l.labelTop, 24, height() - l.labelTop), Qt::AlignCenter,
                     QString::number(tick.hour));
  }
}

}  // namespace velomir
