// The export command: the refusal for other card types, the file name, the
// replace question, and what the user sees when the file cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "export/tsv_export.h"
#include "model/file_system.h"
#include "tests/export/export_cards.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/temporary_folder.h"

namespace velomir::test {
namespace {

namespace fs = std::filesystem;

// Keeps every message box the command shows, in order, so tests can count and compare them.
class RecordingMessages : public MessageSink {
 public:
  void Show(const Message& message) override { shown.push_back(message); }
  std::vector<Message> shown;
};

// The export's files in memory: the working folder and the folders "out"
// and "dir" exist.
struct MemoryFiles : MemoryFileSystem {
  MemoryFiles() { folders = {"", "out", "dir"}; }
};

bool SameMessage(const Message& a, const Message& b) {
  return a.text == b.text && a.title == b.title && a.icon == b.icon;
}

// One run of the command on the small driver card, with the dialog
// answering `chosen` and the replace question answering `replace`.
struct CommandRun {
  // Each run gets its own freshly built and shown driver card, so one run's changes to the screen
  // never reach another.
  ShownCard shown = ShowDriver(DriverImage(SmallDriverRecords()));
  RecordingMessages messages;
  std::vector<bool> dialogs;           // each time the dialog was shown: the text filter offered
  std::vector<std::string> questions;  // names the replace question asked about
  bool written = false;

  // written takes the command's result. The dialog callback logs whether the text filter was
  // offered and cancels when chosen is empty. The replace callback logs the name and answers
  // replace.
  void Run(FileSystem& files, std::optional<std::string> chosen, bool replace = true,
           ExportFilter filter = ExportFilter::Text) {
    written = ToolBut_Save2Excel_Click(
        shown.screen, *shown.data, messages, files,
        [&](bool textOffered) -> std::optional<ExportChoice> {
          dialogs.push_back(textOffered);
          if (!chosen) return std::nullopt;
          return ExportChoice{*chosen, filter};
        },
        [&](const std::string& name) {
          questions.push_back(name);
          return replace;
        });
  }

  // Builds from a second fresh card, not from shown, so the expectation doesn't depend on what the
  // command's export left on shown's screen.
  std::string ExpectedBytes() {
    ShownCard fresh = ShowDriver(DriverImage(SmallDriverRecords()));
    return BuildExport(fresh.screen, *fresh.data).value();
  }
};

// The .xls ending is matched without regard to case and only at the very end, so "a.xlsx" and
// "report.xls.bak" still get it, and a bare "xls" after a slash counts as a name.
TEST(ExportFileName, AppendsTheSuffixOnlyWhenMissing) {
  const std::pair<const char*, const char*> cases[] = {
      {"report", "report.xls"},           {"report.xls", "report.xls"},
      {"REPORT.XLS", "REPORT.XLS"},       {"report.Xls", "report.Xls"},
      {"a.xlsx", "a.xlsx.xls"},           {"dir/report", "dir/report.xls"},
      {"/home/u/xls", "/home/u/xls.xls"}, {"report.xls.bak", "report.xls.bak.xls"},
  };
  for (const auto& [chosen, final] : cases) EXPECT_EQ(ExportFileName(chosen), final) << chosen;
}

// An .xlsx ending makes a workbook even under the text filter, while the workbook filter appends
// .xlsx to any other name, including one ending in .xls.
TEST(ExportTarget, NameEndingAndFilterChooseTheForm) {
  const struct {
    const char* name;
    ExportFilter filter;
    const char* path;
    bool workbook;
  } cases[] = {
      {"report", ExportFilter::Workbook, "report.xlsx", true},
      {"report.XLSX", ExportFilter::Workbook, "report.XLSX", true},
      {"report.xlsx", ExportFilter::Text, "report.xlsx", true},
      {"report", ExportFilter::Text, "report.xls", false},
      {"report.xls", ExportFilter::Workbook, "report.xls.xlsx", true},
      {"report.xls", ExportFilter::Text, "report.xls", false},
  };
  for (const auto& c : cases) {
    const ExportTarget target = ExportTargetOf({c.name, c.filter});
    EXPECT_EQ(target.path, c.path) << c.name;
    EXPECT_EQ(target.workbook, c.workbook) << c.name;
  }
}

TEST(ExportCommand, NoCardIsRefusedWithoutADialog) {
  // Card types 0 and 9 get the warning before any dialog, and the screen stays as it was.
  for (int cardType : {0, 9}) {
    CommandRun run;
    run.shown.data->counts.cardType = static_cast<uint8_t>(cardType);
    const Screen before = run.shown.screen;
    MemoryFiles files;
    run.Run(files, "report");

    ASSERT_EQ(run.messages.shown.size(), 1u) << cardType;
    EXPECT_TRUE(
        SameMessage(run.messages.shown[0],
                    {"Поддерживаются только карточки водителей и мастерской - загрузите данные!",
                     "Ошибка", MessageIcon::Warning}));
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_EQ(files.writes, 0);
    EXPECT_FALSE(run.written);
    EXPECT_EQ(run.shown.screen, before);
  }
}

// Control and company cards have no text export: the dialog offers the
// workbook only, and a text name chosen anyway gets the refusal.
TEST(ExportCommand, ControlAndCompanyCardsExportWorkbooksOnly) {
  for (int cardType : {3, 4}) {
    SCOPED_TRACE(cardType);
    CommandRun run;
    run.shown.data->counts.cardType = static_cast<uint8_t>(cardType);
    MemoryFiles files;
    run.Run(files, "report.xls");
    EXPECT_EQ(run.dialogs, std::vector<bool>{false});
    ASSERT_EQ(run.messages.shown.size(), 1u);
    EXPECT_EQ(run.messages.shown[0].text,
              "Поддерживаются только карточки водителей и мастерской - загрузите данные!");
    EXPECT_EQ(files.writes, 0);

    // The same run and files are reused; clearing the messages makes the next check about the
    // second call only, while dialogs keeps growing.
    run.messages.shown.clear();
    run.Run(files, "report", true, ExportFilter::Workbook);
    EXPECT_TRUE(run.written);
    EXPECT_TRUE(run.messages.shown.empty());
    ASSERT_EQ(files.files.count("report.xlsx"), 1u);
    // Workbook files start with the zip signature "PK".
    EXPECT_EQ(files.Text("report.xlsx").substr(0, 2), "PK");  // a zip container
  }
}

TEST(ExportCommand, DriverCardOffersBothFiltersAndWritesTheWorkbook) {
  CommandRun run;
  MemoryFiles files;
  // The Workbook filter adds .xlsx to out/report, and that workbook is the only file written.
  run.Run(files, "out/report", true, ExportFilter::Workbook);
  EXPECT_EQ(run.dialogs, std::vector<bool>{true});
  EXPECT_TRUE(run.written);
  ASSERT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.Text("out/report.xlsx").substr(0, 2), "PK");
}

TEST(ExportCommand, WritesTheExportUnderTheFinalName) {
  CommandRun run;
  MemoryFiles files;
  // With the default arguments, replace answers yes and the filter is Text, so the file becomes
  // out/report.xls.
  run.Run(files, "out/report");

  EXPECT_TRUE(run.written);
  EXPECT_EQ(run.dialogs.size(), 1u);
  EXPECT_TRUE(run.messages.shown.empty());
  ASSERT_EQ(files.files.size(), 1u);
  // The file matches, byte for byte, what BuildExport gives for an identical card.
  EXPECT_EQ(files.Text("out/report.xls"), run.ExpectedBytes());
}

TEST(ExportCommand, CancelledDialogWritesAndShowsNothing) {
  CommandRun run;
  MemoryFiles files;
  // An empty choice stands for the cancelled dialog: the command stops with nothing written and no
  // message.
  run.Run(files, std::nullopt);

  EXPECT_FALSE(run.written);
  EXPECT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(files.writes, 0);
  EXPECT_TRUE(run.messages.shown.empty());
}

// The dialog has asked about the chosen name; only a name the suffix made
// is asked about again.
TEST(ExportCommand, AsksBeforeReplacingTheNameWithTheSuffix) {
  // A bare "report" that becomes the existing report.xls is asked about and written only on yes. A
  // chosen "report.xls" is not asked about again and is written even when the answer is no. A
  // different existing file raises no question.
  struct Case {
    const char* chosen;
    const char* existing;
    bool answer;
    bool asked;
    bool written;
  } cases[] = {
      {"report", "report.xls", false, true, false},
      {"report", "report.xls", true, true, true},
      {"report.xls", "report.xls", false, false, true},
      {"report", "other.xls", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen) + " over " + c.existing + (c.answer ? " yes" : " no"));
    CommandRun run;
    MemoryFiles files;
    files.Put(c.existing, "previous");
    run.Run(files, c.chosen, c.answer);

    EXPECT_EQ(run.questions,
              c.asked ? std::vector<std::string>{"report.xls"} : std::vector<std::string>{});
    EXPECT_EQ(run.written, c.written);
    EXPECT_EQ(files.writes, c.written ? 1 : 0);
    // Only a case that writes over report.xls changes the existing file; other.xls keeps
    // "previous" even when the export is written beside it.
    EXPECT_EQ(files.Text(c.existing), c.written && c.existing == std::string("report.xls")
                                          ? run.ExpectedBytes()
                                          : "previous");
    EXPECT_TRUE(run.messages.shown.empty());
  }
}

TEST(ExportCommand, FailedWritesNameTheFile) {
  // Each refused write result gets its own text, with the error icon and the final name including
  // the added .xls.
  const std::pair<WriteResult, const char*> cases[] = {
      {WriteResult::CannotCreate, "Невозможно создать файл: dir/report.xls"},
      {WriteResult::WriteFailed, "Ошибка записи в файл: dir/report.xls"},
  };
  for (const auto& [result, text] : cases) {
    CommandRun run;
    MemoryFiles files;
    files.refuseWrites = result;
    run.Run(files, "dir/report");

    EXPECT_FALSE(run.written);
    ASSERT_EQ(run.messages.shown.size(), 1u) << text;
    EXPECT_TRUE(SameMessage(run.messages.shown[0], {text, "Ошибка", MessageIcon::Error}))
        << run.messages.shown[0].text;
  }
}

// On the real file system, in a folder of its own.
class ExportToDisk : public testing::Test {
 protected:
  // Reads the whole file in binary mode so the comparison sees the CR LF bytes unchanged.
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Lists everything under the folder, nested entries too, sorted so the comparison doesn't depend
  // on directory order.
  std::vector<fs::path> FolderEntries() const {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // temporary_ is declared before folder_, so it exists when folder_ copies its path; swapping the
  // two lines would read a member not yet built.
  TemporaryFolder temporary_;
  fs::path folder_{temporary_.path()};
  RealFileSystem files_;
};

TEST_F(ExportToDisk, ReplacesTheWholePreviousFile) {
  const fs::path target = folder_ / "report.xls";
  // This 100000-byte file is longer than the export, so equal contents show the old tail is gone,
  // and the entry list shows no extra file left beside it.
  std::ofstream(target, std::ios::binary) << std::string(100000, 'x');
  CommandRun run;
  run.Run(files_, target.string());

  EXPECT_TRUE(run.written);
  EXPECT_EQ(Contents(target), run.ExpectedBytes());
  EXPECT_EQ(FolderEntries(), std::vector<fs::path>{target});
}

TEST_F(ExportToDisk, MissingFolderShowsTheFileAndWritesNothing) {
  // The folder "missing" doesn't exist, so creation fails. The message names the path with .xls
  // added, and the temporary folder stays empty.
  const fs::path chosen = folder_ / "missing" / "report";
  CommandRun run;
  run.Run(files_, chosen.string());

  EXPECT_FALSE(run.written);
  ASSERT_EQ(run.messages.shown.size(), 1u);
  EXPECT_TRUE(SameMessage(
      run.messages.shown[0],
      {"Невозможно создать файл: " + chosen.string() + ".xls", "Ошибка", MessageIcon::Error}))
      << run.messages.shown[0].text;
  EXPECT_TRUE(FolderEntries().empty());
}

// A folder standing where the file should go cannot be replaced: the box
// names the file, and the folder with its content stays as it was.
TEST_F(ExportToDisk, FailedReplaceKeepsWhatWasThere) {
  const fs::path target = folder_ / "report.xls";
  // A folder named report.xls stands at the target, and the chosen name already ends in .xls, so
  // the message names it as it is.
  fs::create_directory(target);
  std::ofstream(target / "kept.txt") << "kept";
  CommandRun run;
  run.Run(files_, target.string());

  EXPECT_FALSE(run.written);
  ASSERT_EQ(run.messages.shown.size(), 1u);
  EXPECT_TRUE(SameMessage(run.messages.shown[0], {"Ошибка записи в файл: " + target.string(),
                                                  "Ошибка", MessageIcon::Error}))
      << run.messages.shown[0].text;
  EXPECT_EQ(Contents(target / "kept.txt"), "kept");
  EXPECT_EQ(FolderEntries(), (std::vector<fs::path>{target, target / "kept.txt"}));
}

}  // namespace
}  // namespace velomir::test
