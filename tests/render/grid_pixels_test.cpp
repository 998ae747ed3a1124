// Grids painted offscreen and read back pixel by pixel.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "grid_fixture.h"
#include "render/gradient_band.h"

namespace velomir::render {
namespace {

// Fills the grids give: data row 1 cream, row 2 white, a selected row sky blue.
const QColor kWhite(255, 255, 255);
const QColor kCream(255, 251, 240);
const QColor kSkyBlue(166, 202, 240);

// Row 0 is the header painted as a band; four data rows follow and a last row is left empty.
std::vector<std::vector<QString>> VehicleRows() {
  return {
      {"Начало_использования", "Окончание_использования", "Начальный_пробег", "Конечный_пробег",
       "Номер_ТС", "Страна"},
      {"01.01.2001", "", "0 км", "12 км", "A123BC", "D  "},
      {"02.01.2001", "", "12 км", "20 км", "A123BC", "   "},
      {"03.01.2001", "", "20 км", "30 км", "A123BC", "RUS"},
      {"04.01.2001", "", "30 км", "40 км", "A123BC", "F  "},
      {"", "", "", "", "", ""},
  };
}

// A point near the left edge of a cell, clear of centred text.
QPoint LeftEdge(const QRect& cell, int line) { return {cell.left() + 2, cell.top() + line}; }

TEST(GridPixels, HeaderRowIsAGradientBandWithItsText) {
  TestGrid grid(GridId::StringGrid3, VehicleRows());
  const QImage image = grid.Grab();
  const QRect header = grid.CellRect(0, 5);
  ASSERT_EQ(header.height(), 24);
  const std::vector<QColor> band = GradientBandLines(kTestFace, 24);
  for (int line : {0, 1, 12, 23}) {
    EXPECT_EQ(image.pixelColor(LeftEdge(header, line)), band[line]) << line;
  }
  // More than 20 near-black pixels mean the header text is drawn over the band.
  EXPECT_GT(DarkPixels(image, header), 20);
}

TEST(GridPixels, DataRowsAreStripedAndTheSelectedRowSkyBlue) {
  TestGrid grid(GridId::StringGrid3, VehicleRows());
  // Row 3 would be cream like row 1; selecting it turns every cell sky blue.
  grid.view->selectRow(3);
  QImage image = grid.Grab();
  EXPECT_EQ(image.pixelColor(LeftEdge(grid.CellRect(1, 0), 12)), kCream);
  EXPECT_EQ(image.pixelColor(LeftEdge(grid.CellRect(2, 0), 12)), kWhite);
  for (int col = 0; col < 6; ++col) {
    const QRect cell = grid.CellRect(3, col);
    // The whole rectangle, corners included: no focus frame shows.
    EXPECT_EQ(image.pixelColor(cell.topLeft()), kSkyBlue) << col;
    EXPECT_EQ(image.pixelColor(cell.bottomRight()), kSkyBlue) << col;
  }
  // Moving the selection to row 4 gives row 3 back its cream stripe.
  grid.view->selectRow(4);
  image = grid.Grab();
  EXPECT_EQ(image.pixelColor(LeftEdge(grid.CellRect(3, 0), 12)), kCream);
  EXPECT_EQ(image.pixelColor(LeftEdge(grid.CellRect(4, 0), 12)), kSkyBlue);
}

TEST(GridPixels, HeaderRowIsNeverSelected) {
  TestGrid grid(GridId::StringGrid3, VehicleRows());
  grid.view->selectRow(2);
  // Asking to select the header is refused and leaves row 2 selected.
  grid.view->selectRow(0);
  EXPECT_FALSE(grid.view->selectionModel()->isRowSelected(0, {}));
  EXPECT_TRUE(grid.view->selectionModel()->isRowSelected(2, {}));

  const QRect header = grid.CellRect(0, 5);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(header.center()),
                    grid.view->viewport()->mapToGlobal(QPointF(header.center())), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // A mouse press on the header does not select it either, and the band still paints unchanged.
  QApplication::sendEvent(grid.view->viewport(), &press);
  EXPECT_FALSE(grid.view->selectionModel()->isRowSelected(0, {}));
  const QImage image = grid.Grab();
  EXPECT_EQ(image.pixelColor(LeftEdge(header, 12)), GradientBandLines(kTestFace, 24)[12]);
}

// Row 0 is the fixed row; texts ending in a colon are titles that span both columns.
std::vector<std::vector<QString>> IdentificationRows() {
  return {{"", ""},
          {"Карта:", ""},
          {"Числовой код страны", "RUS (0x2b)"},
          {"Номер карты", "D123456789012345"},
          {"Владелец:", ""}};
}

TEST(GridPixels, TitleBandSpansBothColumnsWithoutAGridLine) {
  TestGrid grid(GridId::StringGrid8, IdentificationRows());
  const QImage image = grid.Grab();
  EXPECT_EQ(grid.view->columnSpan(1, 0), 2);
  EXPECT_EQ(grid.view->columnSpan(2, 0), 1);
  const QRect band = grid.CellRect(1, 0);
  const QRect ordinary = grid.CellRect(2, 0);
  // The grid line of an ordinary row lies right of its first cell.
  const int lineX = ordinary.right() + 1;
  const QColor gridLine = image.pixelColor(lineX, ordinary.top() + 2);
  const QColor bandLine = GradientBandLines(kTestFace, 24)[2];
  // The grid line must differ from the cream fill, or the band check that follows would prove
  // nothing.
  ASSERT_NE(gridLine, kCream);
  EXPECT_EQ(image.pixelColor(lineX, band.top() + 2), bandLine);
  EXPECT_EQ(image.pixelColor(band.left() + 1, band.top() + 2), bandLine);
  EXPECT_EQ(image.pixelColor(band.right() - 1, band.top() + 2), bandLine);
  // The title shows without its colon, centred on the band.
  EXPECT_GT(DarkPixels(image, band), 20);
  // Row 0 is the fixed row: button face.
  EXPECT_EQ(image.pixelColor(grid.CellRect(0, 1).center()), kTestFace);
}

// Each change is checked at once, with no events processed, so spans are set while the model
// changes.
TEST(GridPixels, SpansFollowTheTexts) {
  TestGrid grid(GridId::StringGrid7, IdentificationRows());
  grid.model->item(3, 0)->setText("Приложение карты:");
  EXPECT_EQ(grid.view->columnSpan(3, 0), 2);
  // Without its colon the text is an ordinary row again and the span falls back to 1.
  grid.model->item(1, 0)->setText("Карта");
  EXPECT_EQ(grid.view->columnSpan(1, 0), 1);
  grid.model->appendRow({new QStandardItem("Водительское удостоверение:"), new QStandardItem("")});
  // A row appended later gets its span too: index 5 after rows 0 to 4.
  EXPECT_EQ(grid.view->columnSpan(5, 0), 2);
}

TEST(GridPixels, IconCellsShowPicturesAndNoText) {
  TestGrid grid(GridId::StringGrid2, {{"Время_изменения", "Вид_деятельности", "Водитель/Экипаж",
                                       "Слот_карты", "Наличие_карты"},
                                      {"08:15", "Управление", "2", "Водитель", "-"},
                                      {"09:00", "Отдых", "1", "Водитель", "+"},
                                      {"", "", "", "", ""}});
  const QImage image = grid.Grab();
  // The three counters pick strong red, strong green and neutral grey darker than 150, the colours
  // the icon cells are checked for.
  auto redPixels = [&](const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 180 && c.green() < 80 && c.blue() < 80) ++count;
      }
    return count;
  };
  auto greenPixels = [&](const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.green() > 140 && c.red() < 90 && c.blue() < 90) ++count;
      }
    return count;
  };
  auto greyPixels = [&](const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 150 && c.red() == c.green() && c.green() == c.blue()) ++count;
      }
    return count;
  };
  const QRect minus = grid.CellRect(1, 4);
  const QRect plus = grid.CellRect(2, 4);
  // '-' paints red and no green, '+' green and no red.
  EXPECT_GT(redPixels(minus), 20);
  EXPECT_EQ(greenPixels(minus), 0);
  EXPECT_GT(greenPixels(plus), 20);
  EXPECT_EQ(redPixels(plus), 0);
  // The cell's own fill still shows at its left edge, beside the picture.
  EXPECT_EQ(image.pixelColor(LeftEdge(minus, 12)), kCream);

  // Two wheels side by side left and right of the centre, one in the middle.
  const QRect pair = grid.CellRect(1, 2);
  const int middle = pair.left() + pair.width() / 2;
  // Two 16-pixel strips either side of the middle each need grey for the pair of wheels.
  EXPECT_GT(greyPixels(QRect(middle - 16, pair.top(), 16, pair.height())), 10);
  EXPECT_GT(greyPixels(QRect(middle, pair.top(), 16, pair.height())), 10);
  const QRect single = grid.CellRect(2, 2);
  const int singleMiddle = single.left() + single.width() / 2;
  // A single wheel fills a 16-pixel strip centred on the middle, and the left part of the cell, up
  // to just short of that strip, holds no grey.
  EXPECT_GT(greyPixels(QRect(singleMiddle - 8, single.top(), 16, single.height())), 10);
  EXPECT_EQ(greyPixels(QRect(single.left(), single.top(), single.width() / 2 - 9, single.height())),
            0);
  // No text anywhere in the icon cells: nothing black.
  for (const QRect& cell : {minus, plus, pair, single}) {
    // A threshold of 60 counts only near-black pixels, which text would give and the pictures do
    // not.
    EXPECT_EQ(DarkPixels(image, cell, 60), 0);
  }
  // The empty last row keeps its plain fill.
  EXPECT_EQ(image.pixelColor(grid.CellRect(3, 4).center()), kCream);
}

TEST(GridPixels, RecordSheetTitleRowZeroAndNoSelection) {
  TestGrid grid(GridId::StringGrid9,
                {{"Контроль от  01.01.2001    00:00 GMT ", ""},
                 {"Действия при проверке:", ""},
                 {"Загрузка данных с карты", "+"},
                 {"Загрузка данных с БУ", "-"}},
                PaintContext{3, -1});
  // Row 3 is selected, yet its left edge stays cream below: this grid paints no selection.
  grid.view->selectRow(3);
  const QImage image = grid.Grab();
  EXPECT_EQ(grid.view->columnSpan(0, 0), 2);
  const QRect title = grid.CellRect(0, 0);
  // Row 0 here is a title band spanning both columns, not a fixed button-face row.
  EXPECT_EQ(image.pixelColor(title.left() + 1, title.top() + 12),
            GradientBandLines(kTestFace, 24)[12]);
  EXPECT_EQ(image.pixelColor(LeftEdge(grid.CellRect(3, 0), 2)), kCream);
  // The '+' in row 2 paints nothing near-black, so it is not drawn as text.
  EXPECT_EQ(DarkPixels(image, grid.CellRect(2, 1), 60), 0);
}

TEST(GridPixels, RecordListDrawsTheNewestRecordBold) {
  const QString line = "Калибровка от  01.01.2001    00:00 GMT";
  // Rows 0 and 1 hold the same text, so their dark-pixel counts compare regular and bold directly:
  // bold needs over 6/5 of regular.
  TestGrid grid(GridId::StringGrid10, {{line}, {line}, {line}, {""}}, PaintContext{2, 1});
  // Making row 2 current is what gives it the band drawn from the shadow colour.
  grid.view->setCurrentIndex(grid.model->index(2, 0));
  const QImage image = grid.Grab();
  const int regular = DarkPixels(image, grid.CellRect(0, 0));
  const int bold = DarkPixels(image, grid.CellRect(1, 0));
  EXPECT_GT(regular, 50);
  EXPECT_GT(bold, regular * 6 / 5);
  // The selected line's band starts from the shadow colour.
  const QRect selected = grid.CellRect(2, 0);
  EXPECT_EQ(image.pixelColor(LeftEdge(selected, 1)), GradientBandLines(kTestShadow, 24)[1]);
  // Other lines keep the band built from the button face.
  EXPECT_EQ(image.pixelColor(LeftEdge(grid.CellRect(0, 0), 1)),
            GradientBandLines(kTestFace, 24)[1]);
}

TEST(GridPixels, LongTextEndsInDotsExceptOffsetCells) {
  const QString longText(200, QChar('W'));
  // 200 W's are far wider than the cell, so the test sees whether the text stays inside it.
  TestGrid table(GridId::StringGrid4, {{"Дата", "Тип"}, {longText, ""}});
  const QImage image = table.Grab();
  // The centred text is cut to its cell: the next cell stays clean.
  EXPECT_EQ(DarkPixels(image, table.CellRect(1, 1)), 0);

  TestGrid sheet(GridId::StringGrid6, {{longText, ""}, {"", ""}});
  // A 40-pixel column forces the 200 W's to run past their cell.
  sheet.view->setColumnWidth(0, 40);
  const QImage sheetImage = sheet.Grab();
  // Column 0 starts 5 pixels in and 5 down, and runs on past its cell.
  const QRect first = sheet.CellRect(0, 0);
  EXPECT_EQ(DarkPixels(sheetImage, QRect(first.left(), first.top(), 5, first.height())), 0);
  EXPECT_EQ(DarkPixels(sheetImage, QRect(first.left(), first.top(), first.width(), 5)), 0);
  EXPECT_GT(DarkPixels(sheetImage, first), 20);
  // Column 1 covers it, and nothing shows beside the grid.
  const QRect second = sheet.CellRect(0, 1);
  EXPECT_EQ(DarkPixels(sheetImage, second), 0);
  // From two pixels past the last column, a 400-pixel strip beside the grid holds no text.
  EXPECT_EQ(DarkPixels(sheetImage, QRect(second.right() + 2, first.top(), 400, first.height())), 0);
}

TEST(GridPixels, ColumnsResizeByDraggingTheirBorder) {
  TestGrid grid(GridId::StringGrid3, VehicleRows());
  const int before = grid.view->columnWidth(1);
  QWidget* viewport = grid.view->viewport();
  const QRect cell = grid.CellRect(2, 1);
  // One pixel right of column 1's cell is the border between columns 1 and 2.
  const QPointF border(cell.right() + 1, cell.center().y());
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, border, Qt::LeftButton);
  send(QEvent::MouseMove, border + QPointF(40, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, border + QPointF(40, 0), Qt::NoButton);
  // Dragging the border 40 pixels widens column 1 by exactly 40, and the press on it selects
  // nothing in row 2.
  EXPECT_EQ(grid.view->columnWidth(1), before + 40);
  EXPECT_FALSE(grid.view->selectionModel()->isRowSelected(2, {}));

  TestGrid list(GridId::StringGrid10, {{"a"}, {"b"}});
  // A one-column record list starts 501 pixels wide.
  EXPECT_EQ(list.view->columnWidth(0), 501);
}

TEST(GridPixels, TitleBandsHaveNoBorderToGrab) {
  TestGrid sheet(GridId::StringGrid9,
                 {{"Калибровка от  01.01.2001 ", ""}, {"Цель калибровки", "x"}});
  QWidget* viewport = sheet.view->viewport();
  auto drag = [&](int row) {
    const QRect cell = sheet.CellRect(row, 0);
    // One pixel inside the right end of column 0, on the given row.
    const QPointF border(sheet.view->columnWidth(0) - 1, cell.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, border, viewport->mapToGlobal(border),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    const QPointF to = border + QPointF(30, 0);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
  };
  drag(0);
  // In the title row, which spans both columns, the drag changes nothing: the width stays 251.
  EXPECT_EQ(sheet.view->columnWidth(0), 251);
  drag(1);
  // In an ordinary row the same drag widens it: 251 + 30 = 281.
  EXPECT_EQ(sheet.view->columnWidth(0), 281);
}

TEST(GridPixels, GridSizes) {
  TestGrid grid(GridId::StringGrid1, {{"Тип", "Дата начала фиксации", "Дата окончания фиксации",
                                       "Номер транспортного средства", "Страна"}});
  // StringGrid1's five columns have fixed widths in pixels, and rows are 24 high.
  const int widths[] = {361, 172, 167, 190, 88};
  for (int col = 0; col < 5; ++col) EXPECT_EQ(grid.CellRect(0, col).width(), widths[col]) << col;
  EXPECT_EQ(grid.CellRect(0, 0).height(), 24);
}

}  // namespace
}  // namespace velomir::render
