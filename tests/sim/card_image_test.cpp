// Card images kept as folders of EF_<name>.bin files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/card_image.h"
#include "tests/support/temporary_folder.h"

namespace velomir::sim {
namespace {

namespace fs = std::filesystem;

class CardImageFolder : public ::testing::Test {
 protected:
  test::TemporaryFolder temporary;
  fs::path folder = temporary / "card";  // not there until a test makes it
};

// Only Readable files are written: the SelectRefused 0x0502 and the ReadRefused 0x0503 leave no
// file, while the empty 0x0506 still gets one.
TEST_F(CardImageFolder, RoundTripKeepsReadableFilesOnly) {
  CardImage image;
  image.hasApplication = false;
  image.endOfFile = EndOfFile::WrongLength;
  image.files[0x0002].bytes = {1, 2, 3};
  image.files[0x0504].bytes = std::vector<uint8_t>(13780, 0xA5);
  image.files[0x0520].bytes = {0, 0x98, 0xFF};
  image.files[0x0506].bytes = {};  // an empty file is still a file
  image.files[0x0502].bytes = {9};
  image.files[0x0502].behaviour = FileBehaviour::SelectRefused;
  image.files[0x0503].bytes = {9};
  image.files[0x0503].behaviour = FileBehaviour::ReadRefused;
  ASSERT_TRUE(SaveCardImage(image, folder.string()));

  EXPECT_TRUE(fs::exists(folder / "EF_ICC.bin"));
  EXPECT_TRUE(fs::exists(folder / "EF_Driver_Activity_Data.bin"));
  EXPECT_FALSE(fs::exists(folder / "EF_Events_Data.bin"));
  EXPECT_FALSE(fs::exists(folder / "EF_Faults_Data.bin"));

  // loaded starts with hasApplication false, so the check below shows that loading sets it rather
  // than keeping it.
  CardImage loaded;
  loaded.hasApplication = false;
  ASSERT_TRUE(LoadCardImage(folder.string(), &loaded));
  EXPECT_TRUE(loaded.hasApplication);
  // The four written files come back, and each behaviour is Readable whatever the saved image
  // held.
  ASSERT_EQ(loaded.files.size(), 4u);
  for (uint16_t id : {0x0002, 0x0504, 0x0520, 0x0506}) {
    EXPECT_EQ(loaded.files[id].bytes, image.files[id].bytes) << id;
    EXPECT_EQ(loaded.files[id].behaviour, FileBehaviour::Readable) << id;
  }
}

TEST_F(CardImageFolder, LoadIgnoresOtherFilesAndFailsWithoutFolder) {
  CardImage image;
  EXPECT_FALSE(LoadCardImage(folder.string(), &image));
  fs::create_directories(folder);
  std::ofstream(folder / "notes.txt") << "x";
  std::ofstream(folder / "EF_Places.bin") << "AB";
  ASSERT_TRUE(LoadCardImage(folder.string(), &image));
  ASSERT_EQ(image.files.size(), 1u);
  EXPECT_EQ(image.files[0x0506].bytes, (std::vector<uint8_t>{'A', 'B'}));
}

// A plain file at the folder's path makes the folder impossible to create, so Save returns false;
// the file is removed afterwards.
TEST_F(CardImageFolder, SaveFailsWhereNoFolderCanBeMade) {
  std::ofstream(folder.string()) << "a file, not a folder";
  CardImage image;
  image.files[0x0002].bytes = {1};
  EXPECT_FALSE(SaveCardImage(image, folder.string()));
  fs::remove(folder);
}

}  // namespace
}  // namespace velomir::sim
