// Where the user can grab a column border to resize a column.
#pragma once

#include <vector>

namespace velomir::render {

// How many pixels either side of a border line still grab it.
constexpr int kBorderGrip = 2;
constexpr int kMinimumColumnWidth = 8;
// A border entry that nothing grabs (hidden under a spanning cell).
constexpr int kNoBorder = -1000000;

// The column whose right border (x of its grid line, one per column, left
// to right) lies within kBorderGrip of x; the rightmost such column, so a
// column squeezed to nothing can be widened again. -1 when none.
int ColumnBorderAt(int x, const std::vector<int>& borders);

// The width a dragged column gets with the pointer at x.
int DraggedColumnWidth(int x, int columnLeft);

}  // namespace velomir::render
