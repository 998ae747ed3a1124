// A grid on screen for the tests: a QTableView over a QStandardItemModel,
// painted by the grid rules, with a fixed palette so colours are known.
#pragma once

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>
#include <vector>

#include "render/grid_rendering.h"

namespace velomir::render {

QApplication& TestApplication();

// The button face and shadow of the test palette.
inline const QColor kTestFace(212, 208, 200);
inline const QColor kTestShadow(128, 128, 128);

struct TestGrid {
  TestGrid(GridId id, const std::vector<std::vector<QString>>& rows, PaintContext context = {});

  QImage Grab();
  QRect CellRect(int row, int col) const;

  std::unique_ptr<QStandardItemModel> model;
  std::unique_ptr<QTableView> view;
  PaintContext context;
};

// Pixels darker than this on every channel count as text.
int DarkPixels(const QImage& image, const QRect& area, int threshold = 90);

}  // namespace velomir::render
