// The disk failing under the raw file store and the export: a folder that
// does not exist, a read-only folder and a full file system (in memory, and
// a real tmpfs when this process may mount). Each failure shows its message
// and the download goes on; a failed export leaves no half file and the
// previous file as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

#define REQUIRE_MOUNT(mount)                                              \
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

std::vector<std::string> MessagePerFile(const Rig& rig, const sim::CardImage& image,
                                        const std::string& text) {
  std::vector<std::string> messages;
  for (const StoredFile& file : RawFilesOf(image, rig)) {
    messages.push_back(text + CardFolder(rig) + "/" + file.name);
  }
  return messages;
}

TEST(RawFileStoreFaults, FolderThatDoesNotExistGivesOneMessagePerFile) {
  TemporaryFolder folder;
  RealFileSystem disk;
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card, &disk);
  rig.settings.saveToDisk = true;
  rig.settings.uploadFolder = folder.path() + "/missing";
  rig.Read();

  ExpectDownloadShown(rig);
  EXPECT_EQ(RawFilesOf(card, rig).size(), 16u);
  EXPECT_EQ(rig.messages.Texts(), MessagePerFile(rig, card, kCannotCreate));
  for (const Message& message : rig.messages.shown) {
    EXPECT_EQ(message.title, "Ошибка");
    EXPECT_EQ(message.icon, MessageIcon::Error);
  }
  EXPECT_FALSE(disk.Exists(rig.settings.uploadFolder));
}

// A disk that fills up part way: every file that does not fit gives a write
// error and leaves no half file behind; every file that fits is whole.
TEST(RawFileStoreFaults, FullDiskInMemoryGivesWriteErrorsForTheFilesThatDoNotFit) {
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card);
  rig.settings.saveToDisk = true;
  rig.memory.capacity = 3000;
  rig.Read();

  ExpectDownloadShown(rig);
  std::vector<std::string> expected;
  std::size_t used = 0;
  for (const StoredFile& file : RawFilesOf(card, rig)) {
    const std::string path = CardFolder(rig) + "/" + file.name;
    if (used + file.size > *rig.memory.capacity) {
      expected.push_back(kWriteFailed + path);
      EXPECT_EQ(rig.memory.files.count(path), 0u) << file.name;
    } else {
      used += file.size;
      EXPECT_EQ(rig.memory.files.at(path).size(), file.size) << file.name;
    }
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_LT(expected.size(), RawFilesOf(card, rig).size());
  EXPECT_EQ(rig.messages.Texts(), expected);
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
  EXPECT_EQ(rig.messages.Texts(), MessagePerFile(rig, card, kWriteFailed));
  EXPECT_EQ(rig.memory.files, earlier);
}

TEST(RawFileStoreFaults, FullTmpfsGivesAWriteErrorPerFile) {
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
  EXPECT_EQ(rig.messages.Texts(), MessagePerFile(rig, card, kWriteFailed));
}

TEST(RawFileStoreFaults, ReadOnlyFolderGivesACreateErrorPerFile) {
  ReadOnlyFolder folder;
  if (!folder.usable()) GTEST_SKIP() << "no read-only folder can be made here";
  RealFileSystem disk;
  const sim::CardImage card = sim::SampleDriverCard();
  Rig rig(card, &disk);
  rig.settings.saveToDisk = true;
  rig.settings.uploadFolder = folder.path();
  rig.Read();

  ExpectDownloadShown(rig);
  EXPECT_EQ(rig.messages.Texts(), MessagePerFile(rig, card, kCannotCreate));
  EXPECT_TRUE(folder.Names().empty());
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
        [&](bool) { return std::optional(ExportChoice{chosenName, ExportFilter::Text}); },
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

  EXPECT_EQ(messages_.Texts(), std::vector<std::string>{kWriteFailed +
                                                        std::string("/exports/report.xls")});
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
