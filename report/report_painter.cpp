/*
 * Paints the period report and the download protocol onto a paged device. Pages keeps a vertical
 * cursor and a page number and lays out text with QTextLayout. It adds a running head to every
 * page after the first, and a footer with signature lines and the page count. PaintTwice runs a
 * page function once without a painter to count pages, then again with a painter, so footers can
 * show the total. Tables go through PaintTable, which repeats the header after a page break. The
 * days table hands its chart column to PaintChart, which lays the chart out in 300-dpi units.
 */
#include "report/report_painter.h"

#include <QFile>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <functional>

#include "render/activity_chart.h"
#include "report/report_texts.h"

namespace velomir::report {

namespace {

// Used on all four sides in SetReportPageLayout.
constexpr double kMarginMm = 12;
constexpr double kFooterMm = 16;  // kept free at the foot of each page
constexpr double kPadMm = 0.8;    // inside a table cell
// ReportFontFamily looks for both DejaVu files in this folder only.
const char kFontDirectory[] = "/usr/share/fonts/truetype/dejavu/";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Widths are millimetres, turned into device units by Pages::Mm when drawn; align applies only to
// body rows, because header cells are always left-aligned.
struct Column {
  double widthMm = 0;
  Qt::Alignment align = Qt::AlignLeft;
};

// The pages of one document. Run once without a painter to count the
// pages (every height is known without painting), then with one to paint
// them knowing how many there are.
class Pages {
 public:
  // A null painter makes a counting pass. total is read only by Footer, which draws nothing
  // without a painter, so 0 is harmless there.
  Pages(QPagedPaintDevice& device, QPainter* painter, QString family, int total, QString footer,
        QString runningHead)
      : device_(device),
        painter_(painter),
        family_(std::move(family)),
        total_(total),
        footer_(std::move(footer)),
        runningHead_(std::move(runningHead)) {}

  // Millimetres to device units by the vertical logical dpi, used for both axes; at 300 dpi, 25.4
  // mm gives 300.
  double Mm(double mm) const { return mm * device_.logicalDpiY() / 25.4; }
  double Width() const { return device_.width(); }
  // The lowest y that content may reach; the footer band lies below it.
  double Bottom() const { return device_.height() - Mm(kFooterMm); }
  QPainter* painter() const { return painter_; }
  int page() const { return page_; }
  // The cursor that every drawing helper reads and then advances past what it drew.
  double y = 0;

  QFont Font(double points, bool bold = false) const {
    QFont font(family_);
    font.setPointSizeF(points);
    font.setBold(bold);
    // No ligatures: "fi" must stay two letters for a search of the text.
    // Qt shapes without them when a letter spacing is set; this one is far
    // below a device pixel.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.02);
    return font;
  }

  // The height of the text wrapped to the width (at word boundaries, else
  // anywhere), drawn at `at` when painting.
  double Text(const QString& text, const QFont& font, double width, QPointF at,
              Qt::Alignment align = Qt::AlignLeft) const {
    // The same layout runs with or without a painter, so the counting pass gets exactly the
    // heights of the painting pass.
    return Lay(text, font, width, at, align, painter_);
  }
  // The same height, never drawn.
  double Measure(const QString& text, const QFont& font, double width) const {
    // Never draws, even in the painting pass, so callers can size a row before painting it.
    return Lay(text, font, width, QPointF(), Qt::AlignLeft, nullptr);
  }

  // Starts a new page unless `height` fits below y.
  void Need(double height) {
    // At the top of a page no break happens, so an item taller than a page is drawn there instead
    // of producing endless empty pages.
    if (y + height > Bottom() && y > TopOfPage()) NewPage();
  }

  void NewPage() {
    // The old page's footer is drawn before the device moves on. page_ is raised before
    // RunningHead, which needs page_ > 1 to draw anything.
    Footer();
    // Only the painting pass asks the device for a page; the counting pass still counts it in
    // page_.
    if (painter_) device_.newPage();
    ++page_;
    y = 0;
    RunningHead();
  }

  // On page 1 this draws nothing, as the running head starts on page 2.
  void Begin() { RunningHead(); }
  // The last page's footer; NewPage draws all the earlier ones.
  void End() { Footer(); }

 private:
  double Lay(const QString& text, const QFont& font, double width, QPointF at, Qt::Alignment align,
             QPainter* painter) const {
    // A line break of the text ("\n") is a line of its own.
    QTextLayout layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font,
                       &device_);
    QTextOption option;
    // Words wrap where possible; a word wider than the line breaks anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A width of at least one unit keeps layout working for zero or negative widths.
      line.setLineWidth(std::max(1.0, width));
      line.setPosition(QPointF(0, height));
      // Lines stack downward from 0; their summed height is what callers advance by.
      height += line.height();
    }
    layout.endLayout();
    if (painter) {
      // The pen is reset because other drawing leaves grey pens behind.
      painter->setPen(Qt::black);
      layout.draw(painter, at);
    }
    return height;
  }

  // Matches the y that RunningHead leaves: 0 on the first page, 6 mm below the head after it.
  double TopOfPage() const { return page_ == 1 ? 0 : Mm(6); }

  void RunningHead() {
    if (page_ == 1) return;
    Text(runningHead_, Font(6.5), Width(), QPointF(0, 0));
    if (painter_) {
      painter_->setPen(QPen(QColor(0x80, 0x80, 0x80), Mm(0.15)));
      // The grey rule at 4.5 mm separates the head from the content, which starts at 6 mm.
      painter_->drawLine(QPointF(0, Mm(4.5)), QPointF(Width(), Mm(4.5)));
    }
    y = Mm(6);
  }

  // The signature lines and the page number, on every page.
  void Footer() {
    // The footer adds no height to the layout; its space is kept free by Bottom.
    if (!painter_) return;
    // The footer's first line sits 4 mm into the kFooterMm band, with a rule 2 mm above it.
    const double top = device_.height() - Mm(kFooterMm) + Mm(4);
    const QFont font = Font(7.5);
    const double half = Width() / 2;
    painter_->setPen(QPen(QColor(0x80, 0x80, 0x80), Mm(0.15)));
    painter_->drawLine(QPointF(0, top - Mm(2)), QPointF(Width(), top - Mm(2)));
    // The left half is for the driver's signature and the right half for the responsible person;
    // each half has a label, a 30 mm signature line, a date label and an 18 mm date line.
    for (int side = 0; side < 2; ++side) {
      const double x = side * half;
      const QString who = Q(side == 0 ? kDriverSignature : kResponsibleSignature);
      Text(who, font, Mm(30), QPointF(x, top + Mm(2)));
      Text(Q(kSignatureDate), font, Mm(10), QPointF(x + Mm(62), top + Mm(2)));
      painter_->setPen(QPen(Qt::black, Mm(0.2)));
      painter_->drawLine(QPointF(x + Mm(30), top + Mm(5.2)), QPointF(x + Mm(60), top + Mm(5.2)));
      painter_->drawLine(QPointF(x + Mm(70), top + Mm(5.2)), QPointF(x + Mm(88), top + Mm(5.2)));
    }
    const double line2 = top + Mm(7.5);
    Text(footer_, Font(6.5), Width() - Mm(30), QPointF(0, line2));
    // The page number takes the right 30 mm, beside the footer text.
    Text(Q(PageText(page_, total_)), Font(7.5, true), Mm(30), QPointF(Width() - Mm(30), line2),
         Qt::AlignRight);
  }

  QPagedPaintDevice& device_;
  QPainter* painter_;
  QString family_;
  int total_;
  QString footer_;
  QString runningHead_;
  // Counting starts at 1, so a document that never calls NewPage has one page.
  int page_ = 1;
};

double Title(Pages& p, const std::string& text, double points) {
  const double h = p.Text(Q(text), p.Font(points, true), p.Width(), QPointF(0, p.y));
  // The cursor moves past the title plus 1 mm; the height itself is returned to the caller.
  p.y += h + p.Mm(1);
  return h;
}

// Label and value lines, the value wrapped in its column.
void LabelLines(Pages& p, const std::vector<Line>& lines, double labelMm) {
  const QFont label = p.Font(8, true);
  const QFont value = p.Font(8);
  const double valueX = p.Mm(labelMm);
  for (const Line& line : lines) {
    // The row is as tall as the taller of label and value, and never below 3.6 mm; the label
    // column leaves a 2 mm gap.
    const double height = std::max({p.Measure(Q(line.second), value, p.Width() - valueX),
                                    p.Measure(Q(line.first), label, valueX - p.Mm(2)), p.Mm(3.6)});
    // The page break is checked before drawing, so no label line is split over two pages.
    p.Need(height);
    p.Text(Q(line.first), label, valueX - p.Mm(2), QPointF(0, p.y));
    p.Text(Q(line.second), value, p.Width() - valueX, QPointF(valueX, p.y));
    p.y += height + p.Mm(0.6);
  }
}

using CellPainter = std::function<void(std::size_t row, const QRectF& cell)>;

struct Table {
  std::vector<Column> columns;
  Cells header;
  std::vector<Cells> rows;
  double points = 7;
  double minRowMm = 4;
  double headerMm = 5;
  // SIZE_MAX means there is no custom column.
  std::size_t customColumn = SIZE_MAX;  // painted by `custom`, no text
  CellPainter custom;
  std::function<void(const QRectF& cell)> customHeader;
};

double CellX(const Pages& p, const Table& t, std::size_t column) {
  double x = 0;
  // The x of a column is the sum of the widths before it; e.g. columns of 16 and 7 mm put column 2
  // at Mm(23).
  for (std::size_t c = 0; c < column; ++c) x += p.Mm(t.columns[c].widthMm);
  return x;
}

// The height of a row: its tallest text, at least the table's minimum.
double RowHeight(const Pages& p, const Table& t, const Cells& cells, const QFont& font) {
  // The custom column and empty cells never raise the height; the others count their text plus
  // padding at top and bottom.
  double height = p.Mm(t.minRowMm);
  for (std::size_t c = 0; c < cells.size() && c < t.columns.size(); ++c) {
    if (c == t.customColumn || cells[c].empty()) continue;
    const double width = p.Mm(t.columns[c].widthMm - 2 * kPadMm);
    height = std::max(height, p.Measure(Q(cells[c]), font, width) + p.Mm(2 * kPadMm));
  }
  return height;
}

void PaintRowCells(Pages& p, const Table& t, const Cells& cells, const QFont& font, double height,
                   bool header) {
  QPainter* painter = p.painter();
  // The header's grey fill is drawn first, so its text lands on top of it.
  if (painter && header)
    painter->fillRect(QRectF(0, p.y, p.Width(), height), QColor(0xEE, 0xEE, 0xEE));
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    const QRectF cell(CellX(p, t, c), p.y, p.Mm(t.columns[c].widthMm), height);
    if (c == t.customColumn) {
      // The custom column gets no text; only the header row calls customHeader for it.
      if (header && t.customHeader) t.customHeader(cell);
      continue;
    }
    if (c < cells.size() && !cells[c].empty()) {
      p.Text(Q(cells[c]), font, cell.width() - p.Mm(2 * kPadMm),
             QPointF(cell.x() + p.Mm(kPadMm), cell.y() + p.Mm(kPadMm)),
             header ? Qt::AlignLeft : t.columns[c].align);
    }
  }
  if (painter) {
    painter->setPen(QPen(QColor(0xA0, 0xA0, 0xA0), p.Mm(0.12)));
    // Every row, the header included, ends with a thin grey rule.
    painter->drawLine(QPointF(0, p.y + height), QPointF(p.Width(), p.y + height));
  }
}

// A section title and its table; the header row again on every page the
// table goes on to.
void PaintTable(Pages& p, const std::string& title, const Table& t) {
  const QFont font = p.Font(t.points);
  const QFont bold = p.Font(t.points, true);
  // The header row is at least headerMm tall, taller if its bold text needs it.
  const double headerHeight = std::max(p.Mm(t.headerMm), RowHeight(p, t, t.header, bold));
  const double first = t.rows.empty() ? 0 : RowHeight(p, t, t.rows.front(), font);
  // Space for the title and the gap above it, the header and the first row is asked for together,
  // so a title never sits alone at a page's foot.
  p.Need(p.Mm(6) + headerHeight + first);
  p.y += p.Mm(2);
  Title(p, title, 10);
  PaintRowCells(p, t, t.header, bold, headerHeight, true);
  p.y += headerHeight;
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const double height = RowHeight(p, t, t.rows[r], font);
    // A row that does not fit moves to a new page, with the header painted again above it.
    if (p.y + height > p.Bottom()) {
      p.NewPage();
      PaintRowCells(p, t, t.header, bold, headerHeight, true);
      p.y += headerHeight;
    }
    PaintRowCells(p, t, t.rows[r], font, height, false);
    // The custom column is painted only in the painting pass, after the row's text and rule.
    if (t.custom && p.painter()) {
      const double x = CellX(p, t, t.customColumn);
      t.custom(r, QRectF(x, p.y, p.Mm(t.columns[t.customColumn].widthMm), height));
    }
    p.y += height;
  }
}

void Note(Pages& p, const std::string& text) {
  // The note is measured first so that Need can move it whole to the next page.
  const double h = p.Measure(Q(text), p.Font(8), p.Width());
  p.Need(h);
  p.Text(Q(text), p.Font(8), p.Width(), QPointF(0, p.y));
  p.y += h + p.Mm(1);
}

QColor Rgb(ChartColour colour) { return QColor(QRgb(ChartRgb(colour))); }

// Diagonal lines over a rectangle, as the window hatches time without the
// card (drawn as lines: PDF/A-1 keeps no transparency).
void Hatch(QPainter& painter, const QRectF& r, const QColor& colour, double step, bool upright) {
  painter.save();
  painter.setClipRect(r);
  painter.setPen(QPen(colour, step / 4));
  if (upright) {
    for (double x = r.left(); x < r.right(); x += step)
      painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
  } else {
    for (double x = r.left() - r.height(); x < r.right(); x += step) {
      painter.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
    }
  }
  painter.restore();
}

// The chart's rule lays out in whole pixels; the report lays it out in
// pixels of 300 dpi on every device, so that the printed page and the PDF
// draw the same chart.
constexpr double kChartDpi = 300;

// One 300-dpi pixel in device units; on a 600-dpi device that is 2.
double ChartUnit(const Pages& p) { return p.Mm(25.4 / kChartDpi); }

// One day's chart in its cell, by the window's chart rule; the parts of
// the report's infringements that fall on the day are framed in red.
void PaintChart(Pages& p, const QRectF& cell, const ReportDay& day,
                const std::vector<analysis::Infringement>& infringements) {
  QPainter& painter = *p.painter();
  // The chart is inset 0.3 mm at the sides and 0.4 mm at the top; the bottom is not inset.
  const QRectF inner = cell.adjusted(p.Mm(0.3), p.Mm(0.4), -p.Mm(0.3), 0);
  const double unit = ChartUnit(p);
  const ActivityChartLayout l = LayOutActivityChart(
      day.periods, static_cast<int>(inner.width() / unit), static_cast<int>(inner.height() / unit));
  painter.save();
  painter.translate(inner.topLeft());
  // From here the painter works in chart pixels at the cell's corner; mm converts millimetres into
  // that unit.
  painter.scale(unit, unit);
  const auto mm = [&](double millimetres) { return p.Mm(millimetres) / unit; };
  const double thin = mm(0.1);
  for (const ChartTick& tick : l.ticks) {
    // Every sixth hour's line is darker than the others.
    painter.setPen(
        QPen(tick.hour % 6 == 0 ? QColor(0xB0, 0xB0, 0xB0) : QColor(0xE0, 0xE0, 0xE0), thin));
    painter.drawLine(QPointF(tick.x, l.plotTop), QPointF(tick.x, l.stripBottom));
  }
  painter.setPen(QPen(QColor(0xE4, 0xE4, 0xE4), thin));
  // Four horizontal guides divide the plot height into quarters.
  for (int level = 1; level <= 4; ++level) {
    const double y = l.plotBottom - (l.plotBottom - l.plotTop) * level / 4.0;
    painter.drawLine(QPointF(l.left, y), QPointF(l.right, y));
  }
  for (const ChartRect& bar : l.bars) {
    const QRectF r(QPointF(bar.x0, bar.y0), QPointF(bar.x1, bar.y1));
    const QColor colour = Rgb(bar.colour);
    // Hatched bars are lightened and get grey diagonals; manual bars are lightened and get upright
    // lines in a darker shade of their colour.
    if (bar.hatched) {
      painter.fillRect(r, colour.lighter(165));
      Hatch(painter, r, QColor(0x70, 0x70, 0x70), mm(0.7), false);
    } else if (bar.manual) {
      painter.fillRect(r, colour.lighter(140));
      Hatch(painter, r, colour.darker(150), mm(0.5), true);
    } else {
      painter.fillRect(r, colour);
    }
  }
  for (const ChartRect& strip : l.strips) {
    painter.fillRect(QRectF(QPointF(strip.x0, strip.y0), QPointF(strip.x1, strip.y1)),
                     Rgb(strip.colour));
  }
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), thin));
  painter.drawLine(QPointF(l.left, l.plotBottom), QPointF(l.right, l.plotBottom));
  const double m = mm(0.9);
  for (const ChartMark& mark : l.marks) {
    QPainterPath path;
    // Insertion marks point down onto the plot top and are dark; the other marks point up from it
    // and are grey.
    const double tip = mark.insertion ? l.plotTop : l.plotTop - m;
    const double base = mark.insertion ? l.plotTop - m : l.plotTop;
    path.moveTo(mark.x, tip);
    path.lineTo(mark.x - m / 2, base);
    path.lineTo(mark.x + m / 2, base);
    path.closeSubpath();
    painter.fillPath(path, mark.insertion ? QColor(0x20, 0x20, 0x20) : QColor(0x90, 0x90, 0x90));
  }
  // The day's first minute; e.g. totals.day 172800 → 2 × 1440 = 2880.
  const analysis::Minute midnight =
      static_cast<analysis::Minute>(day.totals.day / 86400) * analysis::kMinutesPerDay;
  painter.setPen(QPen(QColor(0xC0, 0x10, 0x10), mm(0.3)));
  painter.setBrush(Qt::NoBrush);
  for (const analysis::Infringement& i : infringements) {
    // Infringements that do not touch this day get no frame.
    const std::optional<DaySpan> span = SpanOnDay(midnight, i.start, i.end);
    if (!span) continue;
    const double x0 = ChartX(l, span->from);
    // A frame is at least 0.3 mm wide, so a very short span still shows.
    const double x1 = std::max(x0 + mm(0.3), static_cast<double>(ChartX(l, span->to)));
    painter.drawRect(QRectF(QPointF(x0, l.plotTop), QPointF(x1, l.stripBottom)));
  }
  painter.restore();
}

// The chart column's header: its title and the hours 0, 6, 12, 18, 24 where
// the charts below have them.
void PaintChartHeader(Pages& p, const QRectF& cell) {
  const QRectF inner = cell.adjusted(p.Mm(0.3), 0, -p.Mm(0.3), 0);
  const double unit = ChartUnit(p);
  // An empty layout of the same width gives the same tick positions as the day charts below.
  const ActivityChartLayout l = LayOutActivityChart({}, static_cast<int>(inner.width() / unit),
                                                    static_cast<int>(p.Mm(8) / unit));
  const QFont font = p.Font(6);
  // The chart column's title is drawn here because PaintReportPages clears it from the generic
  // header cells.
  p.Text(Q(DayHeader()[kChartColumn]), p.Font(7, true), inner.width(),
         QPointF(inner.x() + p.Mm(kPadMm), inner.y() + p.Mm(kPadMm)));
  for (const ChartTick& tick : l.ticks) {
    if (tick.hour % 6 != 0) continue;
    const double width = p.Mm(5);
    // Each hour label is centred on its tick in a 5 mm box, 3 mm above the header's bottom.
    p.Text(QString::number(tick.hour), font, width,
           QPointF(inner.x() + tick.x * unit - width / 2, inner.bottom() - p.Mm(3)),
           Qt::AlignHCenter);
  }
}

std::string FooterOf(const std::string& title, const Holder& h) {
  return title + " · " + h.name + " · карта " + h.cardNumber;
}

void PaintReportPages(Pages& p, const PeriodReport& r) {
  p.Begin();
  Title(p, kReportTitle, 14);
  p.Text(Q(kUtcNote), p.Font(8), p.Width(), QPointF(0, p.y));
  p.y += p.Mm(5);
  LabelLines(p, ReportHeaderLines(r), 42);

  Table days;
  days.columns = {{16},
                  {7},
                  {60},
                  {10, Qt::AlignRight},
                  {10, Qt::AlignRight},
                  {10, Qt::AlignRight},
                  {10, Qt::AlignRight},
                  {11, Qt::AlignRight},
                  {12, Qt::AlignRight},
                  {24},
                  {16}};
  days.header = DayHeader();
  // Cleared so that PaintRowCells does not draw the title over PaintChartHeader's hours.
  days.header[kChartColumn].clear();
  for (const ReportDay& day : r.days) days.rows.push_back(DayCells(day));
  days.points = 7;
  // The 10 mm minimum row leaves height for the chart.
  days.minRowMm = 10;
  days.headerMm = 8;
  days.customColumn = kChartColumn;
  // The lambdas capture p and r by reference; PaintTable calls them before returning.
  days.custom = [&](std::size_t row, const QRectF& cell) {
    PaintChart(p, cell, r.days[row], r.infringements);
  };
  days.customHeader = [&](const QRectF& cell) { PaintChartHeader(p, cell); };
  PaintTable(p, "Дни периода", days);
  if (r.days.empty()) Note(p, "В периоде нет записей дней на карте.");

  Table weeks;
  weeks.columns = {{46},
                   {20, Qt::AlignRight},
                   {20, Qt::AlignRight},
                   {20, Qt::AlignRight},
                   {20, Qt::AlignRight},
                   {20, Qt::AlignRight},
                   {20, Qt::AlignRight},
                   {20, Qt::AlignRight}};
  weeks.header = WeekHeader();
  weeks.rows = WeekRows(r);
  PaintTable(p, "Итоги по неделям и за две недели", weeks);

  Table infringements;
  infringements.columns = {
      {7},  {31}, {25}, {25}, {12, Qt::AlignRight}, {14, Qt::AlignRight}, {12, Qt::AlignRight},
      {34}, {26}};
  infringements.header = InfringementHeader();
  infringements.rows = InfringementRows(r);
  PaintTable(p, "Нарушения (Регламент (ЕС) № 561/2006; степень по Регламенту (ЕС) 2016/403)",
             infringements);
  if (r.infringements.empty()) Note(p, "Нарушений в периоде не найдено.");

  Table gaps;
  gaps.columns = {{70}, {40}, {40}, {36, Qt::AlignRight}};
  gaps.header = GapHeader();
  gaps.rows = GapRows(r);
  PaintTable(p, "Пропуски и неизвестное время (не считаются отдыхом)", gaps);
  // The note follows only when GapRows gives no rows.
  if (gaps.rows.empty()) Note(p, "Пропусков и неизвестного времени в периоде нет.");
  p.End();
}

void PaintProtocolPages(Pages& p, const DownloadProtocol& protocol) {
  p.Begin();
  for (std::size_t i = 0; i < protocol.downloads.size(); ++i) {
    // Every download after the first starts on a new page.
    if (i > 0) p.NewPage();
    const Source& s = protocol.downloads[i];
    Title(p, kProtocolTitle, 14);
    p.Text(Q(kUtcNote), p.Font(8), p.Width(), QPointF(0, p.y));
    p.y += p.Mm(5);
    LabelLines(p, ProtocolLines(protocol.holder, s, protocol.generatedAt), 52);
    const std::vector<Line> verdicts = ProtocolFileVerdicts(protocol.holder, s);
    Table files;
    files.columns = {{50}, {43}, {50}, {43}};
    files.header = {"Файл / сертификат", "Проверка", "Файл / сертификат", "Проверка"};
    files.points = 6.5;
    files.minRowMm = 3.4;
    // The verdicts fill two column pairs, with the left half rounded up; e.g. 5 verdicts give rows
    // 0–2 on the left and 3–4 on the right, so the last right pair stays empty.
    const std::size_t half = (verdicts.size() + 1) / 2;
    for (std::size_t row = 0; row < half; ++row) {
      Cells cells{verdicts[row].first, verdicts[row].second, "", ""};
      if (row + half < verdicts.size()) {
        cells[2] = verdicts[row + half].first;
        cells[3] = verdicts[row + half].second;
      }
      files.rows.push_back(std::move(cells));
    }
    // Without verdicts the table and its title are left out.
    if (!verdicts.empty()) PaintTable(p, "Проверка файлов и цепочки сертификатов", files);
  }
  p.End();
}

template <typename Document, typename PaintPages>
int PaintTwice(QPagedPaintDevice& device, const Document& doc, const std::string& family,
               const std::string& footer, const std::string& head, PaintPages paintPages) {
  Pages counting(device, nullptr, Q(family), 0, Q(footer), Q(head));
  paintPages(counting, doc);
  // The counting pass has reached its last page, so page() is the total.
  const int total = counting.page();
  QPainter painter;
  // If painting cannot begin, 0 pages are reported.
  if (!painter.begin(&device)) return 0;
  Pages pages(device, &painter, Q(family), total, Q(footer), Q(head));
  paintPages(pages, doc);
  painter.end();
  return total;
}

}  // namespace

void SetReportPageLayout(QPagedPaintDevice& device) {
  // A4 portrait with 12 mm on every side; all Pages sizes are measured inside these margins.
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                   QPageLayout::Millimeter));
}

std::string ReportFontFamily(std::string* error) {
  // A found family is kept for later calls.
  static std::string family;
  if (!family.empty()) return family;
  for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    const QString path = QString::fromLatin1(kFontDirectory) + QString::fromLatin1(file);
    const int id = QFile::exists(path) ? QFontDatabase::addApplicationFont(path) : -1;
    // Both files must exist and load; if either fails, the error names its path and an empty
    // family is returned.
    if (id < 0) {
      if (error) {
        *error = "Не найден шрифт " + path.toStdString() +
                 " (пакет fonts-dejavu-core): отчёт не может быть построен";
      }
      return {};
    }
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // The family comes from the first file that names one.
    if (!families.isEmpty() && family.empty()) family = families.front().toStdString();
  }
  return family;
}

int PaintPeriodReport(QPagedPaintDevice& device, const PeriodReport& report,
                      const std::string& fontFamily) {
  // The running head repeats the title, holder, card and period on every page after the first.
  const std::string head = std::string(kReportTitle) + " — " + report.holder.name + ", карта " +
                           report.holder.cardNumber + ", период " + DayText(report.from) + " – " +
                           DayText(report.to) + " (UTC)";
  return PaintTwice(device, report, fontFamily, FooterOf(kReportTitle, report.holder), head,
                    PaintReportPages);
}

int PaintDownloadProtocol(QPagedPaintDevice& device, const DownloadProtocol& protocol,
                          const std::string& fontFamily) {
  // The protocol's head names the holder and card but no period.
  const std::string head = std::string(kProtocolTitle) + " — " + protocol.holder.name + ", карта " +
                           protocol.holder.cardNumber + " (UTC)";
  return PaintTwice(device, protocol, fontFamily, FooterOf(kProtocolTitle, protocol.holder), head,
                    PaintProtocolPages);
}

}  // namespace velomir::report
