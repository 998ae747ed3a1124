/*
 * Paints a CellLook: first the fill, as a flat colour or a gradient band built line by line, then
 * the text laid out and elided for its placement, then the icons in order, so later ones cover
 * earlier ones.
 */
#include "render/grid_painter.h"

#include "render/gradient_band.h"
#include "render/grid_geometry.h"
#include "render/grid_icons.h"
#include "render/text_fit.h"

namespace velomir::render {

QFont GridFont(bool bold) {
  QFont font;
  // Families are tried in order, so Liberation Sans stands in where Tahoma is absent.
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")});
  font.setPixelSize(kGridFontPixels);
  font.setBold(bold);
  return font;
}

QColor ButtonFace(const QPalette& palette) { return palette.color(QPalette::Button); }
QColor ButtonShadow(const QPalette& palette) { return palette.color(QPalette::Dark); }

bool IsBand(CellFill fill) {
  return fill == CellFill::BandFromFace || fill == CellFill::BandFromShadow;
}

QColor FillColour(CellFill fill, const QPalette& palette) {
  switch (fill) {
    case CellFill::BandFromFace: return ButtonFace(palette);
    case CellFill::BandFromShadow: return ButtonShadow(palette);
    case CellFill::SkyBlue: return QColor(166, 202, 240);
    case CellFill::Cream: return QColor(255, 251, 240);
    case CellFill::White: return QColor(255, 255, 255);
    case CellFill::ButtonFace: return ButtonFace(palette);
  }
  return Qt::white;
}

void PaintGradientBand(QPainter& painter, const QRect& rect, QColor top) {
  const std::vector<QColor> lines = GradientBandLines(top, rect.height());
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    // One 1-pixel fill per colour; a 24-pixel rect gets 24 fills, and the top one is white.
    painter.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1), lines[i]);
  }
}

namespace {

void PaintText(QPainter& painter, const CellLook& look, QColor background, bool opaque) {
  if (look.text.isEmpty()) return;
  const TextLayout layout = LayoutText(look.placement, look.rect);
  painter.setFont(GridFont(look.bold));
  painter.setPen(Qt::black);
  // Flat fills paint the text box in the fill colour; on a band the background stays transparent,
  // so the gradient shows behind the letters.
  if (opaque) {
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(background);
  } else {
    painter.setBackgroundMode(Qt::TransparentMode);
  }
  const QString text = layout.elide
                           ? ElideWithDots(look.text, painter.fontMetrics(), layout.rect.width())
                           : look.text;
  int flags = layout.alignment | Qt::TextSingleLine;
  if (!layout.clip) {
    flags |= Qt::TextDontClip;
    // Run-on text may pass its cell, but it is clipped to the row in runOn, intersected with the
    // clip already set.
    if (look.runOn.isValid()) painter.setClipRect(look.runOn, Qt::IntersectClip);
  }
  painter.drawText(layout.rect, flags, text);
}

}  // namespace

void PaintCellLook(QPainter& painter, const CellLook& look, const QPalette& palette) {
  // save and restore keep the clip, font and background mode set here from leaking into the next
  // cell.
  painter.save();
  const QColor colour = FillColour(look.fill, palette);
  const bool band = IsBand(look.fill);
  if (band) {
    PaintGradientBand(painter, look.rect, colour);
  } else {
    painter.fillRect(look.rect, colour);
  }
  PaintText(painter, look, colour, !band);
  for (const IconPlacement& icon : look.icons) {
    painter.drawImage(icon.topLeft, GridIcon(icon.index));
  }
  painter.restore();
}

}  // namespace velomir::render
