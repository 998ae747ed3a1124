#include "app/activity_chart_widget.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "app/pictures.h"

namespace velomir {

namespace {

const QColor kMarkedEdge(0xC0, 0x10, 0x10);
const QColor kMarkedFill(0xFF, 0x30, 0x30, 0x38);

void PaintBar(QPainter& painter, const ChartRect& bar) {
  const QRect r(QPoint(bar.x0, bar.y0), QPoint(bar.x1 - 1, bar.y1 - 1));
  const QColor colour = ChartQColor(bar.colour);
  if (bar.hatched) {
    painter.fillRect(r, colour.lighter(165));
    painter.fillRect(r, QBrush(QColor(0x70, 0x70, 0x70), Qt::BDiagPattern));
  } else if (bar.manual) {
    // Entered by hand: the activity's colour, lighter, with dots of it.
    painter.fillRect(r, colour.lighter(140));
    painter.fillRect(r, QBrush(colour.darker(150), Qt::Dense6Pattern));
  } else {
    painter.fillRect(r, colour);
  }
}

// A triangle above the plot: pointing down where the card went in, up
// where it came out; its tip or base on `y`.
void PaintCardMark(QPainter& painter, int x, int y, bool insertion) {
  QPainterPath path;
  const int tip = insertion ? y : y - 8;
  const int base = insertion ? y - 8 : y;
  path.moveTo(x, tip);
  path.lineTo(x - 4, base);
  path.lineTo(x + 4, base);
  path.closeSubpath();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillPath(path, insertion ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
  painter.setRenderHint(QPainter::Antialiasing, false);
}

void PaintMarked(QPainter& painter, const ChartRect& r) {
  const QRect rect(QPoint(r.x0, r.y0), QPoint(r.x1 - 1, r.y1 - 1));
  painter.fillRect(rect, kMarkedFill);
  painter.setPen(QPen(kMarkedEdge, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect);
}

}  // namespace

QColor ChartQColor(ChartColour colour) { return QColor(QRgb(ChartRgb(colour))); }

ActivityChartWidget::ActivityChartWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ActivityChart"));
  setMinimumHeight(120);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void ActivityChartWidget::SetDay(std::vector<analysis::ChangePeriod> periods) {
  periods_ = std::move(periods);
  update();
}

void ActivityChartWidget::SetMarked(std::optional<DaySpan> marked) {
  marked_ = marked;
  update();
}

QString ActivityChartWidget::HintAt(QPoint point) const {
  const ActivityChartLayout l = LayOutActivityChart(periods_, width(), height());
  if (point.y() < l.plotTop || point.y() >= l.stripBottom) return {};
  const std::optional<std::size_t> period = PeriodAtX(l, point.x());
  if (!period || *period >= periods_.size()) return {};
  return QString::fromStdString(PeriodHint(periods_[*period]));
}

bool ActivityChartWidget::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HintAt(help->pos());
    if (hint.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), hint, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void ActivityChartWidget::paintEvent(QPaintEvent*) {
  const ActivityChartLayout l = LayOutActivityChart(periods_, width(), height(), marked_);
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
  for (const ChartRect& bar : l.bars) PaintBar(painter, bar);
  for (const ChartRect& strip : l.strips) {
    painter.fillRect(QRect(QPoint(strip.x0, strip.y0), QPoint(strip.x1 - 1, strip.y1 - 1)),
                     ChartQColor(strip.colour));
  }
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.drawLine(l.left, l.plotBottom, l.right, l.plotBottom);
  for (const ChartMark& mark : l.marks) PaintCardMark(painter, mark.x, l.plotTop, mark.insertion);
  if (l.marked) PaintMarked(painter, *l.marked);
  painter.setFont(Tahoma(11));
  painter.setPen(QColor(0x40, 0x40, 0x40));
  for (const ChartTick& tick : l.ticks) {
    if (!tick.labelled) continue;
    painter.drawText(QRect(tick.x - 12, l.labelTop, 24, height() - l.labelTop), Qt::AlignCenter,
                     QString::number(tick.hour));
  }
}

QPixmap LegendSwatch(LegendItem item) {
  QPixmap pixmap(22, 12);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  const ChartRect whole{0, 0, 22, 12, ChartColour::Work};
  switch (item) {
    case LegendItem::NoCard: {
      ChartRect r = whole;
      r.colour = ChartColour::Rest;
      r.hatched = true;
      PaintBar(painter, r);
      break;
    }
    case LegendItem::Manual: {
      ChartRect r = whole;
      r.manual = true;
      PaintBar(painter, r);
      break;
    }
    case LegendItem::Insertion: PaintCardMark(painter, 11, 10, true); break;
    case LegendItem::Withdrawal: PaintCardMark(painter, 11, 10, false); break;
    case LegendItem::CoDriver:
      painter.fillRect(QRect(0, 4, 22, 4), ChartQColor(ChartColour::CoDriverSlot));
      break;
    case LegendItem::Crew:
      painter.fillRect(QRect(0, 4, 22, 4), ChartQColor(ChartColour::Crew));
      break;
    case LegendItem::Marked: PaintMarked(painter, {1, 1, 22, 12, ChartColour::Driving}); break;
  }
  return pixmap;
}

const char* LegendText(LegendItem item) {
  switch (item) {
    case LegendItem::NoCard: return "Без карты";
    case LegendItem::Manual: return "Введено вручную";
    case LegendItem::Insertion: return "Карта вставлена";
    case LegendItem::Withdrawal: return "Карта извлечена";
    case LegendItem::CoDriver: return "Слот соводителя";
    case LegendItem::Crew: return "Экипаж";
    case LegendItem::Marked: return "Нарушение";
  }
  return "";
}

QWidget* NewChartLegend(QWidget* parent) {
  auto* legend = new QWidget(parent);
  legend->setObjectName(QStringLiteral("ChartLegend"));
  auto* layout = new QHBoxLayout(legend);
  layout->setContentsMargins(14, 0, 0, 0);
  layout->setSpacing(4);
  const LegendItem items[] = {LegendItem::NoCard,     LegendItem::Manual,   LegendItem::Insertion,
                              LegendItem::Withdrawal, LegendItem::CoDriver, LegendItem::Crew,
                              LegendItem::Marked};
  for (LegendItem item : items) {
    auto* swatch = new QLabel(legend);
    swatch->setPixmap(LegendSwatch(item));
    layout->addWidget(swatch);
    auto* text = new QLabel(QString::fromUtf8(LegendText(item)), legend);
    text->setObjectName(QStringLiteral("ChartLegend%1").arg(static_cast<int>(item)));
    text->setFont(Tahoma(11));
    layout->addWidget(text);
    layout->addSpacing(10);
  }
  layout->addStretch(1);
  return legend;
}

}  // namespace velomir
