// The read command from the menu and the tool bar, the page buttons and
// the export binding.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"
#include "tests/support/temporary_folder.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

// Same setup as the card-reading fixture: one reader added before the rig starts.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
  }
  // Reduces the fake PC/SC log to the command bytes, in order, so two reads can be compared
  // command for command.
  std::vector<std::vector<uint8_t>> SentCommands() {
    std::vector<std::vector<uint8_t>> commands;
    for (const auto& apdu : rig.pcsc.log()) commands.push_back(apdu.command);
    return commands;
  }
  WindowRig rig;
};

TEST_F(Commands, F5AndGetDataRunTheSameRead) {
  rig.InsertCard(sim::SampleDriverCard());
  rig.Find<QAction>("PasteItem")->trigger();
  const auto byMenu = SentCommands();
  // The screen model is copied before the second read, so the comparison is with the state the
  // menu read left.
  const Screen afterMenu = rig.main().screen();
  ASSERT_FALSE(byMenu.empty());
  EXPECT_TRUE(rig.Shown("Panel3"));

  // The log is cleared so the tool-button read's commands are compared on their own.
  rig.pcsc.ClearLog();
  QTest::mouseClick(rig.Find<QToolButton>("ToolButton2"), Qt::LeftButton);

  EXPECT_EQ(SentCommands(), byMenu);
  EXPECT_EQ(rig.main().screen(), afterMenu);
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_TRUE(rig.main().timer()->isActive());  // the poll runs again
}

// With no card in the reader, both messages appear in this order and not one command reaches the
// card.
TEST_F(Commands, ReadWithoutCardShowsBothMessages) {
  rig.main().ToolButton2Click();
  ASSERT_EQ(rig.messages.shown.size(), 2u);
  EXPECT_EQ(rig.messages.shown[0].text, "В считывающем устройстве карты не обнаружено");
  EXPECT_EQ(rig.messages.shown[1].text, "Нет связи с картой");
  EXPECT_TRUE(rig.pcsc.log().empty());
}

// ToolButton5 shows the data page Panel5 and hides the card page Panel1; ToolButton4 does the
// opposite.
TEST_F(Commands, CardAndDataButtonsSwitchThePages) {
  QTest::mouseClick(rig.Find<QToolButton>("ToolButton5"), Qt::LeftButton);
  EXPECT_FALSE(rig.Shown("Panel1"));
  EXPECT_TRUE(rig.Shown("Panel5"));
  QTest::mouseClick(rig.Find<QToolButton>("ToolButton4"), Qt::LeftButton);
  EXPECT_TRUE(rig.Shown("Panel1"));
  EXPECT_FALSE(rig.Shown("Panel5"));
}

// Before any card is read, the export button and the FileOpenItem menu entry both refuse with the
// same text and never open the save dialog.
TEST_F(Commands, ExportWithoutCardIsRefusedFromButtonAndMenu) {
  QTest::mouseClick(rig.Find<QToolButton>("ToolBut_Save2Excel_"), Qt::LeftButton);
  rig.Find<QAction>("FileOpenItem")->trigger();
  ASSERT_EQ(rig.messages.shown.size(), 2u);
  for (const Message& box : rig.messages.shown) {
    EXPECT_EQ(box.text,
              "Поддерживаются только карточки водителей и мастерской - загрузите данные!");
  }
  EXPECT_EQ(rig.dialogs.saveCalls, 0);
}

// The name with ".xls" appended is asked about before it is replaced.
TEST_F(Commands, ExportAsksBeforeReplacingTheFileItWrites) {
  rig.InsertCard(sim::SampleDriverCard());
  rig.main().PasteItemClick();
  const test::TemporaryFolder temporary;
  const fs::path folder = temporary.path();
  const fs::path target = folder / "report.xls";
  std::ofstream(target) << "old";
  // The save name has no extension; the question must name target, which is that name with .xls
  // added.
  rig.dialogs.saveName = (folder / "report").string();

  // Declining the replacement leaves the file at its 3 bytes of "old".
  rig.dialogs.replace = false;
  rig.main().ToolBut_Save2Excel_Click();
  ASSERT_EQ(rig.dialogs.replaceAsked, std::vector<std::string>{target.string()});
  EXPECT_EQ(fs::file_size(target), 3u);

  // Accepting through the menu overwrites it with the export, more than 1000 bytes, and creates no
  // file under the name without the extension.
  rig.dialogs.replace = true;
  rig.Find<QAction>("FileOpenItem")->trigger();
  EXPECT_GT(fs::file_size(target), 1000u);
  EXPECT_FALSE(fs::exists(folder / "report"));
  EXPECT_TRUE(rig.messages.shown.empty());
}

}  // namespace
}  // namespace velomir::testing
