/*
 * Sets up one QApplication, offscreen when no platform is chosen, and shares it across all render
 * tests. TestGrid fills a QStandardItemModel from rows of strings and shows it in a QTableView
 * with a fixed button-face and shadow palette and the given grid's rendering installed. Grab
 * processes pending events, then reads the viewport back as an RGB32 image and saves a copy when a
 * folder is set. CellRect gives a cell's place in that image, and DarkPixels counts text-like
 * pixels inside it.
 */
#include "grid_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QPalette>

namespace velomir::render {

QApplication& TestApplication() {
  // Static because QApplication keeps the argc and argv it is given and needs them valid for its
  // whole life.
  static int argc = 1;
  static char name[] = "render_tests";
  static char* argv[] = {name, nullptr};
  // The grids are painted offscreen whether or not a display is at hand.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TestGrid::TestGrid(GridId id, const std::vector<std::vector<QString>>& rows,
                   PaintContext paintContext)
    : context(paintContext) {
  TestApplication();
  // The column count comes from the first row; each row must have at least that many cells or the
  // loop reads past its end.
  const int columns = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  model = std::make_unique<QStandardItemModel>(static_cast<int>(rows.size()), columns);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int col = 0; col < columns; ++col) {
      model->setItem(row, col, new QStandardItem(rows[row][col]));
    }
  }
  view = std::make_unique<QTableView>();
  QPalette palette = view->palette();
  palette.setColor(QPalette::Button, kTestFace);
  palette.setColor(QPalette::Dark, kTestShadow);
  view->setPalette(palette);
  view->setModel(model.get());
  // The callback reads the member at each call, so a later change to context reaches the next
  // paint.
  InstallGridRendering(view.get(), id, [this] { return context; });
  view->resize(1200, 700);
  view->show();
  QApplication::processEvents();
}

QImage TestGrid::Grab() {
  QApplication::processEvents();
  QImage image = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // For a look at the grids: VELOMIR_GRID_IMAGES=<folder> keeps every grab.
  const QString folder = qEnvironmentVariable("VELOMIR_GRID_IMAGES");
  if (!folder.isEmpty()) {
    static int serial = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(
        QStringLiteral("%1-%2.png").arg(QString::fromUtf8(test->name())).arg(++serial)));
  }
  return image;
}

QRect TestGrid::CellRect(int row, int col) const {
  return view->visualRect(model->index(row, col));
}

int DarkPixels(const QImage& image, const QRect& area, int threshold) {
  int count = 0;
  // Parts of the area outside the image are dropped; QRect's right and bottom are inclusive, hence
  // the <= bounds.
  const QRect bounded = area.intersected(image.rect());
  for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
    for (int x = bounded.left(); x <= bounded.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() < threshold && c.green() < threshold && c.blue() < threshold) ++count;
    }
  }
  return count;
}

}  // namespace velomir::render
