// The grid keeps every cell's text in one shared block: rewriting, copying a
// cell into another, emptying and cutting rows must leave each cell with its
// own text and origin, however often the block is reused or compacted.
#include <gtest/gtest.h>

#include <string>

#include "views/screen.h"

namespace velomir {
namespace {

TEST(GridStorageTest, RewrittenCellsKeepTheirTextsThroughCompaction) {
  Grid grid(3, 4);
  grid.SetCell(0, 0, "Время");
  grid.SetCell(2, 3, CardText("ИВАНОВ"));
  // Far more rewrites than the block holds, so that it is compacted many
  // times while other cells keep their texts.
  for (int i = 0; i < 5000; ++i) grid.SetCell(1, 1, "Управление " + std::to_string(i));
  EXPECT_EQ(grid.Cell(1, 1), "Управление 4999");
  EXPECT_EQ(grid.Cell(0, 0), "Время");
  EXPECT_EQ(grid.Cell(2, 3), "ИВАНОВ");
  EXPECT_TRUE(grid.IsCardText(2, 3));
  EXPECT_FALSE(grid.IsCardText(1, 1));
  // A program text written over a card text no longer counts as the card's.
  grid.SetCell(2, 3, "Водитель");
  EXPECT_FALSE(grid.IsCardText(2, 3));
}

TEST(GridStorageTest, ACellCopiedFromTheSameGridKeepsItsText) {
  Grid grid(2, 1);
  grid.SetCell(0, 0, "Соводитель");
  // The source lies in the block that the write may move.
  for (int row = 1; row < 2000; ++row) grid.SetCell(0, row, grid.Cell(0, row - 1));
  grid.SetCell(1, 0, grid.Cell(0, 0).substr(0, 4));
  EXPECT_EQ(grid.Cell(0, 1999), "Соводитель");
  EXPECT_EQ(grid.Cell(1, 0), "Со");
}

TEST(GridStorageTest, EmptiedAndDroppedRowsLeaveTheRestAsTheyWere) {
  Grid grid(2, 3);
  grid.SetCell(0, 0, "Тип");
  grid.SetCell(1, 0, "Страна");
  grid.SetCell(0, 1, "старое");
  grid.SetCell(0, 2, "строка");
  grid.EmptyFrom(1);
  EXPECT_EQ(grid.Cell(0, 1), "");
  grid.SetCell(1, 1, "новое");
  EXPECT_EQ(grid.Cell(1, 1), "новое");
  EXPECT_EQ(grid.Cell(1, 0), "Страна");

  // A row written past the count stays stored until the count is cut.
  grid.SetCell(0, 5, "дальше");
  EXPECT_EQ(grid.RowCount(), 3);
  grid.SetRowCount(6);
  EXPECT_EQ(grid.Cell(0, 5), "дальше");
  grid.SetRowCount(2);
  grid.SetRowCount(6);
  EXPECT_EQ(grid.Cell(0, 5), "");
  EXPECT_EQ(grid.Cell(0, 0), "Тип");
  EXPECT_EQ(grid.Cell(1, 1), "новое");
  EXPECT_EQ(grid.Cell(-1, 0), "");
  EXPECT_EQ(grid.Cell(2, 0), "");
  EXPECT_EQ(grid.Cell(0, 6), "");
}

// Two grids of the same cells are equal however their blocks were filled.
TEST(GridStorageTest, EqualityComparesCellsNotTheBlock) {
  Grid direct(2, 2);
  direct.SetCell(0, 1, "Отдых");
  Grid rewritten(2, 2);
  rewritten.SetCell(1, 1, "Работа");
  rewritten.SetCell(0, 1, "Работа");
  rewritten.SetCell(1, 1, "");
  rewritten.SetCell(0, 1, "Отдых");
  EXPECT_EQ(direct, rewritten);

  Grid fromCard(2, 2);
  fromCard.SetCell(0, 1, CardText("Отдых"));
  EXPECT_FALSE(direct == fromCard);
  Grid moreRows(2, 3);
  moreRows.SetCell(0, 1, "Отдых");
  EXPECT_FALSE(direct == moreRows);
  Grid otherText = direct;
  otherText.SetCell(0, 1, "Отды");
  EXPECT_FALSE(direct == otherText);

  // A cell never stored is an empty one: a new grid equals one whose cells
  // were written and emptied, and a text or a card's origin in a cell past
  // the other's stored cells still counts.
  Grid emptied(2, 3);
  emptied.SetCell(1, 2, "Работа");
  emptied.EmptyFrom(0);
  EXPECT_EQ(Grid(2, 3), emptied);
  EXPECT_EQ(emptied, Grid(2, 3));
  Grid lastCell(2, 3);
  lastCell.SetCell(1, 2, "Работа");
  EXPECT_FALSE(Grid(2, 3) == lastCell);
  EXPECT_FALSE(lastCell == Grid(2, 3));
  Grid emptyCardText(2, 3);
  emptyCardText.SetCell(1, 2, CardText(""));
  EXPECT_FALSE(Grid(2, 3) == emptyCardText);
}

}  // namespace
}  // namespace velomir
