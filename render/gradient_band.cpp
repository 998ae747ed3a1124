/*
 * Turns a top colour and a height into one colour per pixel line.
 */
#include "render/gradient_band.h"

namespace velomir::render {

namespace {

constexpr int kWhite = 255;

int ChannelStep(int start, int height) { return (kWhite - start) / height; }

}  // namespace

std::vector<QColor> GradientBandLines(QColor top, int height) {
  std::vector<QColor> lines;
  if (height <= 0) return lines;
  const int stepRed = ChannelStep(top.red(), height);
  const int stepGreen = ChannelStep(top.green(), height);
  const int stepBlue = ChannelStep(top.blue(), height);
  lines.reserve(static_cast<size_t>(height));
  for (int i = 0; i < height; ++i) {
    lines.emplace_back(top.red() + i * stepRed, top.green() + i * stepGreen,
                       top.blue() + i * stepBlue);
  }
  lines[0] = QColor(kWhite, kWhite, kWhite);
  return lines;
}

}  // namespace velomir::render
