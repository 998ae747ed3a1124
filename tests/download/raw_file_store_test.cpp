// The raw file store: folder layout, hostile card numbers, write failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "download_rig.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const uint8_t kBytes[] = {0x01, 0x00, 0xFF, 0x20};

struct FolderCase {
  const char* name;
  std::string uploadFolder;
  std::string cardNumber;
  std::string folder;  // where the file must land
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class RawFileFolder : public ::testing::TestWithParam<FolderCase> {};

// The card number comes from the card: whatever it holds, the card folder
// is one name directly under the upload folder.
TEST_P(RawFileFolder, LiesDirectlyUnderTheUploadFolder) {
  const FolderCase& c = GetParam();
  Rig rig;
  rig.settings = {true, c.uploadFolder};
  rig.data.CardNumberText = c.cardNumber;
  rig.workflow.StoreRawFile("EF_ICC.bin", kBytes, sizeof kBytes);
  EXPECT_THAT(rig.files.directoryCalls, ElementsAre(c.folder));
  ASSERT_EQ(rig.files.files.size(), 1u);
  EXPECT_EQ(rig.files.files.begin()->first, c.folder + "/EF_ICC.bin");
  EXPECT_EQ(rig.files.files.begin()->second,
            std::vector<uint8_t>(std::begin(kBytes), std::end(kBytes)));
  EXPECT_THAT(rig.messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RawFileFolder,
    ::testing::Values(
        FolderCase{"Plain", "/upload", "1000000012345600", "/upload/1000000012345600"},
        FolderCase{"FolderEndingInSeparator", "/upload/", "D123", "/upload/D123"},
        FolderCase{"RootFolder", "/", "D123", "/D123"},
        FolderCase{"ClimbingOut", "/upload", "../../x", "/upload/.._.._x"},
        FolderCase{"Separator", "/upload", "a/b", "/upload/a_b"},
        FolderCase{"Backslash", "/upload", "a\\b", "/upload/a_b"},
        FolderCase{"ParentName", "/upload", "..", "/upload/_"},
        FolderCase{"SelfName", "/upload", ".", "/upload/_"},
        FolderCase{"Empty", "/upload", "", "/upload/_"},
        FolderCase{"NotPrintable", "/upload", "D1\x01\x7F\xC0 z", "/upload/D1___ z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreRawFile, DoesNothingWithSavingOff) {
  Rig rig;
  rig.data.CardNumberText = "D123";
  rig.workflow.StoreRawFile("EF_ICC.bin", kBytes, sizeof kBytes);
  EXPECT_THAT(rig.files.directoryCalls, IsEmpty());
  EXPECT_THAT(rig.files.files, IsEmpty());
}

TEST(StoreRawFile, ReportsAFileThatCannotBeCreated) {
  Rig rig;
  rig.settings = {true, "/nowhere"};
  rig.data.CardNumberText = "D123";
  rig.workflow.StoreRawFile("EF_ICC.bin", kBytes, sizeof kBytes);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, "Невозможно создать файл: /nowhere/D123/EF_ICC.bin");
  EXPECT_EQ(rig.messages.shown[0].title, "Ошибка");
  EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Error);
}

// A write that stores fewer bytes than asked is a write error.
TEST(StoreRawFile, ReportsAShortWrite) {
  Rig rig;
  rig.settings.saveToDisk = true;
  rig.data.CardNumberText = "D123";
  rig.files.shortWrites = true;
  rig.workflow.StoreRawFile("EF_ICC.bin", kBytes, sizeof kBytes);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, "Ошибка записи в файл: /upload/D123/EF_ICC.bin");
  EXPECT_EQ(rig.messages.shown[0].title, "Ошибка");
  EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Error);
}

// One message per file the plan writes; storing never makes the read fail.
TEST(StoreRawFile, ReportsEveryFileOfAReadIntoAMissingFolder) {
  Rig rig;
  rig.settings = {true, "/nowhere"};
  rig.Insert(DriverImage());
  rig.workflow.ReadCommand();
  std::vector<std::string> texts;
  for (const Message& m : rig.messages.shown) texts.push_back(m.text);
  const std::string prefix = "Невозможно создать файл: /nowhere/1000000012345600/";
  EXPECT_THAT(texts, ElementsAre(prefix + "EF_ICC.bin", prefix + "EF_IC.bin",
                                 prefix + "EF_Application_Identification.bin",
                                 prefix + "EF_Identification.bin",
                                 prefix + "EF_Driving_Licence_Info.bin",
                                 prefix + "EF_Events_Data.bin", prefix + "EF_Faults_Data.bin",
                                 prefix + "EF_Driver_Activity_Data.bin",
                                 prefix + "EF_Vehicle_Used.bin", prefix + "EF_Places.bin",
                                 prefix + "EF_Current_Usage.bin",
                                 prefix + "EF_Control_Activity_Data.bin",
                                 prefix + "EF_Specific_Conditions.bin",
                                 prefix + "EF_Card_Certificate.bin",
                                 prefix + "EF_CA_Certificate.bin",
                                 prefix + "EF_Driver_Card_Download.bin"));
  EXPECT_EQ(rig.events.back(), "display driver");
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// On the real file system a card number that climbs out still gives one
// folder inside the upload folder, holding the card's files byte for byte.
TEST(StoreRawFile, WritesTheCardsFilesOnDisk) {
  std::string folder = (std::filesystem::temp_directory_path() / "velomir-raw-XXXXXX");
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::filesystem::path upload(folder);

  Rig rig;
  RealFileSystem disk;
  ReadWorkflow workflow{rig.card, rig.screen, rig.messages, rig.progress,
                        disk,     rig.settings, rig.display};
  rig.settings = {true, folder};
  sim::CardImage image = DriverImage();
  SetCardNumber(image, "../../x");
  rig.Insert(image);
  workflow.ReadCommand();

  EXPECT_THAT(rig.messages.shown, IsEmpty());
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(upload)) {
    entries.push_back(entry.path().filename());
  }
  EXPECT_THAT(entries, ElementsAre(".._.._x"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(upload / ".._.._x")) {
    ++files;
    const auto found = std::find_if(image.files.begin(), image.files.end(), [&](const auto& f) {
      return FileNameOf(f.first) == entry.path().filename();
    });
    ASSERT_NE(found, image.files.end()) << entry.path();
    EXPECT_EQ(ReadFile(entry.path()), found->second.bytes) << entry.path();
  }
  EXPECT_EQ(files, 16);
  std::filesystem::remove_all(upload);
}

}  // namespace
}  // namespace velomir::test
