// The raw file store: folder layout, hostile card numbers, write failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "download_rig.h"
#include "tests/support/temporary_folder.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const uint8_t kBytes[] = {0x01, 0x00, 0xFF, 0x20};

const std::string kNumber = "1000000012345600";
const std::string kFolder = "/upload/" + kNumber;

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// The folders below the upload folder that hold files.
std::set<std::string> CardFolders(const MemoryFileSystem& files) {
  std::set<std::string> folders;
  for (const auto& [path, bytes] : files.files) folders.insert(ParentOf(path));
  return folders;
}

struct FolderCase {
  const char* name;
  std::string uploadFolder;
  std::string cardNumber;  // the 16 bytes on the card, zero-padded
  std::string folder;      // where the files must land
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class RawFileFolder : public ::testing::TestWithParam<FolderCase> {};

// A plain card number names its folder as it stands.
TEST_P(RawFileFolder, IsTheCardNumber) {
  const FolderCase& c = GetParam();
  Rig rig;
  rig.settings = {true, c.uploadFolder};
  sim::CardImage image = DriverImage();
  SetCardNumber(image, c.cardNumber);
  rig.Insert(image);
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.messages.shown, IsEmpty());
  EXPECT_THAT(rig.files.directoryCalls, ElementsAre(c.folder));
  EXPECT_THAT(CardFolders(rig.files), ElementsAre(c.folder));
  EXPECT_EQ(rig.files.files.at(c.folder + "/EF_ICC.bin"), image.files.at(0x0002).bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RawFileFolder,
    ::testing::Values(FolderCase{"Plain", "/upload", kNumber, kFolder},
                      FolderCase{"FolderEndingInSeparator", "/upload/", "D123", "/upload/D123"},
                      FolderCase{"RootFolder", "/", "D123", "/D123"},
                      FolderCase{"InnerAndTrailingBlanks", "/upload", "D 12  ", "/upload/D 12  "}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile numbers: each still gives one folder directly under the upload
// folder, and no two distinct numbers share one.
TEST(RawFileFolder, DistinctHostileNumbersKeepDistinctFolders) {
  const std::vector<std::string> numbers = {
      std::string("..\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16),
      std::string(16, '\0'),
      std::string("..\0/../../etc/", 14),
      std::string(16, ' '),
      "../../x",
      "a/b",
      "a\\b",
      ".",
      std::string("D1\x01\x7F\xC0 z", 7),
  };
  std::set<std::string> folders;
  for (const std::string& number : numbers) {
    Rig rig;
    rig.settings.saveToDisk = true;
    sim::CardImage image = DriverImage();
    SetCardNumber(image, number);
    rig.Insert(image);
    rig.workflow.ReadCommand();
    ASSERT_EQ(CardFolders(rig.files).size(), 1u) << ::testing::PrintToString(number);
    const std::string folder = *CardFolders(rig.files).begin();
    EXPECT_EQ(ParentOf(folder), "/upload") << folder;
    folders.insert(folder);
  }
  EXPECT_EQ(folders.size(), numbers.size());
}

TEST(StoreRawFile, DoesNothingWithSavingOff) {
  Rig rig;
  rig.data.CardNumberText = "D123";
  rig.workflow.StoreRawFile("EF_ICC.bin", kBytes, sizeof kBytes);
  rig.Insert(DriverImage());
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.files.directoryCalls, IsEmpty());
  EXPECT_THAT(rig.files.files, IsEmpty());
}

// Whatever stops the files, the user gets one message for the read, naming
// the card folder and the files not written; the download still succeeds.
TEST(StoreRawFile, OneMessageNamesTheFolderAndTheFilesNotWritten) {
  struct Case {
    const char* name;
    std::string uploadFolder;
    bool shortWrites;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"MissingFolder", "/nowhere", false,
       "Файлы карты не сохранены в папке /nowhere/" + kNumber +
           "\nНевозможно создать файлы: " + Joined(NamesOf(DriverRawFiles()))},
      {"ShortWrites", "/upload", true,
       "Файлы карты не сохранены в папке " + kFolder +
           "\nОшибка записи в файлы: " + Joined(NamesOf(DriverRawFiles()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.settings = {true, c.uploadFolder};
    rig.files.shortWrites = c.shortWrites;
    rig.Insert(DriverImage());
    rig.workflow.ReadCommand();
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text, c.text);
    EXPECT_EQ(rig.messages.shown[0].title, "Ошибка");
    EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(rig.events.back(), "display driver");
    EXPECT_THAT(rig.files.files, IsEmpty());
  }
}

// The folder holds one whole read: a read that fails leaves the earlier
// one as it was, and a read without a file that does not count takes the
// earlier read's copy of that file away.
TEST(StoreRawFile, TheFolderHoldsTheFilesOfOneRead) {
  Rig rig;
  rig.settings.saveToDisk = true;
  sim::CardImage first = DriverImage();
  rig.Insert(first);
  rig.workflow.ReadCommand();
  const auto earlier = rig.files.files;
  ASSERT_EQ(earlier.size(), 16u);

  sim::CardImage changed = DriverImage();
  for (auto& [id, file] : changed.files) {
    if (id != 0x0501 && id != 0x0520) file.bytes.back() ^= 0xFF;
  }
  rig.pcsc.RemoveCard(kReader);
  rig.workflow.PollCardPresence();
  rig.Insert(changed);
  // Pulled out half way through the plan.
  rig.pcsc.removeCardAfter = rig.pcsc.transmitCount() + 40;
  rig.workflow.ReadCommand();
  ASSERT_NE(rig.events.back(), "display driver");
  EXPECT_EQ(rig.files.files, earlier);
  EXPECT_THAT(rig.messages.shown, IsEmpty());

  changed.files[0xC100].behaviour = sim::FileBehaviour::SelectRefused;
  rig.pcsc.removeCardAfter.reset();
  rig.pcsc.RemoveCard(kReader);
  rig.workflow.PollCardPresence();
  rig.Insert(changed);
  rig.workflow.ReadCommand();
  ASSERT_EQ(rig.events.back(), "display driver");
  EXPECT_EQ(rig.files.files.size(), 15u);
  EXPECT_EQ(rig.files.files.count(kFolder + "/EF_Card_Certificate.bin"), 0u);
  EXPECT_EQ(rig.files.files.at(kFolder + "/EF_Places.bin"), changed.files.at(0x0506).bytes);
}

// On the real file system a card number that climbs out still gives one
// folder inside the upload folder, holding the card's files byte for byte.
TEST(StoreRawFile, WritesTheCardsFilesOnDisk) {
  const TemporaryFolder temporary;
  const std::string& folder = temporary.path();
  const std::filesystem::path upload(folder);

  Rig rig;
  RealFileSystem disk;
  ReadWorkflow workflow{rig.card, rig.screen,   rig.messages, rig.progress,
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
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rfind(".._.._x-", 0), 0u) << entries[0];
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(upload / entries[0])) {
    ++files;
    const auto found = std::find_if(image.files.begin(), image.files.end(), [&](const auto& f) {
      return FileNameOf(f.first) == entry.path().filename();
    });
    ASSERT_NE(found, image.files.end()) << entry.path();
    EXPECT_EQ(ReadFileBytes(entry.path()), found->second.bytes) << entry.path();
  }
  EXPECT_EQ(files, 16);
}

}  // namespace
}  // namespace velomir::test
