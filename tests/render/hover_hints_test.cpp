// Hover hints of the vehicles grid, driven by pointer moves on its viewport.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QThread>
#include <QToolTip>

#include "grid_fixture.h"

namespace velomir::render {
namespace {

// Qt closes a hint window after a short fade; wait for it to go.
bool HintWindowCloses() {
  // Polls for at most 5000 ms and pumps events every 5 ms so the fade can run; the result reports
  // whether the window actually went, not whether the time ran out.
  QDeadlineTimer deadline(5000);
  while (QToolTip::isVisible() && !deadline.hasExpired()) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  return !QToolTip::isVisible();
}

// Each test gets a new grid with a header row, two vehicle rows and an empty last row, with hints
// installed and every hint sent to the status line collected in status.
class VehicleHints : public ::testing::Test {
 protected:
  VehicleHints()
      : grid(GridId::StringGrid3, {{"Начало_использования", "Окончание_использования",
                                    "Начальный_пробег", "Конечный_пробег", "Номер_ТС", "Страна"},
                                   {"01.01.2001", "", "0 км", "12 км", "A123BC", "D  "},
                                   {"02.01.2001", "", "12 км", "20 км", "A123BC", "   "},
                                   {"", "", "", "", "", ""}}) {
    // The callback appends each reported hint, so tests can check which hints each move produced
    // and in what order.
    InstallGridHints(grid.view.get(), GridId::StringGrid3,
                     [this](const QString& hint) { status.push_back(hint); });
    // Hides any window left over from an earlier test and waits for it, so every test starts with
    // isVisible false.
    QToolTip::hideText();
    HintWindowCloses();
  }

  // Sends a plain move with no buttons straight to the viewport, where the hint handler listens;
  // pos is in viewport coordinates.
  void MoveTo(QPoint pos) {
    QWidget* viewport = grid.view->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), viewport->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  }

  // Sends the ToolTip help event that Qt posts once the pointer has rested, so a delayed hint
  // appears without waiting for the real delay.
  void WaitForDelay(QPoint pos) {
    QWidget* viewport = grid.view->viewport();
    QHelpEvent help(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &help);
  }

  TestGrid grid;
  std::vector<QString> status;
};

// Row 1, column 5 holds "D  ", which the test expects to be shown as the nation name at once and
// also reported to the status line.
TEST_F(VehicleHints, NationNameOpensAtOnce) {
  MoveTo(grid.CellRect(1, 5).center());
  EXPECT_EQ(grid.view->toolTip(), "Германия");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Германия");
  EXPECT_EQ(status, std::vector<QString>{"Германия"});
}

// Row 2 has a blank nation, so the hint falls back to the column header, and it opens only after
// the help event.
TEST_F(VehicleHints, NoNationShowsTheHeaderAfterTheDelay) {
  const QPoint blank = grid.CellRect(2, 5).center();
  MoveTo(blank);
  EXPECT_EQ(grid.view->toolTip(), "Страна");
  EXPECT_FALSE(QToolTip::isVisible());
  WaitForDelay(blank);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "Страна");
}

TEST_F(VehicleHints, EveryMoveFollowsTheCellUnderThePointer) {
  MoveTo(grid.CellRect(1, 5).center());
  MoveTo(grid.CellRect(1, 4).center());
  EXPECT_EQ(grid.view->toolTip(), "Номер_ТС");
  // The nation's window closes: the header waits for the usual delay.
  EXPECT_TRUE(HintWindowCloses());
  MoveTo(grid.CellRect(0, 5).center());
  EXPECT_EQ(grid.view->toolTip(), "Страна");
  // Below the last row: no hint and no window.
  const QRect last = grid.CellRect(3, 0);
  // Thirty pixels below the last row's bottom there is no cell, so the hint becomes empty and the
  // help event opens no window.
  MoveTo(QPoint(last.center().x(), last.bottom() + 30));
  EXPECT_EQ(grid.view->toolTip(), "");
  WaitForDelay(QPoint(last.center().x(), last.bottom() + 30));
  EXPECT_TRUE(HintWindowCloses());
  // Every move reports its hint, the empty one included, so four moves give four entries.
  EXPECT_EQ(status, (std::vector<QString>{"Германия", "Номер_ТС", "Страна", ""}));
}

// StringGrid5 gets no hints, so even a cell holding "D  " reports nothing and leaves the tooltip
// empty.
TEST_F(VehicleHints, GridsWithoutHintsGetNone) {
  TestGrid conditions(GridId::StringGrid5, {{"Дата", "Состояние"}, {"D  ", "x"}});
  InstallGridHints(conditions.view.get(), GridId::StringGrid5,
                   [this](const QString& hint) { status.push_back(hint); });
  QWidget* viewport = conditions.view->viewport();
  const QPointF pos(conditions.CellRect(1, 0).center());
  QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  EXPECT_TRUE(status.empty());
  EXPECT_EQ(conditions.view->toolTip(), "");
}

}  // namespace
}  // namespace velomir::render
