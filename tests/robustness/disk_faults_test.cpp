// The disk failing under the raw file store and the export: a folder that
// does not exist, a read-only folder and a full file system (in memory, and
// a real tmpfs when this process may mount). A read's failures show in one
// message and the download goes on; a failed export leaves no half file and
// the previous file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"

#include "export/tsv_export.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"
#include "tests/robustness/robustness_rig.h"
#include "tests/robustness/scratch_mount.h"
#include "views/card_views.h"

namespace velomir::test {
namespace {

constexpr const char* kCannotCreate = "Невозможно создать файл: ";
constexpr const char* kWriteFailed = "Ошибка записи в файл: ";
constexpr std::size_t kMountSize = 64 * 1024;

#define REQUIRE_MOUNT(mount) \
  if (!(mount)) GTEST_SKIP() << "this process may not mount a tmpfs here"

// The files a healthy driver read writes, in plan order, with their sizes.
struct StoredFile {
  std::string name;
  std::size_t size;
};
std::vector<StoredFile> RawFilesOf(const sim::CardImage& image, const Rig& rig) {
  std::vector<StoredFile> stored;
  for (const ProgressNode& node : rig.workflow->tree()) {
    if (node.parent < 0 || node.image != kImageRead) continue;
    for (const auto& [id, file] : image.files) {
      if (FileNameOf(id) == node.text) stored.push_back({node.text, file.bytes.size()});
    }
  }
  return stored;
}

// The folder of the card under the upload folder. The sample card's number
// is plain ASCII, so it names its folder unchanged.
std::string CardFolder(const Rig& rig) {
  return rig.settings.uploadFolder + "/" + rig.data->CardNumberText;
}

void ExpectDownloadShown(const Rig& rig) {
  EXPECT_EQ(rig.display.shown, std::vector<uint8_t>{kCardDriver});
  EXPECT_FALSE(rig.progress.visible);
}

// The one message of a read whose files could not be written: the card
// folder, then every file of the read under the reason, then the cause
// when the file system tells it.
std::string NotSavedMessage(const Rig& rig, const sim::CardImage& image, const char* several,
                            const std::string& cause = "") {
  std::string text = "Файлы карты не сохранены в папке " + CardFolder(rig) + "\n" + several;
  const std::vector<StoredFile> files = RawFilesOf(image, rig);
  for (std::size_t i = 0; i < files.size(); ++i) text += (i == 0 ? "" : ", ") + files[i].name;
  return cause.empty() ? text : text + " (" + cause + ")";
}

constexpr const char* kCannotCreateSeveral = "Невозможно создать файлы: ";
constexpr const char* kWriteFailedSeveral = "Ошибка записи в файлы: ";

void ExpectOneErrorMessage(const Rig& rig, const std::string& text) {
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, text);
  EXPECT_EQ(rig.messages.shown[0].title, "Ошибка");
  EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Error);
}

TEST(RawFileStoreFaults, FolderThatDoesNotExistGivesOneMessage) {
  TemporaryFolder folder;
  RealFileSystem disk;
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card, &disk);
  rig.settings.saveToDisk = true;
  rig.settings.uploadFolder = folder.path() + "/missing";
  rig.Read();

  ExpectDownloadShown(rig);
  EXPECT_EQ(RawFilesOf(card, rig).size(), 16u);
  ExpectOneErrorMessage(rig,
                        NotSavedMessage(rig, card, kCannotCreateSeveral, "папка не существует"));
  EXPECT_TRUE(rig.workflow->cardFolderNotSaved());
  EXPECT_FALSE(disk.Exists(rig.settings.uploadFolder));
}

// A disk that fills up part way: the files that do not fit are named in
// one message, and no file of the read reaches the folder, so it never
// holds part of a read.
TEST(RawFileStoreFaults, FullDiskInMemoryNamesTheFilesThatDoNotFit) {
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card);
  rig.settings.saveToDisk = true;
  rig.memory.capacity = 3000;
  rig.Read();

  ExpectDownloadShown(rig);
  std::vector<std::string> notFitting;
  std::size_t used = 0;
  for (const StoredFile& file : RawFilesOf(card, rig)) {
    if (used + file.size > *rig.memory.capacity) {
      notFitting.push_back(file.name);
    } else {
      used += file.size;
    }
  }
  ASSERT_GT(notFitting.size(), 1u);
  ASSERT_LT(notFitting.size(), RawFilesOf(card, rig).size());
  std::string text =
      "Файлы карты не сохранены в папке " + CardFolder(rig) + "\n" + kWriteFailedSeveral;
  for (std::size_t i = 0; i < notFitting.size(); ++i) {
    text += (i == 0 ? "" : ", ") + notFitting[i];
  }
  ExpectOneErrorMessage(rig, text);
  EXPECT_TRUE(rig.memory.files.empty());
  EXPECT_EQ(rig.memory.Used(), 0u);
}

// A second read of the same card onto a full disk keeps the first read's
// files whole.
TEST(RawFileStoreFaults, FullDiskKeepsTheFilesOfAnEarlierRead) {
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card);
  rig.settings.saveToDisk = true;
  rig.Read();
  ASSERT_TRUE(rig.messages.Texts().empty());
  const auto earlier = rig.memory.files;
  rig.memory.capacity = rig.memory.Used();  // nothing more fits
  rig.Read();

  EXPECT_EQ(rig.display.shown, (std::vector<uint8_t>{kCardDriver, kCardDriver}));
  ExpectOneErrorMessage(rig, NotSavedMessage(rig, card, kWriteFailedSeveral));
  EXPECT_EQ(rig.memory.files, earlier);
}

TEST(RawFileStoreFaults, FullTmpfsGivesOneMessage) {
  auto mount = ScratchMount::Make(kMountSize);
  REQUIRE_MOUNT(mount);
  mount->FillLeaving(0);
  RealFileSystem disk;
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card, &disk);
  rig.settings.saveToDisk = true;
  rig.settings.uploadFolder = mount->path();
  rig.Read();

  ExpectDownloadShown(rig);
  ExpectOneErrorMessage(rig, NotSavedMessage(rig, card, kWriteFailedSeveral, "нет места на диске"));
  EXPECT_EQ(mount->Names(), std::vector<std::string>{"filler"});
}

TEST(RawFileStoreFaults, ReadOnlyFolderGivesOneMessage) {
  ReadOnlyFolder folder;
  if (!folder.usable()) GTEST_SKIP() << "no read-only folder can be made here";
  RealFileSystem disk;
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card, &disk);
  rig.settings.saveToDisk = true;
  rig.settings.uploadFolder = folder.path();
  rig.Read();

  ExpectDownloadShown(rig);
  ExpectOneErrorMessage(rig, NotSavedMessage(rig, card, kCannotCreateSeveral,
                                             folder.mounted() ? "файловая система только для чтения"
                                                              : "нет доступа"));
  EXPECT_TRUE(folder.Names().empty());
}

// velomir-cli read onto a full disk fails with exit status 1, naming the
// files and the cause; the read before it stays whole.
TEST(RawFileStoreFaults, FullTmpfsFailsTheCommandLineRead) {
  auto mount = ScratchMount::Make(1024 * 1024);
  REQUIRE_MOUNT(mount);
  sim::FakePcsc pcsc;
  pcsc.InsertCard(kReader, sim::SampleDriverCard());
  RealFileSystem disk;
  std::ostringstream out;
  std::ostringstream err;
  CliServices services{pcsc, disk, out, err};
  ASSERT_EQ(RunCli({"read", "--save-raw", mount->path()}, services), kExitOk) << err.str();
  std::vector<std::string> names = mount->Names();
  ASSERT_EQ(names.size(), 1u);
  const std::string card = mount->path() + "/" + names[0];
  const std::vector<uint8_t> identification = ReadFileBytes(card + "/EF_Identification.bin");
  mount->FillLeaving(0);

  err.str("");
  EXPECT_EQ(RunCli({"read", "--save-raw", mount->path()}, services), kExitFailure);
  EXPECT_EQ(err.str().rfind("Ошибка: Файлы карты не сохранены в папке " + card + " ", 0), 0u)
      << err.str();
  EXPECT_NE(err.str().find("EF_Identification.bin"), std::string::npos);
  EXPECT_NE(err.str().find(" (нет места на диске)\n"), std::string::npos) << err.str();
  names.push_back("filler");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(mount->Names(), names);
  EXPECT_EQ(ReadFileBytes(card + "/EF_Identification.bin"), identification);
}

// The export of the sample driver card, with the main window's dialog
// answered by a fixed name and every replacement confirmed.
class ExportDiskFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::LoadIntoCardData(sim::SampleDriverCard(), kCardDriver, *data_);
    ShowDriverCard(screen_, *data_);
  }

  bool Export(FileSystem& files, const std::string& chosenName) {
    return ToolBut_Save2Excel_Click(
        screen_, *data_, messages_, files,
        [&](bool) {
          return std::optional(ExportChoice{chosenName, ExportFilter::Text});
        },
        [](const std::string&) { return true; });
  }

  std::size_t ExportSize() {
    Screen copy = screen_;
    return BuildExport(copy, *data_).value().size();
  }

  std::unique_ptr<CardData> data_ = std::make_unique<CardData>();
  Screen screen_ = NewScreen();
  RecordingMessages messages_;
};

const std::string kPreviousExport = "the export of the card read before\r\n";

TEST_F(ExportDiskFaults, FullTmpfsKeepsThePreviousFileAndLeavesNoHalfFile) {
  auto mount = ScratchMount::Make(kMountSize);
  REQUIRE_MOUNT(mount);
  const std::string path = mount->path() + "/report.xls";
  WriteFileBytes(path, kPreviousExport);
  // Room for a part of the new file only, so the write fails half way.
  ASSERT_GT(ExportSize(), 3u * 4096);
  mount->FillLeaving(ExportSize() / 2);
  RealFileSystem disk;

  EXPECT_FALSE(Export(disk, mount->path() + "/report"));

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text, kWriteFailed + path);
  EXPECT_EQ(messages_.shown[0].title, "Ошибка");
  EXPECT_EQ(ReadFileBytes(path),
            std::vector<uint8_t>(kPreviousExport.begin(), kPreviousExport.end()));
  EXPECT_EQ(mount->Names(), (std::vector<std::string>{"filler", "report.xls"}));
}

TEST_F(ExportDiskFaults, FullDiskInMemoryKeepsThePreviousFile) {
  MemoryFileSystem disk;
  disk.folders.insert("/exports");
  disk.files["/exports/report.xls"].assign(kPreviousExport.begin(), kPreviousExport.end());
  disk.capacity = ExportSize();  // the old file and the new one do not fit together

  EXPECT_FALSE(Export(disk, "/exports/report.xls"));

  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{kWriteFailed + std::string("/exports/report.xls")});
  EXPECT_EQ(disk.files.size(), 1u);
  EXPECT_EQ(disk.files.at("/exports/report.xls"),
            std::vector<uint8_t>(kPreviousExport.begin(), kPreviousExport.end()));
}

TEST_F(ExportDiskFaults, ReadOnlyFolderWritesNothing) {
  ReadOnlyFolder folder;
  if (!folder.usable()) GTEST_SKIP() << "no read-only folder can be made here";
  RealFileSystem disk;

  EXPECT_FALSE(Export(disk, folder.path() + "/report"));

  EXPECT_EQ(messages_.Texts(),
            std::vector<std::string>{kCannotCreate + folder.path() + "/report.xls"});
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace velomir::test
