// The vertical gradient band behind header rows, title bands and the lines
// of the record list: one colour per pixel line, top to bottom.
#pragma once

#include <QColor>
#include <vector>

namespace velomir::render {

// The colour of every line of a band `height` pixels high that starts at
// `top` and runs towards white. Each channel moves by one integer step per
// line, (255 - top) / height with the remainder dropped, so a channel closer
// to white than the height stays flat. Line 0 is white: the band's top line
// is drawn white over the first line of the gradient.
std::vector<QColor> GradientBandLines(QColor top, int height);

}  // namespace velomir::render
