// The download window and the read keeping the windows alive without
// taking user input.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/pictures.h"
#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

bool ShowsImage(QTreeWidgetItem* item, const char* picture) {
  const QImage shown = item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage expected = Picture(QString::fromLatin1(picture)).toImage().convertToFormat(QImage::Format_ARGB32);
  return !expected.isNull() && shown == expected;
}

TEST(DownloadWindow, FrameAndTree) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  EXPECT_EQ(window.windowTitle(), "Загрузка данных с карты...");
  EXPECT_EQ(window.size(), QSize(430, 430));
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  QTreeWidget* tree = window.tree();
  EXPECT_EQ(tree->objectName(), "TreeView1");
  EXPECT_EQ(tree->indentation(), 19);
  EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_FALSE(tree->itemsExpandable());
}

TEST(DownloadWindow, FollowsTheTreeNodeByNode) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  window.ShowWindow();
  std::vector<ProgressNode> nodes{{"MF", -1, kImageFolder}};
  window.TreeChanged(nodes);
  nodes.push_back({"EF_ICC.bin", 0, kImagePending});
  window.TreeChanged(nodes);
  QTreeWidget* tree = window.tree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* file = tree->topLevelItem(0)->child(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->text(0), "EF_ICC.bin");
  EXPECT_TRUE(ShowsImage(file, "TREE_PENDING"));
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());

  nodes[1].image = kImageFailed;
  window.TreeChanged(nodes);
  EXPECT_EQ(tree->topLevelItem(0)->child(0), file);  // updated in place
  EXPECT_TRUE(ShowsImage(file, "TREE_FAILED"));

  // A new plan starts a new tree.
  window.TreeChanged({{"MF", -1, kImagePending}});
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);

  window.HideWindow();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.isEnabled());
}

// A parent index that names no earlier node puts the node at the top.
TEST(DownloadWindow, NodeWithUnknownParentBecomesARoot) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  window.TreeChanged({{"MF", -1, kImageFolder}, {"X", 7, kImageRead}, {"Y", 1, kImageRead}});
  EXPECT_EQ(window.tree()->topLevelItemCount(), 2);
  EXPECT_EQ(window.tree()->topLevelItem(1)->child(0)->text(0), "Y");
}

class DownloadRead : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
  }
  WindowRig rig;
};

TEST_F(DownloadRead, SuccessfulPlanLeavesTheWholeTreeAndHidesTheWindow) {
  rig.InsertCard(sim::SampleDriverCard());
  rig.main().PasteItemClick();
  EXPECT_FALSE(rig.windows.download->isVisible());
  QTreeWidget* tree = rig.windows.download->tree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* mf = tree->topLevelItem(0);
  EXPECT_EQ(mf->text(0), "MF");
  EXPECT_TRUE(ShowsImage(mf, "TREE_FOLDER"));
  ASSERT_EQ(mf->childCount(), 3);
  QTreeWidgetItem* df = mf->child(2);
  EXPECT_EQ(df->text(0), "DF");
  ASSERT_EQ(df->childCount(), 14);
  for (int i = 0; i < df->childCount(); ++i) {
    EXPECT_TRUE(ShowsImage(df->child(i), "TREE_READ")) << df->child(i)->text(0).toStdString();
  }
}

TEST_F(DownloadRead, FailedPlanKeepsTheWindowOpenWithItsCross) {
  sim::CardImage card = sim::SampleDriverCard();
  card.files[0x0502].behaviour = sim::FileBehaviour::SelectRefused;
  rig.InsertCard(std::move(card));
  rig.main().ToolButton2Click();

  EXPECT_TRUE(rig.windows.download->isVisible());
  EXPECT_TRUE(rig.windows.download->isEnabled());
  QTreeWidgetItem* df = rig.windows.download->tree()->topLevelItem(0)->child(2);
  bool crossed = false;
  for (int i = 0; i < df->childCount(); ++i) {
    if (df->child(i)->text(0) == "EF_Events_Data.bin") crossed = ShowsImage(df->child(i), "TREE_FAILED");
  }
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(rig.Shown("Panel3"));
  EXPECT_FALSE(rig.Shown("Panel4"));
}

TEST(ReadGuard, InputIsDroppedWhileTheBlockerLivesAndNotReplayed) {
  Application();
  QPushButton button(QStringLiteral("x"));
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  {
    InputBlocker blocker;
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 0);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST(ReadGuard, PcscDecoratorPumpsEventsBeforeTransmissionsWhileActive) {
  Application();
  sim::FakePcsc fake;
  EventPump pump;
  PumpingPcsc pcsc(fake, pump);
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  uint8_t command[5] = {0x00, 0xB0, 0x00, 0x00, 0x01};
  uint8_t answer[252];
  std::size_t length = sizeof answer;
  pcsc.Transmit(1, command, sizeof command, answer, &length);
  EXPECT_FALSE(ran);
  pcsc.active = true;
  pcsc.Transmit(1, command, sizeof command, answer, &length);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace velomir::testing
