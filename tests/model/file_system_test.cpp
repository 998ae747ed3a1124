#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "model/file_system.h"

namespace velomir {
namespace {

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velomir-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    for (const std::string& name : Names(folder_)) {
      const std::string path = folder_ + "/" + name;
      if (rmdir(path.c_str()) != 0) unlink(path.c_str());
    }
    rmdir(folder_.c_str());
  }

  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string folder_;
  RealFileSystem fs_;
};

TEST_F(FileSystemTest, WriteWholeWritesTheExactBytesAndTruncates) {
  const std::string path = folder_ + "/EF_ICC.bin";
  const std::vector<uint8_t> first(70000, 0xA5);
  ASSERT_EQ(fs_.WriteWhole(path, first.data(), first.size()), WriteResult::Ok);
  const uint8_t second[] = {0x00, 0xFF, 0x20};
  ASSERT_EQ(fs_.WriteWhole(path, second, sizeof second), WriteResult::Ok);
  EXPECT_EQ(Contents(path), std::string("\x00\xFF\x20", 3));
}

TEST_F(FileSystemTest, WriteWholeReportsFailures) {
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(fs_.WriteWhole("/dev/full", bytes, sizeof bytes), WriteResult::WriteFailed);
  EXPECT_EQ(fs_.WriteWhole(folder_ + "/missing/EF_IC.bin", bytes, sizeof bytes),
            WriteResult::CannotCreate);
  EXPECT_EQ(fs_.WriteWhole(folder_, bytes, sizeof bytes), WriteResult::CannotCreate);
}

TEST_F(FileSystemTest, ReplaceAtomicallyWritesTheExactBytesWithTheUsualMode) {
  const std::string path = folder_ + "/export.xls";
  ASSERT_EQ(fs_.ReplaceAtomically(path, "old"), WriteResult::Ok);
  const std::string bytes("a\tb\r\n\x00\xFF", 7);
  ASSERT_EQ(fs_.ReplaceAtomically(path, bytes), WriteResult::Ok);
  EXPECT_EQ(Contents(path), bytes);
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"export.xls"});

  const mode_t mask = umask(0);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(FileSystemTest, ReplaceAtomicallyIntoAMissingFolderCreatesNothing) {
  EXPECT_EQ(fs_.ReplaceAtomically(folder_ + "/missing/export.xls", "data"),
            WriteResult::CannotCreate);
  EXPECT_EQ(fs_.ReplaceAtomically("/dev/full/export.xls", "data"), WriteResult::CannotCreate);
  EXPECT_TRUE(Names(folder_).empty());
}

TEST_F(FileSystemTest, FailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string target = folder_ + "/export.xls";
  ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
  const std::string kept = target + "/kept.txt";
  ASSERT_EQ(fs_.ReplaceAtomically(kept, "previous"), WriteResult::Ok);

  // The rename cannot put a file over a directory.
  EXPECT_EQ(fs_.ReplaceAtomically(target, "new bytes"), WriteResult::WriteFailed);
  EXPECT_EQ(Contents(kept), "previous");
  EXPECT_EQ(Names(folder_), std::vector<std::string>{"export.xls"});
  EXPECT_EQ(Names(target), std::vector<std::string>{"kept.txt"});
  unlink(kept.c_str());
}

TEST_F(FileSystemTest, ReadWholeReadsAtMostMaxBytes) {
  const std::string path = folder_ + "/EF_Places.bin";
  const std::vector<uint8_t> bytes(100000, 0x5A);
  ASSERT_EQ(fs_.WriteWhole(path, bytes.data(), bytes.size()), WriteResult::Ok);
  EXPECT_EQ(fs_.ReadWhole(path, 1000000), bytes);
  EXPECT_EQ(fs_.ReadWhole(path, 1121), std::vector<uint8_t>(1121, 0x5A));
  EXPECT_EQ(fs_.ReadWhole(path, 0), std::vector<uint8_t>{});
  EXPECT_EQ(fs_.ReadWhole(folder_ + "/none.bin", 10), std::nullopt);
  EXPECT_EQ(fs_.ReadWhole(folder_, 10), std::nullopt);
}

TEST_F(FileSystemTest, CreateDirectoryMakesOneLevel) {
  const std::string card = folder_ + "/1234567890123456";
  EXPECT_TRUE(fs_.CreateDirectory(card));
  EXPECT_TRUE(fs_.Exists(card));
  EXPECT_FALSE(fs_.CreateDirectory(card));  // exists already
  EXPECT_FALSE(fs_.CreateDirectory(folder_ + "/a/b"));
  EXPECT_FALSE(fs_.Exists(folder_ + "/a"));
}

}  // namespace
}  // namespace velomir
