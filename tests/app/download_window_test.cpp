// The download window and the read keeping the windows alive without
// taking user input.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/pictures.h"
#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"
#include "tests/support/temporary_folder.h"

namespace velomir::testing {
namespace {

// Renders the item's icon at 16 by 16 and converts both images to ARGB32, so only pixels are
// compared; a picture name that yields a null image never matches.
bool ShowsImage(QTreeWidgetItem* item, const char* picture) {
  const QImage shown =
      item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage expected =
      Picture(QString::fromLatin1(picture)).toImage().convertToFormat(QImage::Format_ARGB32);
  return !expected.isNull() && shown == expected;
}

// Application() comes before any widget is built; equal minimum and maximum sizes make the window
// fixed at 430 by 430.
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
  // "Отмена" while a read runs, "Закрыть" after it; never the default button.
  EXPECT_EQ(window.button()->text(), "Закрыть");
  // BeginRead and EndRead switch the one button's caption between the cancel and close texts.
  window.BeginRead();
  EXPECT_EQ(window.button()->text(), "Отмена");
  EXPECT_FALSE(window.button()->autoDefault());
  window.EndRead();
  EXPECT_EQ(window.button()->text(), "Закрыть");
}

// Returns the text of the window's child label with that object name.
QString LabelText(TDwlForm& window, const char* name) {
  return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

TEST(DownloadWindow, ShowsTheBytesReadAndTheTimeLeft) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  window.BeginRead();
  EXPECT_EQ(window.bar()->value(), 0);
  EXPECT_EQ(LabelText(window, "TimeLeftLabel"), "Оставшееся время оценивается…");
  // 34567 of 76543 bytes is 0.4516, so the bar stands at 451 of 1000 and shows 45 %; the third
  // field, 65, is shown as 1 min 05 s left; numbers are grouped in thousands with no-break spaces.
  window.BytesChanged({34567, 76543, 65});
  EXPECT_EQ(window.bar()->value(), 451);  // of 1000
  EXPECT_EQ(window.bar()->text(), "45\u00A0%");
  EXPECT_EQ(LabelText(window, "BytesLabel"),
            "Прочитано 34\u00A0567 из 76\u00A0543 байт (45\u00A0%)");
  EXPECT_EQ(LabelText(window, "TimeLeftLabel"), "Осталось около 1 мин 05 с");
}

// "Отмена", Escape and the close box ask the read to stop (once); after
// the read the button and the close box close the window.
TEST(DownloadWindow, CancelIsAskedOnceAndCloseAfterTheRead) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  // The same window is stopped three ways in turn, each pass starting again with BeginRead and
  // ShowWindow.
  for (const auto& [name, stop] :
       std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"button", [&] { QTest::mouseClick(window.button(), Qt::LeftButton); }},
           {"escape", [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
           {"close box", [&] { window.close(); }}}) {
    SCOPED_TRACE(name);
    window.BeginRead();
    window.ShowWindow();
    EXPECT_FALSE(window.CancelRequested());
    // During a read, the first stop sets CancelRequested, keeps the window open, disables the
    // button and shows the stopping text, which a later BytesChanged does not overwrite.
    stop();
    EXPECT_TRUE(window.CancelRequested());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.button()->isEnabled());
    EXPECT_EQ(LabelText(window, "TimeLeftLabel"), "Чтение останавливается…");
    window.BytesChanged({1, 2, 5});
    EXPECT_EQ(LabelText(window, "TimeLeftLabel"), "Чтение останавливается…");
    // EndRead clears the request; the same action then closes the window and does not request a
    // cancel.
    window.EndRead();
    EXPECT_FALSE(window.CancelRequested());
    stop();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.CancelRequested());
  }
}

// The tree follows the file being read: the node added last is in view,
// also when the tree is far taller than the window.
TEST(DownloadWindow, ScrollsToTheFileBeingRead) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  window.ShowWindow();
  QTreeWidget* tree = window.tree();
  // Each node is a name, the index of its parent in the list (-1 for a root) and an image; the
  // whole list is passed on every call.
  std::vector<ProgressNode> nodes{{"MF", -1, kImageFolder}, {"DF", 0, kImageFolder}};
  for (int i = 0; i < 60; ++i) {
    // Each step marks the previous last node as read and adds a pending file under DF, index 1;
    // the new item must lie wholly inside the viewport, and after 60 files the scroll bar must
    // have moved.
    nodes.back().image = kImageRead;
    nodes.push_back({"EF_" + std::to_string(i), 1, kImagePending});
    window.TreeChanged(nodes);
    QTreeWidgetItem* current = tree->topLevelItem(0)->child(0)->child(i);
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualItemRect(current))) << i;
  }
  EXPECT_GT(tree->verticalScrollBar()->value(), 0);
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

  // A later list with the same nodes updates the existing item, the same pointer, and only its
  // icon changes.
  nodes[1].image = kImageFailed;
  window.TreeChanged(nodes);
  EXPECT_EQ(tree->topLevelItem(0)->child(0), file);  // updated in place
  EXPECT_TRUE(ShowsImage(file, "TREE_FAILED"));

  // A new plan starts a new tree.
  window.TreeChanged({{"MF", -1, kImagePending}});
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);

  // HideWindow both hides and disables the window.
  window.HideWindow();
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.isEnabled());
}

// A parent index that names no earlier node puts the node at the top.
TEST(DownloadWindow, NodeWithUnknownParentBecomesARoot) {
  Application();
  EventPump pump;
  TDwlForm window(nullptr, pump);
  // X names parent 7, which does not exist, so X becomes a second root; Y names index 1, which is
  // X, so Y becomes X's child.
  window.TreeChanged({{"MF", -1, kImageFolder}, {"X", 7, kImageRead}, {"Y", 1, kImageRead}});
  EXPECT_EQ(window.tree()->topLevelItemCount(), 2);
  EXPECT_EQ(window.tree()->topLevelItem(1)->child(0)->text(0), "Y");
}

// Fixture for reads through the whole window, with one reader added before the rig starts.
class DownloadRead : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
  }
  WindowRig rig;
};

// After a successful read the download window is hidden, but the tree stays: MF with three
// children, the third being DF with 14 files, every one marked read.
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
  // The card refuses to select file 0x0502, so the read fails part way.
  card.files[0x0502].behaviour = sim::FileBehaviour::SelectRefused;
  rig.InsertCard(std::move(card));
  rig.main().ToolButton2Click();

  // A failed read leaves the download window visible and enabled, with the failed icon on
  // EF_Events_Data.bin and neither Panel3 nor Panel4 shown.
  EXPECT_TRUE(rig.windows.download->isVisible());
  EXPECT_TRUE(rig.windows.download->isEnabled());
  QTreeWidgetItem* df = rig.windows.download->tree()->topLevelItem(0)->child(2);
  bool crossed = false;
  for (int i = 0; i < df->childCount(); ++i) {
    if (df->child(i)->text(0) == "EF_Events_Data.bin")
      crossed = ShowsImage(df->child(i), "TREE_FAILED");
  }
  EXPECT_TRUE(crossed);
  EXPECT_FALSE(rig.Shown("Panel3"));
  EXPECT_FALSE(rig.Shown("Panel4"));
}

namespace fs = std::filesystem;

// Every file under the folder with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  // Maps each regular file's path to its bytes, read in binary, so two snapshots of a folder
  // compare with ==.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] = {std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
  }
  return files;
}

// Runs `act` at a pump of the read once `ready` holds; gives up when the
// read has ended.
void DuringRead(TSDIAppForm& main, std::function<bool()> ready, std::function<void()> act) {
  // Queues a zero-delay timer that fires at the read's next event pump; once the read is over it
  // drops the request, and until `ready` holds it queues itself again, moving both functions
  // along; `main` is captured by reference.
  QTimer::singleShot(0, [&main, ready = std::move(ready), act = std::move(act)]() mutable {
    if (!main.reading()) return;
    if (ready()) {
      act();
    } else {
      DuringRead(main, std::move(ready), std::move(act));
    }
  });
}

// Returns the last item in the iterator's depth-first order, or null for an empty tree.
QTreeWidgetItem* LastItem(QTreeWidget* tree) {
  QTreeWidgetItem* last = nullptr;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) last = *it;
  return last;
}

// Reads in this fixture save their files into a temporary folder; `temporary` is declared before
// `upload` so it exists when `upload` takes its path.
class CancelledRead : public DownloadRead {
 protected:
  void SetUp() override {
    DownloadRead::SetUp();
    rig.main().downloadSettings().uploadFolder = upload.string();
    rig.main().downloadSettings().saveToDisk = true;
  }
  test::TemporaryFolder temporary;
  fs::path upload{temporary.path()};
};

// Stopped in the second-generation part, by "Отмена" or by the close box:
// the tree had followed the file being read, nothing is saved, the card
// read before stays shown, and the message says why.
TEST_F(CancelledRead, StopsInTheSecondGenerationAndKeepsTheCardBefore) {
  // A first full read saves more than 30 files; those files and the shown texts are kept to
  // compare with after each cancelled read.
  rig.InsertCard(sim::SampleDriverG2Card());
  rig.main().PasteItemClick();
  ASSERT_TRUE(rig.messages.shown.empty());
  const auto saved = FilesUnder(upload);
  ASSERT_GT(saved.size(), 30u);
  const std::vector<std::string> shown = rig.ShownTexts();
  TDwlForm* window = rig.windows.download;
  for (const auto& [name, stop] :
       std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"button", [&] { QTest::mouseClick(window->button(), Qt::LeftButton); }},
           {"close box", [&] { window->close(); }}}) {
    SCOPED_TRACE(name);
    // Each pass clears the messages, schedules the stop, and then starts a read that runs until
    // the stop happens.
    rig.messages.shown.clear();
    bool stopped = false;
    bool followed = false;
    int percent = -1;
    DuringRead(
        rig.main(),
        [&] {
          // The tree of this read (not the one the read before left).
          if (window->bar()->value() == 0) return false;
          const auto g2 = window->tree()->findItems(QStringLiteral("DF Tachograph_G2"),
                                                    Qt::MatchExactly | Qt::MatchRecursive);
          // The stop is held back until the second-generation folder has at least 8 children.
          return !g2.isEmpty() && g2[0]->childCount() >= 8;
        },
        [&] {
          QTreeWidget* tree = window->tree();
          // Just before stopping: the last tree item must be in view, the bar must stand strictly
          // between 0 and 1000, and the window must be open with the cancel caption.
          followed = tree->viewport()->rect().contains(tree->visualItemRect(LastItem(tree)));
          percent = window->bar()->value();
          stopped = window->isVisible() && window->button()->text() == "Отмена";
          stop();
        });
    rig.main().PasteItemClick();
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(followed);
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 1000);
    // Afterwards there is exactly one warning, the window is hidden with its caption reset, the
    // saved files and shown texts are unchanged, the card is disconnected and the fake PC/SC layer
    // has no open handles.
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, "Чтение карты отменено");
    EXPECT_EQ(rig.messages.shown[0].title, "Внимание");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->button()->text(), "Закрыть");
    EXPECT_EQ(FilesUnder(upload), saved);
    EXPECT_EQ(rig.ShownTexts(), shown);
    EXPECT_FALSE(rig.main().card().connection().connected);
    EXPECT_EQ(rig.pcsc.OpenHandles(), 0u);
  }
}

// F5 without a card, or a read that fails, shows no card: the card shown
// before stays as it was, beside the messages that say why.
TEST_F(DownloadRead, AReadThatShowsNoCardKeepsTheCardBefore) {
  rig.InsertCard(sim::SampleDriverCard());
  rig.main().PasteItemClick();
  rig.main().ToolButton5Click();
  rig.Tabs()->setCurrentIndex(1);
  const std::vector<std::string> shown = rig.ShownTexts();
  const CardData data = rig.main().data();
  // The first shown text carries the driver's name, so the later comparisons check a card that
  // really was shown.
  ASSERT_TRUE(shown[0].starts_with("Brantor Velomir - Петров")) << shown[0];

  rig.pcsc.RemoveCard(kReader);
  // One run of the poll timer lets the window see that the card was removed before the read is
  // attempted.
  rig.main().Timer1Timer();
  rig.main().PasteItemClick();
  ASSERT_EQ(rig.messages.shown.size(), 2u);
  EXPECT_EQ(rig.messages.shown[0].text, "В считывающем устройстве карты не обнаружено");
  EXPECT_EQ(rig.messages.shown[1].text, "Нет связи с картой");
  EXPECT_EQ(rig.ShownTexts(), shown);
  // The snapshot is compared byte for byte with memcmp; the card picture shows NOSCARD for the
  // empty reader.
  EXPECT_EQ(std::memcmp(&rig.main().data().snapshot, &data.snapshot, sizeof data.snapshot), 0);
  EXPECT_EQ(rig.PictureOf("CardImage"), "NOSCARD");

  // A workshop card whose read fails half way.
  sim::CardImage card = sim::SampleWorkshopCard();
  // The workshop card refuses to select 0x0504; the failed read keeps the download window open,
  // the earlier driver card's texts and snapshot stay, and only the card picture changes, to
  // SCARD.
  card.files[0x0504].behaviour = sim::FileBehaviour::SelectRefused;
  rig.InsertCard(std::move(card));
  rig.main().PasteItemClick();
  EXPECT_TRUE(rig.windows.download->isVisible());
  EXPECT_EQ(rig.ShownTexts(), shown);
  EXPECT_EQ(std::memcmp(&rig.main().data().snapshot, &data.snapshot, sizeof data.snapshot), 0);
  EXPECT_EQ(rig.PictureOf("CardImage"), "SCARD");
}

// Input given while an InputBlocker lives is dropped; processEvents after the scope shows it was
// not queued for later, and the next click goes through.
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

// The window left open (the download window) takes its input while the
// rest is blocked.
TEST(ReadGuard, TheOpenWindowTakesItsInput) {
  Application();
  QWidget open;
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), &open);
  QPushButton other(QStringLiteral("x"));
  open.show();
  other.show();
  int cancels = 0;
  int others = 0;
  QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
  QObject::connect(&other, &QPushButton::clicked, [&] { ++others; });
  {
    // Built with &open, the blocker lets that window's button through while blocking every other
    // widget.
    InputBlocker blocker(&open);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(&other, Qt::LeftButton);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(others, 0);
}

TEST(ReadGuard, PcscDecoratorPumpsEventsBeforeTransmissionsWhileActive) {
  Application();
  sim::FakePcsc fake;
  EventPump pump;
  // PumpingPcsc wraps the fake and the pump; while `active` is false, Transmit leaves the queued
  // timer alone, and once it is true the pending events are processed before transmitting.
  PumpingPcsc pcsc(fake, pump);
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  uint8_t command[5] = {0x00, 0xB0, 0x00, 0x00, 0x01};
  uint8_t answer[252];
  // length passes in the capacity of `answer`.
  std::size_t length = sizeof answer;
  pcsc.Transmit(1, command, sizeof command, answer, &length);
  EXPECT_FALSE(ran);
  pcsc.active = true;
  pcsc.Transmit(1, command, sizeof command, answer, &length);
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace velomir::testing
