/*
 * Draws the three grid icons in code onto transparent 16-pixel images. It builds them on the first
 * GridIcon call and hands out references to those same images afterwards.
 */
#include "render/grid_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

#include "render/cell_rules.h"

namespace velomir::render {

namespace {

// Starts from fully transparent pixels, so only the shape covers the cell behind it.
QImage BlankIcon() {
  QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A bar of the plus or minus: filled, with a darker rim.
void DrawBar(QPainter& painter, const QRectF& bar, QColor fill, QColor rim) {
  painter.setPen(QPen(rim, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(bar, 1, 1);
}

QImage PlusIcon() {
  QImage image = BlankIcon();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill(40, 170, 40);
  const QColor rim(0, 100, 0);
  QPainterPath cross;
  cross.setFillRule(Qt::WindingFill);  // the arms overlap without a hole
  // The half-pixel offsets put the 1-pixel rim on pixel centres, so antialiasing keeps it sharp.
  cross.addRect(QRectF(1.5, 5.5, 13, 5));
  cross.addRect(QRectF(5.5, 1.5, 5, 13));
  painter.setPen(QPen(rim, 1));
  painter.setBrush(fill);
  // simplified merges the two bars into one outline, so the rim does not cross the middle.
  painter.drawPath(cross.simplified());
  return image;
}

QImage MinusIcon() {
  QImage image = BlankIcon();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawBar(painter, QRectF(1.5, 5.5, 13, 5), QColor(220, 30, 30), QColor(130, 0, 0));
  return image;
}

QImage WheelIcon() {
  QImage image = BlankIcon();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(8, 8);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(90, 90, 90), 2.2));
  painter.drawEllipse(centre, 6.4, 6.4);
  // Three spokes: left, right and down, as on a steering wheel.
  painter.setPen(QPen(QColor(110, 110, 110), 2.0, Qt::SolidLine, Qt::RoundCap));
  for (double degrees : {180.0, 0.0, 90.0}) {
    const double radians = degrees * M_PI / 180.0;
    // Y grows downwards in Qt, so 90 degrees gives the downward spoke.
    painter.drawLine(centre, centre + QPointF(6.0 * std::cos(radians), 6.0 * std::sin(radians)));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(80, 80, 80));
  painter.drawEllipse(centre, 2.3, 2.3);
  return image;
}

}  // namespace

const QImage& GridIcon(int index) {
  // Built once on first use; the references returned stay valid for the whole run.
  static const std::array<QImage, 3> icons = {PlusIcon(), MinusIcon(), WheelIcon()};
  static const QImage none;
  // Index 3 or -1 gets the null image.
  if (index < 0 || index >= static_cast<int>(icons.size())) return none;
  return icons[static_cast<size_t>(index)];
}

}  // namespace velomir::render
