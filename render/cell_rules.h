// The drawing rules of the main window's grids as plain decisions: for one
// cell, which fill, which font weight, which text in which placement and
// which icons where. The painter applies the look; nothing here paints.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "render/grid_rendering.h"

namespace velomir::render {

enum class CellFill {
  BandFromFace,    // gradient band from button face to white
  BandFromShadow,  // gradient band from button shadow to white
  SkyBlue,         // selected data row
  Cream,           // odd data row
  White,           // even data row
  ButtonFace,      // fixed row of the identification grids
};

enum class TextPlacement {
  Centred,          // centred in the rectangle, ellipsis when too wide
  Left,             // from the left edge, ellipsis
  IndentedLeft,     // 4 pixels in from the left edge, ellipsis
  IndentedCentred,  // centred in the rectangle less 4 pixels on the left
  Offset,           // top-left corner at (+5, +5), no ellipsis, runs on
};

enum GridIconIndex { kIconPlus = 0, kIconMinus = 1, kIconWheel = 2 };
constexpr int kIconSize = 16;

struct IconPlacement {
  int index = kIconPlus;
  QPoint topLeft;
  bool operator==(const IconPlacement&) const = default;
};

// One cell as the grid asks for it.
struct CellRequest {
  GridId grid = GridId::StringGrid1;
  int col = 0;
  int row = 0;
  QRect rect;        // the cell
  QRect rowRect;     // columns 0 and 1 of the row together (title bands)
  QString text;      // the cell's text
  QString rowLabel;  // the text of column 0 of the row
  bool selected = false;
  int cardType = 0;
  int newestRecordRow = -1;
};

struct CellLook {
  QRect rect;  // what is painted: the cell, or the whole row of a title
  CellFill fill = CellFill::White;
  bool bold = false;
  QString text;  // the text drawn; empty for icon cells
  TextPlacement placement = TextPlacement::Centred;
  std::vector<IconPlacement> icons;  // in drawing order, later over earlier
  // Where text that runs past its cell may still show: the grid's row, so
  // nothing is left beside the grid. Empty: the text stays in its cell.
  QRect runOn;
};

// Where the text of a placement goes inside the cell rectangle.
struct TextLayout {
  QRect rect;
  int alignment = 0;  // Qt::Alignment flags
  bool elide = true;  // cut with "..." when wider than rect
  bool clip = true;   // false: runs past the cell
};

bool HasHeaderRow(GridId id);
// Whether row `row` of the grid is one band across both columns.
bool IsTitleRow(GridId id, int row, const QString& rowLabel);
// The text without its last character (a whole code point).
QString DropLastCharacter(const QString& text);
// Cell texts are drawn on one line: line breaks become blanks.
QString SingleLine(const QString& text);

QPoint CentredIconAt(const QRect& cell);
// "+" gives the plus, "-" the minus, both give both (minus over plus).
std::vector<IconPlacement> PlusMinusIcons(const QString& text, const QRect& cell);
// "1" gives one centred wheel, "2" a centred pair; both give both.
std::vector<IconPlacement> CrewIcons(const QString& text, const QRect& cell);

TextLayout LayoutText(TextPlacement placement, const QRect& cell);

// One rule per grid; StringGrid3 to StringGrid5 share the table rule.
CellLook StringGrid1DrawCell(const CellRequest& cell);
CellLook StringGrid2DrawCell(const CellRequest& cell);
CellLook StringGrid3DrawCell(const CellRequest& cell);
CellLook StringGrid4DrawCell(const CellRequest& cell);
CellLook StringGrid5DrawCell(const CellRequest& cell);
CellLook StringGrid6DrawCell(const CellRequest& cell);
CellLook StringGrid7DrawCell(const CellRequest& cell);
CellLook StringGrid8DrawCell(const CellRequest& cell);
CellLook StringGrid9DrawCell(const CellRequest& cell);
CellLook StringGrid10DrawCell(const CellRequest& cell);

// The rule of cell.grid.
CellLook DrawCell(const CellRequest& cell);

}  // namespace velomir::render
