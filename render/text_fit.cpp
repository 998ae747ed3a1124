#include "render/text_fit.h"

namespace velomir::render {

namespace {

const QString kDots = QStringLiteral("...");

bool Fits(const QString& text, const QFontMetrics& metrics, int width) {
  return metrics.horizontalAdvance(text) <= width;
}

}  // namespace

QString ElideWithDots(const QString& text, const QFontMetrics& metrics, int width) {
  if (Fits(text, metrics, width)) return text;
  // Binary search for the longest prefix that fits with the dots.
  qsizetype low = 0;
  qsizetype high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (Fits(text.left(middle) + kDots, metrics, width)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  // Never split a surrogate pair.
  if (low > 0 && text.at(low - 1).isHighSurrogate()) --low;
  return text.left(low) + kDots;
}

}  // namespace velomir::render
