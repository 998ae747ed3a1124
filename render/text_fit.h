// Cutting a text to a width the way the grids do: the longest start of the
// text that fits together with an ellipsis of three dots.
#pragma once

#include <QFontMetrics>
#include <QString>

namespace velomir::render {

QString ElideWithDots(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace velomir::render
