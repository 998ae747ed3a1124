// The three 16 x 16 pictures of the grids, on a transparent background:
// green plus (kIconPlus), red minus (kIconMinus), grey steering wheel
// (kIconWheel).
#pragma once

#include <QImage>

namespace velomir::render {

// The picture of an icon index of cell_rules.h; a null image for any other.
const QImage& GridIcon(int index);

}  // namespace velomir::render
