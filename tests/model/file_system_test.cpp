#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/file_system.h"
#include "tests/support/temporary_folder.h"

namespace velomir {
namespace {

using test::NamesIn;

class FileSystemTest : public ::testing::Test {
 protected:
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
  }

  // Whether this folder's file system offers unnamed temporary files.
  bool HasUnnamedFiles() const {
    const int fd = ::open(folder_.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  // Runs `write` in a child process that the kernel kills (SIGXFSZ, no
  // handler runs) as soon as a file grows past 4 KiB: a crash half way
  // through the write, at the same point on every run.
  template <typename Write>
  static void CrashWhileWriting(Write write) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const struct rlimit noCore { 0, 0 };
      const struct rlimit small { 4096, 4096 };
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::signal(SIGXFSZ, SIG_DFL);
      ::setrlimit(RLIMIT_FSIZE, &small);
      write();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was not cut short";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  }

  test::TemporaryFolder temporary_;
  std::string folder_ = temporary_.path();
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
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"export.xls"});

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
  EXPECT_TRUE(NamesIn(folder_).empty());
}

TEST_F(FileSystemTest, FailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string target = folder_ + "/export.xls";
  ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
  const std::string kept = target + "/kept.txt";
  ASSERT_EQ(fs_.ReplaceAtomically(kept, "previous"), WriteResult::Ok);

  // The rename cannot put a file over a directory.
  EXPECT_EQ(fs_.ReplaceAtomically(target, "new bytes"), WriteResult::WriteFailed);
  EXPECT_EQ(Contents(kept), "previous");
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"export.xls"});
  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"kept.txt"});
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

// A FIFO or device would hang the reader or hand it endless bytes: only a
// regular file is read. (The FIFO holds data and has a writer, so a reader
// that does read it gets bytes instead of hanging.)
TEST_F(FileSystemTest, ReadWholeReadsOnlyRegularFiles) {
  const std::string fifo = folder_ + "/EF_Events_Data.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(end, 0);
  const std::string data(100, 'x');
  ASSERT_EQ(::write(end, data.data(), data.size()), 100);

  EXPECT_EQ(fs_.ReadWhole(fifo, 10), std::nullopt);
  EXPECT_EQ(fs_.ReadWhole("/dev/zero", 10), std::nullopt);
  EXPECT_EQ(fs_.KindOf(fifo), EntryKind::Other);
  EXPECT_EQ(fs_.KindOf("/dev/zero"), EntryKind::Other);
  EXPECT_EQ(fs_.KindOf(folder_), EntryKind::Other);
  EXPECT_EQ(fs_.KindOf(folder_ + "/none.bin"), EntryKind::None);
  ::close(end);
}

// An output is written to what its name leads to, never replacing the
// link, FIFO or other names of the file with a new file.
TEST_F(FileSystemTest, ReplaceAtomicallyWritesThroughLinksAndIntoFifos) {
  const std::string target = folder_ + "/target.xls";
  ASSERT_EQ(fs_.ReplaceAtomically(target, "old"), WriteResult::Ok);
  const std::string link = folder_ + "/link.xls";
  ASSERT_EQ(::symlink("target.xls", link.c_str()), 0);
  ASSERT_EQ(fs_.ReplaceAtomically(link, "through the link"), WriteResult::Ok);
  EXPECT_TRUE(S_ISLNK(ModeOf(link)));
  EXPECT_EQ(Contents(target), "through the link");

  // A link to a file not there yet makes that file.
  const std::string dangling = folder_ + "/dangling.xls";
  ASSERT_EQ(::symlink("made.xls", dangling.c_str()), 0);
  ASSERT_EQ(fs_.ReplaceAtomically(dangling, "made"), WriteResult::Ok);
  EXPECT_TRUE(S_ISLNK(ModeOf(dangling)));
  EXPECT_EQ(Contents(folder_ + "/made.xls"), "made");

  // A second name of the file sees the new bytes.
  const std::string second = folder_ + "/second.xls";
  ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
  ASSERT_EQ(fs_.ReplaceAtomically(target, "both names"), WriteResult::Ok);
  EXPECT_EQ(Contents(second), "both names");

  const std::string fifo = folder_ + "/fifo.xls";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // keeps the FIFO open
  ASSERT_GE(reader, 0);
  ASSERT_EQ(fs_.ReplaceAtomically(fifo, "streamed"), WriteResult::Ok);
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_EQ(std::string(got), "streamed");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  ::close(reader);

  EXPECT_EQ(NamesIn(folder_).size(), 6u);  // no temporary left beside them
}

TEST_F(FileSystemTest, ReplaceAtomicallyKeepsTheModeAndRefusesReadOnlyFiles) {
  const std::string own = folder_ + "/own.xls";
  ASSERT_EQ(fs_.ReplaceAtomically(own, "old"), WriteResult::Ok);
  ASSERT_EQ(::chmod(own.c_str(), 0600), 0);
  ASSERT_EQ(fs_.ReplaceAtomically(own, "new"), WriteResult::Ok);
  EXPECT_EQ(ModeOf(own) & 0777, 0600u);
  EXPECT_EQ(Contents(own), "new");

  const std::string fixed = folder_ + "/fixed.xls";
  ASSERT_EQ(fs_.ReplaceAtomically(fixed, "kept"), WriteResult::Ok);
  ASSERT_EQ(::chmod(fixed.c_str(), 0444), 0);
  EXPECT_EQ(fs_.ReplaceAtomically(fixed, "new"), WriteResult::ReadOnly);
  EXPECT_EQ(Contents(fixed), "kept");
  EXPECT_EQ(ModeOf(fixed) & 0777, 0444u);
}

// A process killed half way through a write leaves the earlier file and
// nothing else: no hidden temporary file with part of the new bytes.
TEST_F(FileSystemTest, AKilledWriteLeavesNoTemporaryFile) {
  if (!HasUnnamedFiles()) GTEST_SKIP() << "no unnamed temporary files on this file system";
  const std::string path = folder_ + "/out.xls";
  ASSERT_EQ(fs_.ReplaceAtomically(path, "earlier"), WriteResult::Ok);
  const std::string big(64 * 1024, 'n');
  CrashWhileWriting([&] { RealFileSystem().ReplaceAtomically(path, big); });
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"out.xls"});
  EXPECT_EQ(Contents(path), "earlier");

  const std::string card = folder_ + "/card";
  CrashWhileWriting([&] {
    RealFileSystem disk;
    std::unique_ptr<StagedFiles> set = disk.StageFiles(card);
    set->Add("EF_ICC.bin", "icc");
    set->Add("EF_Places.bin", big);
  });
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"out.xls"});
}

// The staged set shows nothing in the folder before its commit, then all
// of it at once in place of the earlier set; files of no set stay.
TEST_F(FileSystemTest, StagedFilesAppearTogetherAtTheCommit) {
  const std::string card = folder_ + "/card";
  {
    std::unique_ptr<StagedFiles> set = fs_.StageFiles(card);
    ASSERT_EQ(set->Add("EF_ICC.bin", "icc 1"), WriteResult::Ok);
    ASSERT_EQ(set->Add("EF_IC.bin", "ic 1"), WriteResult::Ok);
    EXPECT_TRUE(NamesIn(folder_).empty());
    EXPECT_TRUE(set->Commit({"EF_ICC.bin", "EF_IC.bin"}).empty());
  }
  ASSERT_EQ(fs_.ReplaceAtomically(card + "/C_note.DDD", "other"), WriteResult::Ok);

  {
    std::unique_ptr<StagedFiles> abandoned = fs_.StageFiles(card);
    ASSERT_EQ(abandoned->Add("EF_ICC.bin", "half a read"), WriteResult::Ok);
  }
  EXPECT_EQ(Contents(card + "/EF_ICC.bin"), "icc 1");

  std::unique_ptr<StagedFiles> set = fs_.StageFiles(card);
  ASSERT_EQ(set->Add("EF_ICC.bin", "icc 2"), WriteResult::Ok);
  EXPECT_EQ(Contents(card + "/EF_ICC.bin"), "icc 1");
  EXPECT_TRUE(set->Commit({"EF_ICC.bin", "EF_IC.bin"}).empty());
  EXPECT_EQ(Contents(card + "/EF_ICC.bin"), "icc 2");
  std::vector<std::string> names = NamesIn(card);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"C_note.DDD", "EF_ICC.bin"}));
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"card"});
  for (const std::string& name : names) ::unlink((card + "/" + name).c_str());
}

// A name with a subfolder lands in that subfolder of the card folder, made
// at the commit; a later set without it removes its files there.
TEST_F(FileSystemTest, StagedFilesOfASubfolder) {
  const std::string card = folder_ + "/card";
  {
    std::unique_ptr<StagedFiles> set = fs_.StageFiles(card);
    ASSERT_EQ(set->Add("EF_ICC.bin", "icc"), WriteResult::Ok);
    ASSERT_EQ(set->Add("G2/EF_Places.bin", "places"), WriteResult::Ok);
    EXPECT_TRUE(NamesIn(folder_).empty());
    EXPECT_TRUE(set->Commit({"EF_ICC.bin", "G2/EF_Places.bin"}).empty());
  }
  EXPECT_EQ(Contents(card + "/G2/EF_Places.bin"), "places");
  std::unique_ptr<StagedFiles> set = fs_.StageFiles(card);
  ASSERT_EQ(set->Add("EF_ICC.bin", "icc 2"), WriteResult::Ok);
  EXPECT_TRUE(set->Commit({"EF_ICC.bin", "G2/EF_Places.bin"}).empty());
  EXPECT_TRUE(NamesIn(card + "/G2").empty());
  ::rmdir((card + "/G2").c_str());
  ::unlink((card + "/EF_ICC.bin").c_str());
}

TEST_F(FileSystemTest, StagedFilesNeedTheFolderOrItsParent) {
  std::unique_ptr<StagedFiles> set = fs_.StageFiles(folder_ + "/missing/card");
  EXPECT_EQ(set->Add("EF_ICC.bin", "icc"), WriteResult::CannotCreate);
  EXPECT_TRUE(set->Commit({"EF_ICC.bin"}).empty());
  EXPECT_TRUE(NamesIn(folder_).empty());
}

// A FIFO that nobody reads is given up when the wait is over (nil here:
// the first answer of a non-blocking open, ENXIO, decides) and nothing
// blocks; one with a reader gets the bytes.
TEST_F(FileSystemTest, AFifoWithoutAReaderIsGivenUp) {
  const std::string fifo = folder_ + "/out.xls";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  RealFileSystem noWait(std::chrono::milliseconds(0));
  EXPECT_EQ(noWait.ReplaceAtomically(fifo, "no one reads"), WriteResult::NoReader);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(noWait.ReplaceAtomically(fifo, "read"), WriteResult::Ok);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 4);
  EXPECT_EQ(std::string(got), "read");
  ::close(reader);
  EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"out.xls"});
}

TEST_F(FileSystemTest, DescribeNamesWhatThePathIs) {
  const std::string fifo = folder_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string file = folder_ + "/file";
  ASSERT_EQ(fs_.ReplaceAtomically(file, "bytes"), WriteResult::Ok);
  const std::string link = folder_ + "/link";
  ASSERT_EQ(::symlink("file", link.c_str()), 0);
  const std::vector<std::pair<std::string, PathKind>> cases = {
      {folder_, PathKind::Folder},
      {file, PathKind::RegularFile},
      {link, PathKind::RegularFile},
      {fifo, PathKind::Fifo},
      {"/dev/null", PathKind::Device},
      {folder_ + "/none", PathKind::Missing},
      {file + "/under-a-file", PathKind::Missing},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(fs_.Describe(path), kind) << path;
  EXPECT_STREQ(PathKindText(PathKind::Fifo), "канал (FIFO)");
  if (::geteuid() != 0) {  // root reads any file
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    EXPECT_EQ(fs_.Describe(file), PathKind::NoAccess);
  }
}

// The card folder is replaced as a whole: files of the earlier folder that
// the read does not replace (an earlier card download file, a file of the
// user's) stay, as the same files; an added name that the earlier folder
// holds and `replaced` does not name fails the commit and changes nothing;
// a card folder that is a link stays a link to the new folder.
TEST_F(FileSystemTest, StagedFilesKeepWhatTheSetDoesNotReplace) {
  const std::string real = folder_ + "/real";
  const std::string card = folder_ + "/card";
  {
    std::unique_ptr<StagedFiles> set = fs_.StageFiles(real);
    ASSERT_EQ(set->Add("EF_ICC.bin", "icc 1"), WriteResult::Ok);
    ASSERT_EQ(set->Add("C_1.DDD", "first download"), WriteResult::Ok);
    ASSERT_TRUE(set->Commit({"EF_ICC.bin"}).empty());
  }
  ASSERT_EQ(::symlink("real", card.c_str()), 0);
  struct stat earlier {};
  ASSERT_EQ(::stat((real + "/C_1.DDD").c_str(), &earlier), 0);
  {
    std::unique_ptr<StagedFiles> set = fs_.StageFiles(card);
    ASSERT_EQ(set->Add("EF_ICC.bin", "icc 2"), WriteResult::Ok);
    ASSERT_EQ(set->Add("C_1.DDD", "a second download of that name"), WriteResult::Ok);
    EXPECT_EQ(set->Commit({"EF_ICC.bin"}), (std::vector<std::string>{"EF_ICC.bin", "C_1.DDD"}));
    EXPECT_EQ(set->FailureCause(), "файл с этим именем уже есть");
  }
  EXPECT_EQ(Contents(card + "/EF_ICC.bin"), "icc 1");
  EXPECT_EQ(Contents(card + "/C_1.DDD"), "first download");
  {
    std::unique_ptr<StagedFiles> set = fs_.StageFiles(card);
    ASSERT_EQ(set->Add("EF_ICC.bin", "icc 3"), WriteResult::Ok);
    ASSERT_EQ(set->Add("C_2.DDD", "second download"), WriteResult::Ok);
    EXPECT_TRUE(set->Commit({"EF_ICC.bin"}).empty());
  }
  EXPECT_TRUE(S_ISLNK(ModeOf(card)));
  EXPECT_EQ(Contents(card + "/EF_ICC.bin"), "icc 3");
  EXPECT_EQ(Contents(card + "/C_2.DDD"), "second download");
  struct stat kept {};
  ASSERT_EQ(::stat((real + "/C_1.DDD").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, earlier.st_ino);  // the very file, not a copy
  std::vector<std::string> names = NamesIn(folder_);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"card", "real"}));
  for (const std::string& name : NamesIn(real)) ::unlink((real + "/" + name).c_str());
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
