// The card picture and the indicator following the reader, connect and
// disconnect, and the choice of the reader.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolButton>

#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

// Each test starts the window with one empty reader added before Start.
class Presence : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
  }
  // Fires the action as a menu choice would, without key or click.
  void Trigger(const char* action) { rig.Find<QAction>(action)->trigger(); }
  WindowRig rig;
};

TEST_F(Presence, InsertedCardShowsItsPictureAndTheDarkIndicatorWithinAPoll) {
  // The card goes straight into the fake reader without a poll, so the picture stays "NOSCARD"
  // until Timer1Timer runs.
  rig.pcsc.InsertCard(kReader, sim::SampleDriverCard());
  EXPECT_EQ(rig.PictureOf("CardImage"), "NOSCARD");

  rig.main().Timer1Timer();

  EXPECT_EQ(rig.PictureOf("CardImage"), "SCARD");
  // The indicator shows once a card is present, but stays dark until a connect.
  EXPECT_TRUE(rig.Shown("LedIcon"));
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDOFF");
  EXPECT_EQ(rig.pcsc.connectCalls, 0);  // the poll never connects
}

TEST_F(Presence, ConnectLightsTheIndicatorAndDisconnectDarkensIt) {
  rig.InsertCard(sim::SampleDriverCard());
  // CutItem connects and CopyItem disconnects; the two tool buttons below do the same.
  Trigger("CutItem");
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDON");
  EXPECT_TRUE(rig.main().card().connection().connected);

  Trigger("CopyItem");
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDOFF");
  EXPECT_FALSE(rig.main().card().connection().connected);

  QTest::mouseClick(rig.Find<QToolButton>("ToolConnectButton"), Qt::LeftButton);
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDON");
  QTest::mouseClick(rig.Find<QToolButton>("ToolButton1"), Qt::LeftButton);
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDOFF");
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(Presence, MenuShortcutsAreThoseOfTheCommands) {
  EXPECT_EQ(rig.Find<QAction>("CutItem")->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(rig.Find<QAction>("CopyItem")->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(rig.Find<QAction>("PasteItem")->shortcut(), QKeySequence(Qt::Key_F5));
  // FileNewItem and FileOpenItem take Ctrl+P and Ctrl+S. The status tip below shows that
  // FileOpenItem is the Excel export, whatever the names suggest.
  EXPECT_EQ(rig.Find<QAction>("FileNewItem")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  EXPECT_EQ(rig.Find<QAction>("FileOpenItem")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
  auto* exit = rig.Find<QAction>("FileExitItem");
  EXPECT_EQ(exit->toolTip(), "Exit");
  EXPECT_EQ(exit->statusTip(), "Exit application");
  EXPECT_EQ(rig.Find<QAction>("FileOpenItem")->statusTip(), "Экспорт в файл Excel");
}

TEST_F(Presence, F2KeyConnects) {
  rig.InsertCard(sim::SampleDriverCard());
  rig.main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.main()));
  // F2 is CutItem's shortcut, which connects to the card.
  QTest::keyClick(&rig.main(), Qt::Key_F2);
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDON");
}

TEST_F(Presence, RemovingTheCardWhileConnectedHidesTheIndicatorAndKeepsTheConnection) {
  rig.InsertCard(sim::SampleDriverCard());
  Trigger("CutItem");

  rig.pcsc.RemoveCard(kReader);
  // A poll after the removal hides the indicator. Its picture keeps "LEDON", and the connection is
  // not dropped.
  rig.main().Timer1Timer();

  EXPECT_EQ(rig.PictureOf("CardImage"), "NOSCARD");
  EXPECT_FALSE(rig.Shown("LedIcon"));
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDON");
  EXPECT_TRUE(rig.main().card().connection().connected);
}

TEST(ReaderChoice, EveryReaderIsListedAndTheSelectedOneIsUsed) {
  WindowRig rig;
  const std::string second = "Virtual Reader 1";
  rig.pcsc.AddReader(kReader);
  rig.pcsc.AddReader(second);
  // Only the second reader holds a card, so a card picture shows only when that reader is
  // selected.
  rig.pcsc.InsertCard(second, sim::SampleDriverCard());
  rig.Start();

  auto* readers = rig.Find<QComboBox>("ComboBox2");
  ASSERT_EQ(readers->count(), 2);
  EXPECT_EQ(readers->currentIndex(), 0);
  rig.main().Timer1Timer();
  // The first reader is chosen at start and is empty.
  EXPECT_EQ(rig.PictureOf("CardImage"), "NOSCARD");  // the first reader is empty

  readers->setCurrentIndex(1);
  rig.main().Timer1Timer();
  EXPECT_EQ(rig.PictureOf("CardImage"), "SCARD");
  rig.main().ToolConnectButtonClick();
  // A connect uses the reader chosen in the box.
  EXPECT_EQ(rig.pcsc.lastConnectReader, second);

  // Re-filling on drop-down keeps the selection while that reader is there.
  rig.pcsc.AddReader("Virtual Reader 2");
  // Opening the drop-down refills the list, which adds "Virtual Reader 2".
  readers->showPopup();
  readers->hidePopup();
  ASSERT_EQ(readers->count(), 3);
  EXPECT_EQ(readers->currentText().toStdString(), second);

  rig.pcsc.RemoveReader(second);
  // The drop-down handler is called directly for the same refill. With the chosen reader gone, the
  // choice falls back to index 0.
  rig.main().ComboBox2DropDown();
  ASSERT_EQ(readers->count(), 2);
  EXPECT_EQ(readers->currentIndex(), 0);
  EXPECT_EQ(rig.main().card().SelectedReaderName(), kReader);
}

}  // namespace
}  // namespace velomir::testing
