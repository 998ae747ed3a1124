// "Открыть..." in the menu "Файл": a folder the raw file store wrote shows
// the card as its read did; anything else leaves the window as it was.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"
#include "tests/support/temporary_folder.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

// Names of the eight line edits that Widgets() reads for the holder panel; each name plus its
// terminating zero fits the eight chars of a row.
const char kHolderWidgets[][8] = {"Edit2", "Edit3", "Edit4", "Edit5",
                                  "Edit6", "Edit7", "Edit8", "Edit9"};

// Each test gets a fresh rig with one reader and an upload folder inside its own temporary folder,
// so SavedFolder() sees only what this test's reads wrote.
class OpenSaved : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader is added before Start, so the started window already has it to list.
    rig.pcsc.AddReader(kReader);
    rig.Start();
    // The download settings are written on the started window, so they hold for every Read of the
    // test.
    rig.main().downloadSettings().uploadFolder = upload.string();
    rig.main().downloadSettings().saveCardFile = false;  // raw files only, as the test asks
  }

  // saveToDisk is set for each read, so only the reads that pass true write a folder. The card is
  // removed afterwards, so the next Read inserts into an empty reader.
  void Read(sim::CardImage card, bool save) {
    rig.main().downloadSettings().saveToDisk = save;
    rig.InsertCard(std::move(card));
    rig.main().ToolButton2Click();
    rig.pcsc.RemoveCard(kReader);
  }
  // The one folder the raw file store created under the upload folder.
  fs::path SavedFolder() {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(upload)) folders.push_back(entry.path());
    // Any entry counts, file or folder, so a stray file under the upload folder also fails this.
    if (folders.size() != 1) throw std::runtime_error("not one saved folder");
    return folders[0];
  }
  void Open(std::optional<std::string> folder) {
    // The scripted answer of the folder chooser: nullopt is what CancelChangesNothing passes for a
    // cancelled chooser.
    rig.dialogs.existingFolder = std::move(folder);
    rig.main().FileOpenSavedItemClick();
  }
  // Leaves the card page for a tab of the data page, as a user would.
  void Wander() {
    // After this, Widgets() reports "data page" and tab 1, so an open that restores the card page
    // and its tab differs from this state.
    rig.main().ToolButton5Click();
    rig.Tabs()->setCurrentIndex(1);
  }

  // What the widgets show: the page, the holder panel, every grid and the
  // tabs, as text.
  std::vector<std::string> Widgets() {
    std::vector<std::string> shown;
    // The entries keep a fixed order, so two snapshots compare element by element.
    shown.push_back(rig.Shown("Panel1") ? "card page" : "data page");
    shown.push_back(rig.Find<QLabel>("HolderLabel")->text().toStdString());
    for (const char* edit : kHolderWidgets) {
      shown.push_back(rig.Find<QLineEdit>(edit)->text().toStdString());
    }
    for (int grid = 1; grid <= 10; ++grid) {
      QAbstractItemModel* model = rig.Grid(grid)->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        for (int col = 0; col < model->columnCount(); ++col) {
          shown.push_back(rig.Cell(grid, col, row));
        }
      }
      // This marker separates the grids, so a row that moves from one grid to the next still makes
      // the snapshots differ.
      shown.push_back("end of grid");
    }
    for (int i = 0; i < rig.Tabs()->count(); ++i) {
      shown.push_back(rig.Tabs()->tabText(i).toStdString());
    }
    // The current tab comes last, after every tab's text.
    shown.push_back("tab " + std::to_string(rig.Tabs()->currentIndex()));
    return shown;
  }

  test::TemporaryFolder temporary;
  // This is initialised after temporary, because members are constructed in declaration order, and
  // temporary must exist before its path is read.
  fs::path upload{temporary.path()};
  // Declared last, so it is destroyed first, before upload and temporary.
  WindowRig rig;
};

// make gives the card that is saved and then opened; other gives the card shown before and between
// the reads.
struct SavedKind {
  const char* name;
  sim::CardImage (*make)();
  sim::CardImage (*other)();
};

// gtest calls this to print the parameter in failure messages, so they name the kind instead of
// dumping raw bytes.
void PrintTo(const SavedKind& kind, std::ostream* out) { *out << kind.name; }

class OpenSavedCard : public OpenSaved, public ::testing::WithParamInterface<SavedKind> {};

// A read keeps what the grids of tabs the card does not have held, so the
// open starts from the state the read started from: another card shown.
TEST_P(OpenSavedCard, ShowsTheCardAsItsReadDid) {
  // This first read fills the grids of tabs that make's card lacks, so the saved read starts from
  // another card shown.
  Read(GetParam().other(), false);
  Wander();
  // This is the only read here with save set to true, so SavedFolder() finds exactly its folder.
  Read(GetParam().make(), true);
  ASSERT_TRUE(rig.messages.shown.empty());
  const fs::path saved = SavedFolder();
  // A snapshot of what the read showed; the open must reproduce it.
  const Screen afterRead = rig.main().screen();
  const std::vector<std::string> widgetsAfterRead = Widgets();

  Read(GetParam().other(), false);
  Wander();
  // Unless the screen now differs, the later equality would pass even if the open did nothing.
  ASSERT_NE(rig.main().screen(), afterRead);

  Open(saved.string());
  EXPECT_TRUE(rig.messages.shown.empty());
  ASSERT_EQ(rig.dialogs.existingAsked.size(), 1u);
  EXPECT_EQ(rig.dialogs.existingAsked[0].title, "Папка с сохранёнными данными карты");
  // The chooser starts in the upload folder, where the read wrote.
  EXPECT_EQ(rig.dialogs.existingAsked[0].start, upload.string());
  EXPECT_EQ(rig.main().screen(), afterRead);
  EXPECT_EQ(Widgets(), widgetsAfterRead);
  // The opened card's number is the saved folder's name.
  EXPECT_EQ(rig.main().data().CardNumberText, saved.filename().string());
}

// Both cards take both roles, and each test's name ends in the kind's name.
INSTANTIATE_TEST_SUITE_P(
    DriverAndWorkshop, OpenSavedCard,
    ::testing::Values(SavedKind{"driver", &sim::SampleDriverCard, &sim::SampleWorkshopCard},
                      SavedKind{"workshop", &sim::SampleWorkshopCard, &sim::SampleDriverCard}),
    [](const auto& info) { return std::string(info.param.name); });

// Each folder is made under the upload folder; the message names it.
struct NotSaved {
  const char* name;
  // When false the folder is never created; the case "missing" opens a path that does not exist.
  bool create;
  // When set, these bytes are written as EF_Application_Identification.bin; an empty vector writes
  // an empty file.
  std::optional<std::vector<uint8_t>> applicationIdentification;
  std::string text;  // "{}" stands for the folder
};

void PrintTo(const NotSaved& folder, std::ostream* out) { *out << folder.name; }

class OpenNotSaved : public OpenSaved, public ::testing::WithParamInterface<NotSaved> {};

TEST_P(OpenNotSaved, ShowsTheMessageAndLeavesTheWindowAsItWas) {
  const NotSaved& folder = GetParam();
  const fs::path path = upload / folder.name;
  if (folder.create) fs::create_directories(path);
  // This is skipped when no bytes are given. For "missing" the folder does not exist, but no bytes
  // are given either, so nothing is written.
  if (folder.applicationIdentification) {
    const auto& bytes = *folder.applicationIdentification;
    std::ofstream(path / "EF_Application_Identification.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // With save set to false this read writes nothing under the upload folder, so only the folder of
  // the case is there to open.
  Read(sim::SampleDriverCard(), false);
  Wander();
  const Screen before = rig.main().screen();
  const std::vector<std::string> widgetsBefore = Widgets();

  Open(path.string());
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  std::string text = folder.text;
  // Only the first "{}" is replaced; "Неопределенный тип карты" has none and stays as it is.
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, path.string());
  EXPECT_EQ(rig.messages.shown[0].text, text);
  EXPECT_EQ(rig.messages.shown[0].title, "Ошибка");
  EXPECT_EQ(rig.main().screen(), before);
  EXPECT_EQ(Widgets(), widgetsBefore);
  // The window still holds the driver card read before the failed open.
  EXPECT_EQ(rig.main().data().counts.cardType, kCardDriver);
}

// Written as the identification file of the case "unknownType". That case expects the message
// about an undetermined card type, not the one about a folder without saved data.
const std::vector<uint8_t> kUnknownType = {0x09, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00};

// Three cases share the message that names the folder: a folder with nothing in it, a missing
// folder, and an empty identification file.
INSTANTIATE_TEST_SUITE_P(
    Folders, OpenNotSaved,
    ::testing::Values(
        NotSaved{"empty", true, std::nullopt, "В папке нет сохранённых данных карты: {}"},
        NotSaved{"missing", false, std::nullopt, "В папке нет сохранённых данных карты: {}"},
        NotSaved{"emptyIdentification", true, std::vector<uint8_t>{},
                 "В папке нет сохранённых данных карты: {}"},
        NotSaved{"unknownType", true, kUnknownType, "Неопределенный тип карты"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenSaved, CancelChangesNothing) {
  Read(sim::SampleDriverCard(), true);
  Wander();
  const Screen before = rig.main().screen();
  const std::vector<std::string> widgetsBefore = Widgets();
  Open(std::nullopt);
  // A cancelled chooser is still asked exactly once; nothing after it runs.
  EXPECT_EQ(rig.dialogs.existingAsked.size(), 1u);
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.main().screen(), before);
  EXPECT_EQ(Widgets(), widgetsBefore);
}

// The control card's warning comes up while its read still runs.
TEST_F(OpenSaved, NotWhileAReadRuns) {
  // This read saves a valid folder, so any refusal of the open below comes from the running read
  // and not from the folder.
  Read(sim::SampleDriverCard(), true);
  const std::string saved = SavedFolder().string();
  rig.dialogs.existingFolder = saved;
  // Starts true, so the check below fails unless the handler ran and found no chooser asked.
  bool askedDuringRead = true;
  // The handler runs when the control card's warning is shown, while that card's read is still
  // under way.
  rig.messages.onShow = [&](const Message&) {
    rig.main().FileOpenSavedItemClick();
    askedDuringRead = !rig.dialogs.existingAsked.empty();
  };
  Read(sim::SampleControlCard(), false);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_FALSE(askedDuringRead);
  // The card shown is the control card, not the driver card of the saved folder: the open was
  // refused, not carried out later.
  EXPECT_EQ(rig.main().data().counts.cardType, kCardControl);
}

TEST_F(OpenSaved, ComesBeforeSaveInTheFileMenuAndAnswersCtrlO) {
  std::vector<std::string> items;
  for (QAction* action : rig.Find<QMenu>("File1")->actions()) {
    // Separators have no text, so they are recorded as "-".
    items.push_back(action->isSeparator() ? "-" : action->text().toStdString());
  }
  EXPECT_EQ(items,
            (std::vector<std::string>{
                "Настройки", "Открыть...", "Сохранить", "Сохранить файл карты (.ddd)...",
                "Подлинность данных...", "Печать отчёта...", "Сохранить отчёт (PDF)...",
                "Печать протокола выгрузки...", "Сохранить протокол (PDF)...", "-", "Выход"}));
  auto* item = rig.Find<QAction>("FileOpenSavedItem");
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
  EXPECT_EQ(item->statusTip(), "Открыть сохранённые данные карты");

  // A key shortcut only reaches an active window, so the test waits for activation before pressing
  // Ctrl+O.
  rig.main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.main()));
  QTest::keyClick(&rig.main(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(rig.dialogs.existingAsked.size(), 1u);
}

}  // namespace
}  // namespace velomir::testing
