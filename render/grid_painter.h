// Painting one cell look onto a grid: the band or the fill, the text and the
// icons, over the whole rectangle.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPalette>

#include "render/cell_rules.h"

namespace velomir::render {

// Tahoma 13 px with a Cyrillic substitute where Tahoma is missing.
QFont GridFont(bool bold);

// Button face and button shadow are the platform's QPalette::Button and
// QPalette::Dark.
QColor ButtonFace(const QPalette& palette);
QColor ButtonShadow(const QPalette& palette);

bool IsBand(CellFill fill);
// The flat colour of a fill, or the top colour of a band.
QColor FillColour(CellFill fill, const QPalette& palette);

void PaintGradientBand(QPainter& painter, const QRect& rect, QColor top);
void PaintCellLook(QPainter& painter, const CellLook& look, const QPalette& palette);

}  // namespace velomir::render
