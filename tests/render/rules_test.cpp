// The drawing rules of the grids, without painting.
#include <gtest/gtest.h>

#include "render/cell_rules.h"
#include "render/column_sizing.h"
#include "render/gradient_band.h"
#include "render/grid_hints.h"
#include "render/grid_selection.h"

namespace velomir::render {
namespace {

// Lays cells out on a 195 px column pitch and a 25 px row pitch from (100, 50), as 194 x 24
// rectangles with a 1 px gap; the row rect covers two columns, 389 px wide. Without a row label,
// column 0 uses its own text as the label and the other columns get an empty one. For example,
// column 1, row 3 gives rect (295, 125, 194, 24).
CellRequest Cell(GridId grid, int col, int row, QString text, QString rowLabel = {}) {
  CellRequest cell;
  cell.grid = grid;
  cell.col = col;
  cell.row = row;
  cell.rect = QRect(100 + col * 195, 50 + row * 25, 194, 24);
  cell.rowRect = QRect(100, 50 + row * 25, 389, 24);
  cell.text = text;
  cell.rowLabel = rowLabel.isNull() ? (col == 0 ? text : QString()) : rowLabel;
  return cell;
}

TEST(GradientBand, TwentyFourPixelRowStepsEachChannelByWholeSteps) {
  // 255-212 = 43, 255-208 = 47, 255-200 = 55: steps 1, 1 and 2 per line.
  const std::vector<QColor> lines = GradientBandLines(QColor(212, 208, 200), 24);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], QColor(255, 255, 255));
  EXPECT_EQ(lines[1], QColor(213, 209, 202));
  EXPECT_EQ(lines[12], QColor(224, 220, 224));
  EXPECT_EQ(lines[23], QColor(235, 231, 246));
}

// Each channel's distance to white is 15, and 15 / 24 rounds down to a step of 0, so every line
// after the white first one keeps the face colour.
TEST(GradientBand, ChannelCloserToWhiteThanTheHeightStaysFlat) {
  const std::vector<QColor> lines = GradientBandLines(QColor(240, 240, 240), 24);
  EXPECT_EQ(lines[0], QColor(255, 255, 255));
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], QColor(240, 240, 240)) << i;
}

// Zero and negative heights give no lines, and height 1 gives only the white line.
TEST(GradientBand, DegenerateHeights) {
  EXPECT_TRUE(GradientBandLines(QColor(0, 0, 0), 0).empty());
  EXPECT_TRUE(GradientBandLines(QColor(0, 0, 0), -3).empty());
  EXPECT_EQ(GradientBandLines(QColor(0, 0, 0), 1), std::vector<QColor>{QColor(255, 255, 255)});
  // Black over 2 lines: step 127, the last line never passes white.
  EXPECT_EQ(GradientBandLines(QColor(0, 0, 0), 2)[1], QColor(127, 127, 127));
}

// Where titles exist, column 0's label must end in a colon ("a: b" does not count). StringGrid9's
// row 0 is a title whatever its text, even when empty, and StringGrid3 and StringGrid10 never have
// titles.
TEST(TitleRows, DetectedByTheLastCharacterOfColumnZero) {
  struct Case {
    GridId grid;
    int row;
    const char* label;
    bool title;
  };
  const Case cases[] = {
      {GridId::StringGrid8, 1, "Карта:", true},
      {GridId::StringGrid8, 2, "Карта", false},
      {GridId::StringGrid8, 3, "", false},
      {GridId::StringGrid8, 4, "a: b", false},
      {GridId::StringGrid7, 1, "Микросхема карты:", true},
      {GridId::StringGrid6, 1, "Действия при проверке:", true},
      {GridId::StringGrid6, 0, "Дата проверки", false},
      {GridId::StringGrid9, 0, "Калибровка от  01.01.2001    00:00 GMT ", true},
      {GridId::StringGrid9, 0, "", true},
      {GridId::StringGrid9, 1, "Цель калибровки", false},
      {GridId::StringGrid9, 2, "Бортовое устройство:", true},
      // Table grids and the record list have no title rows.
      {GridId::StringGrid3, 2, "Страна:", false},
      {GridId::StringGrid10, 0, "Список:", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTitleRow(c.grid, c.row, QString::fromUtf8(c.label)), c.title) << c.label;
  }
}

// The last character is removed whole even when it spans several bytes, so only "a" remains;
// one-character and empty inputs both give an empty string.
TEST(TitleRows, DropTheLastCharacter) {
  EXPECT_EQ(DropLastCharacter("Карта:"), "Карта");
  EXPECT_EQ(DropLastCharacter("GMT "), "GMT");
  EXPECT_EQ(DropLastCharacter("Ф"), "");
  EXPECT_EQ(DropLastCharacter(""), "");
  EXPECT_EQ(DropLastCharacter(QString::fromUtf8("a\xF0\x9F\x98\x80")), "a");
}

// A title row is drawn as one band over the whole row rect whichever column is painted. It shows
// the row label, not the cell's own text, without its last character, in bold and centred, so
// column 1, with empty text, still shows "Карта".
TEST(TitleRows, BandAcrossTheRowWhicheverCellIsPainted) {
  for (int col : {0, 1}) {
    const CellLook look =
        DrawCell(Cell(GridId::StringGrid8, col, 1, col == 0 ? "Карта:" : "", "Карта:"));
    EXPECT_EQ(look.rect, QRect(100, 75, 389, 24));
    EXPECT_EQ(look.fill, CellFill::BandFromFace);
    EXPECT_TRUE(look.bold);
    EXPECT_EQ(look.text, "Карта");
    EXPECT_EQ(look.placement, TextPlacement::Centred);
  }
  // On StringGrid9 the title keeps its band fill even when selected, and its trailing space is the
  // character that is dropped.
  CellRequest selected = Cell(GridId::StringGrid9, 0, 0, "Калибровка от 01.02.2003 ");
  selected.selected = true;
  const CellLook title = DrawCell(selected);
  EXPECT_EQ(title.fill, CellFill::BandFromFace);
  EXPECT_EQ(title.text, "Калибровка от 01.02.2003");
}

// Row 3's label has no colon, so it is an ordinary row with a cream fill, its own cell rect and no
// bold; column 0 is indented left and column 1 is indented and centred.
TEST(TitleRows, RowWithoutColonIsAStripedRow) {
  const CellLook look = DrawCell(Cell(GridId::StringGrid8, 0, 3, "Номер карты"));
  EXPECT_EQ(look.fill, CellFill::Cream);
  EXPECT_FALSE(look.bold);
  EXPECT_EQ(look.text, "Номер карты");
  EXPECT_EQ(look.placement, TextPlacement::IndentedLeft);
  EXPECT_EQ(look.rect, QRect(100, 125, 194, 24));
  EXPECT_EQ(DrawCell(Cell(GridId::StringGrid8, 1, 3, "RUS", "Номер карты")).placement,
            TextPlacement::IndentedCentred);
}

// Header rows keep their band whether selected or not, and selection shows sky blue where the grid
// allows it. In these cases odd rows are cream and even rows white; StringGrid9 ignores selection,
// and StringGrid10 switches to the shadow band when selected.
TEST(Fills, TableHeaderStripesSelectionAndFixedRows) {
  struct Case {
    GridId grid;
    int row;
    bool selected;
    CellFill fill;
  };
  const Case cases[] = {
      {GridId::StringGrid3, 0, false, CellFill::BandFromFace},
      {GridId::StringGrid3, 0, true, CellFill::BandFromFace},
      {GridId::StringGrid4, 1, false, CellFill::Cream},
      {GridId::StringGrid4, 2, false, CellFill::White},
      {GridId::StringGrid4, 3, true, CellFill::SkyBlue},
      {GridId::StringGrid1, 5, false, CellFill::Cream},
      {GridId::StringGrid6, 0, false, CellFill::White},
      {GridId::StringGrid6, 3, true, CellFill::SkyBlue},
      {GridId::StringGrid7, 0, false, CellFill::ButtonFace},
      {GridId::StringGrid7, 2, true, CellFill::SkyBlue},
      {GridId::StringGrid9, 3, true, CellFill::Cream},  // the sheet shows no selection
      {GridId::StringGrid9, 4, true, CellFill::White},
      {GridId::StringGrid10, 3, false, CellFill::BandFromFace},
      {GridId::StringGrid10, 3, true, CellFill::BandFromShadow},
  };
  for (const Case& c : cases) {
    CellRequest cell = Cell(c.grid, 0, c.row, "x");
    cell.selected = c.selected;
    EXPECT_EQ(DrawCell(cell).fill, c.fill)
        << static_cast<int>(c.grid) + 1 << " row " << c.row << " selected " << c.selected;
  }
}

// The placement depends on grid, column and row: StringGrid1 centres its header and left-aligns
// column 0 of its body, StringGrid6 and StringGrid9 use Offset in column 0, and StringGrid7
// indents both columns.
TEST(Placements, PerGridAndColumn) {
  struct Case {
    GridId grid;
    int col;
    int row;
    TextPlacement placement;
  };
  const Case cases[] = {
      {GridId::StringGrid1, 0, 0, TextPlacement::Centred},
      {GridId::StringGrid1, 0, 1, TextPlacement::Left},
      {GridId::StringGrid1, 1, 1, TextPlacement::Centred},
      {GridId::StringGrid3, 0, 1, TextPlacement::Centred},
      {GridId::StringGrid6, 0, 0, TextPlacement::Offset},
      {GridId::StringGrid6, 1, 0, TextPlacement::Centred},
      {GridId::StringGrid9, 0, 7, TextPlacement::Offset},
      {GridId::StringGrid9, 1, 7, TextPlacement::Centred},
      {GridId::StringGrid7, 0, 2, TextPlacement::IndentedLeft},
      {GridId::StringGrid7, 1, 2, TextPlacement::IndentedCentred},
      {GridId::StringGrid10, 0, 2, TextPlacement::Centred},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawCell(Cell(c.grid, c.col, c.row, "x", "label")).placement, c.placement)
        << static_cast<int>(c.grid) + 1 << " col " << c.col << " row " << c.row;
  }
}

// Offset starts 5 px right and 5 px below the cell's top left, aligned top left, with no elision
// or clipping. The indented placements move the left edge 4 px in, leaving a width of 96, and
// elide. Left uses the whole cell and both elides and clips.
TEST(Placements, TextRectangles) {
  const QRect cell(10, 20, 100, 24);
  const TextLayout offset = LayoutText(TextPlacement::Offset, cell);
  EXPECT_EQ(offset.rect.topLeft(), QPoint(15, 25));
  EXPECT_EQ(offset.alignment, Qt::AlignLeft | Qt::AlignTop);
  EXPECT_FALSE(offset.elide);
  EXPECT_FALSE(offset.clip);

  const TextLayout indented = LayoutText(TextPlacement::IndentedCentred, cell);
  EXPECT_EQ(indented.rect, QRect(14, 20, 96, 24));
  EXPECT_EQ(indented.alignment, Qt::AlignHCenter | Qt::AlignVCenter);
  EXPECT_TRUE(indented.elide);
  EXPECT_EQ(LayoutText(TextPlacement::IndentedLeft, cell).alignment,
            Qt::AlignLeft | Qt::AlignVCenter);

  const TextLayout left = LayoutText(TextPlacement::Left, cell);
  EXPECT_EQ(left.rect, cell);
  EXPECT_EQ(left.alignment, Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_TRUE(left.elide);
  EXPECT_TRUE(left.clip);
}

// Line breaks become spaces, one for CR and one for LF, so "AB\r\n12" becomes "AB  12" and stays
// on one line.
TEST(Placements, TextIsDrawnOnOneLine) {
  EXPECT_EQ(DrawCell(Cell(GridId::StringGrid3, 4, 1, "AB\r\n12")).text, "AB  12");
}

using Icons = std::vector<IconPlacement>;

// On StringGrid2, column 4 turns "+" and "-" into icons and column 2 turns digits into wheels,
// while the text is hidden even when no icon matches. Icons come in a fixed order whatever the
// order in the text: plus before minus, and one wheel before two. One icon starts 8 px left of
// centre, and two start at centre - 16 and at centre.
TEST(Icons, ActivityGridShowsIconsForCrewAndCardPresence) {
  // Cell at left 100 + col * 195, top 75, 194 x 24: centre x = left + 97.
  const int top = 75 + 12 - 8;
  const int presenceCentre = 100 + 4 * 195 + 97;
  const int crewCentre = 100 + 2 * 195 + 97;
  struct Case {
    int col;
    const char* text;
    Icons icons;
  };
  const Case cases[] = {
      {4, "+", {{kIconPlus, {presenceCentre - 8, top}}}},
      {4, "-", {{kIconMinus, {presenceCentre - 8, top}}}},
      {4, "-+", {{kIconPlus, {presenceCentre - 8, top}}, {kIconMinus, {presenceCentre - 8, top}}}},
      {4, "", {}},
      {4, "1", {}},
      {2, "1", {{kIconWheel, {crewCentre - 8, top}}}},
      {2, "2", {{kIconWheel, {crewCentre - 16, top}}, {kIconWheel, {crewCentre, top}}}},
      {2,
       "21",
       {{kIconWheel, {crewCentre - 8, top}},
        {kIconWheel, {crewCentre - 16, top}},
        {kIconWheel, {crewCentre, top}}}},
      {2, "+", {}},
  };
  for (const Case& c : cases) {
    const CellLook look = DrawCell(Cell(GridId::StringGrid2, c.col, 1, c.text, "08:15"));
    EXPECT_EQ(look.icons, c.icons) << c.col << " '" << c.text << "'";
    EXPECT_TRUE(look.text.isEmpty()) << c.text;
    EXPECT_EQ(look.fill, CellFill::Cream);
  }
}

// Header row 0 and columns other than 2 and 4 keep their text and get no icons.
TEST(Icons, ActivityGridHeaderAndOtherColumnsShowText) {
  const CellLook header = DrawCell(Cell(GridId::StringGrid2, 4, 0, "Наличие_карты", "x"));
  EXPECT_TRUE(header.icons.empty());
  EXPECT_EQ(header.text, "Наличие_карты");
  const CellLook slot = DrawCell(Cell(GridId::StringGrid2, 3, 2, "Водитель-1", "x"));
  EXPECT_TRUE(slot.icons.empty());
  EXPECT_EQ(slot.text, "Водитель-1");
}

// Halves round down: for 35 x 25, x = 17 - 8 = 9 and y = 12 - 8 = 4, and the first of two crew
// wheels starts at 17 - 16 = 1.
TEST(Icons, OddCellSizesRoundHalvesDown) {
  EXPECT_EQ(CentredIconAt(QRect(0, 0, 35, 25)), QPoint(9, 4));
  EXPECT_EQ(CrewIcons("2", QRect(0, 0, 35, 25))[0].topLeft, QPoint(1, 4));
}

// On StringGrid6 only column 1 of rows 2 to 5 turns "+" into an icon and hides the text; column 0
// never does.
TEST(Icons, ControlSheetRowsTwoToFive) {
  for (int row = 0; row <= 7; ++row) {
    const CellLook look = DrawCell(Cell(GridId::StringGrid6, 1, row, "+", "Вывод на печать"));
    EXPECT_EQ(look.icons.empty(), row < 2 || row > 5) << row;
    EXPECT_EQ(look.text.isEmpty(), row >= 2 && row <= 5) << row;
  }
  EXPECT_TRUE(DrawCell(Cell(GridId::StringGrid6, 0, 3, "+")).icons.empty());
}

// On StringGrid9, row 4 column 1 shows one icon only for card types 3 and 4; the other types keep
// "-" as text.
TEST(Icons, RecordSheetShowsIconsOnlyForControlAndCompanyCards) {
  for (int cardType = 0; cardType <= 4; ++cardType) {
    CellRequest cell = Cell(GridId::StringGrid9, 1, 4, "-", "Вывод на печать");
    cell.cardType = cardType;
    const CellLook look = DrawCell(cell);
    const bool icons = cardType == 3 || cardType == 4;
    EXPECT_EQ(look.icons.size(), icons ? 1u : 0u) << cardType;
    EXPECT_EQ(look.text, icons ? "" : "-") << cardType;
  }
}

// On the record list the row equal to newestRecordRow is bold only for card types 2, 3 and 4.
// Types 0 and 1 are never bold, a newest row of -1 matches no row, and the text is never changed.
TEST(RecordList, BoldNewestRowPerCardType) {
  struct Case {
    int cardType;
    int newest;
    int row;
    bool bold;
  };
  const Case cases[] = {
      {2, 0, 0, true},     {2, 0, 1, false},     {2, 4, 4, true},
      {3, 300, 300, true}, {3, 300, 299, false}, {4, 5, 5, true},
      {1, 0, 0, false},    {0, 0, 0, false},     {2, -1, 0, false},
  };
  for (const Case& c : cases) {
    CellRequest cell = Cell(GridId::StringGrid10, 0, c.row, "Калибровка от");
    cell.cardType = c.cardType;
    cell.newestRecordRow = c.newest;
    const CellLook look = DrawCell(cell);
    EXPECT_EQ(look.bold, c.bold) << c.cardType << " " << c.newest << " " << c.row;
    EXPECT_EQ(look.text, "Калибровка от");
  }
}

// Row 0 is fixed on StringGrid1 and StringGrid8 but selectable on 6, 9 and 10, and no cell of a
// fixed row can be selected. StringGrid9 selects whole rows and StringGrid10 does not, and
// StringGrid10's columns cannot be resized.
TEST(Selection, HeaderRowsAreFixed) {
  EXPECT_FALSE(CanSelectRow(GridId::StringGrid1, 0));
  EXPECT_FALSE(CanSelectRow(GridId::StringGrid8, 0));
  EXPECT_TRUE(CanSelectRow(GridId::StringGrid1, 1));
  EXPECT_TRUE(CanSelectRow(GridId::StringGrid6, 0));
  EXPECT_TRUE(CanSelectRow(GridId::StringGrid9, 0));
  EXPECT_TRUE(CanSelectRow(GridId::StringGrid10, 0));
  EXPECT_TRUE(CanSelectCell(GridId::StringGrid1, 3, 2));
  EXPECT_FALSE(CanSelectCell(GridId::StringGrid1, 3, 0));
  EXPECT_FALSE(SelectsWholeRow(GridId::StringGrid10));
  EXPECT_TRUE(SelectsWholeRow(GridId::StringGrid9));
  EXPECT_FALSE(ColumnsResizable(GridId::StringGrid10));
  EXPECT_TRUE(ColumnsResizable(GridId::StringGrid6));
}

// A border is hit within 2 px on either side, so 98 and 102 find border 0 and 103 finds none. When
// two borders are both within reach the later one wins, and kNoBorder entries are never hit.
// Dragging to 140 from a column starting at 100 gives 41, one more than the difference; a pointer
// left of the start gives kMinimumColumnWidth.
TEST(ColumnSizing, BorderUnderThePointer) {
  const std::vector<int> borders = {100, 200};
  EXPECT_EQ(ColumnBorderAt(100, borders), 0);
  EXPECT_EQ(ColumnBorderAt(98, borders), 0);
  EXPECT_EQ(ColumnBorderAt(102, borders), 0);
  EXPECT_EQ(ColumnBorderAt(103, borders), -1);
  EXPECT_EQ(ColumnBorderAt(150, borders), -1);
  EXPECT_EQ(ColumnBorderAt(201, borders), 1);
  // A column squeezed to nothing stays reachable from its right.
  EXPECT_EQ(ColumnBorderAt(100, {100, 101}), 1);
  EXPECT_EQ(ColumnBorderAt(100, {kNoBorder, 200}), -1);
  EXPECT_EQ(DraggedColumnWidth(140, 100), 41);
  EXPECT_EQ(DraggedColumnWidth(50, 100), kMinimumColumnWidth);
}

// A body cell of a nation column holding exactly "D  " gives the nation name with the flag true,
// and any other text gives the column header with false. The nation column is 5 on StringGrid3, 4
// on StringGrid1 and 2 on StringGrid4. Header rows give the header, negative positions and an
// empty header give "", and StringGrid2 and StringGrid5 give "".
TEST(Hints, ColumnHeaderOrNationName) {
  struct Case {
    GridId grid;
    int col;
    int row;
    const char* text;
    const char* header;
    GridHint hint;
  };
  const Case cases[] = {
      {GridId::StringGrid3, 5, 1, "D  ", "Страна", {"Германия", true}},
      {GridId::StringGrid3, 5, 1, "   ", "Страна", {"Страна", false}},
      {GridId::StringGrid3, 5, 1, "0", "Страна", {"Страна", false}},
      {GridId::StringGrid3, 5, 1, "D", "Страна", {"Страна", false}},    // blanks count
      {GridId::StringGrid3, 5, 1, "d  ", "Страна", {"Страна", false}},  // case counts
      {GridId::StringGrid3, 5, 0, "Страна", "Страна", {"Страна", false}},
      {GridId::StringGrid3, 4, 1, "D  ", "Номер_ТС", {"Номер_ТС", false}},
      {GridId::StringGrid1,
       1,
       3,
       "01.01.2001",
       "Дата начала фиксации",
       {"Дата начала фиксации", false}},
      {GridId::StringGrid1,
       1,
       0,
       "Дата начала фиксации",
       "Дата начала фиксации",
       {"Дата начала фиксации", false}},
      {GridId::StringGrid1, 4, 2, "D  ", "Страна", {"Германия", true}},
      {GridId::StringGrid4, 2, 2, "D  ", "Страна", {"Германия", true}},
      {GridId::StringGrid4, 5, 2, "D  ", "", {"", false}},
      {GridId::StringGrid3, -1, -1, "", "", {"", false}},
      {GridId::StringGrid2, 1, 1, "Отдых", "Вид_деятельности", {"", false}},
      {GridId::StringGrid5, 0, 1, "D  ", "Дата", {"", false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        CellHint(c.grid, c.col, c.row, QString::fromUtf8(c.text), QString::fromUtf8(c.header)),
        c.hint)
        << static_cast<int>(c.grid) + 1 << " col " << c.col << " '" << c.text << "'";
  }
}

}  // namespace
}  // namespace velomir::render
