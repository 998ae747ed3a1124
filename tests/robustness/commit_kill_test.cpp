// kill -9 at every step a read takes on the disk: a child process reads
// the sample driver card over an earlier card folder and is killed with
// SIGKILL before its N-th step (each file written, made, linked, renamed
// or removed), for every N up to the read that is not killed any more.
// After each kill the card folder is the earlier whole set or the new
// whole set, never a mix; the next read's recovery leaves one of them and
// nothing beside it; and the earlier card download file and any other
// file of the folder stay in the new set.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/file_names.h"
#include "sim/sample_cards.h"
#include "tests/robustness/robustness_rig.h"
#include "tests/robustness/scratch_mount.h"
#include "tests/support/temporary_folder.h"

namespace velomir::test {
namespace {

namespace fs = std::filesystem;

using Tree = FolderTree;

constexpr uint32_t kDownloadTime = 1700000000;  // names the card download file
constexpr const char* kEarlierCardFile = "C_20230101_0000_D_EARLIER_1.DDD";

// A read of the sample driver card saving its raw files and its card
// download file under `upload`, on the real disk with `disk`.
void ReadInto(RealFileSystem& disk, const std::string& upload) {
  Rig rig(sim::SampleDriverCard(), &disk);
  rig.settings.saveToDisk = true;
  rig.settings.saveCardFile = true;
  rig.settings.uploadFolder = upload;
  rig.workflow->clock = [] { return kDownloadTime; };
  rig.Read();
}

// The earlier card folder: every file the read writes with other bytes, a
// card download file of an earlier read, a file of the user's, and a file
// of the second generation that this (first-generation) card does not
// have, so its read removes it.
void WriteEarlierFolder(const std::string& card, const Tree& fresh) {
  fs::create_directories(card + "/G2");
  for (const auto& [name, bytes] : fresh) {
    if (name.rfind("EF_", 0) == 0) WriteFileBytes(card + "/" + name, "earlier " + name);
  }
  WriteFileBytes(card + "/" + kEarlierCardFile, "the download of an earlier read");
  WriteFileBytes(card + "/notes.txt", "the user's notes");
  WriteFileBytes(card + "/" + G2FileNameOf(0x0506), "earlier gen2 places");
}

// How the states of one way of committing turn out over every kill point.
struct Outcomes {
  int killPoints = 0;
  int earlier = 0;  // after the recovery
  int fresh = 0;
};

Outcomes KillAtEveryStep(bool exchangeFolders) {
  // The card folder's name, and the new whole set, from reads not killed.
  TemporaryFolder reference;
  {
    RealFileSystem disk;
    ReadInto(disk, reference.path());
  }
  const std::vector<std::string> folders = NamesIn(reference.path());
  EXPECT_EQ(folders.size(), 1u);
  if (folders.size() != 1) return {};
  const std::string cardName = folders[0];
  const Tree firstRead = TreeOf(reference.path() + "/" + cardName, true);

  TemporaryFolder over;
  WriteEarlierFolder(over.path() + "/" + cardName, firstRead);
  const Tree earlier = TreeOf(over.path() + "/" + cardName, true);
  {
    RealFileSystem disk;
    disk.exchangeFolders = exchangeFolders;
    ReadInto(disk, over.path());
  }
  const Tree fresh = TreeOf(over.path() + "/" + cardName, true);
  EXPECT_NE(fresh, earlier);

  // On a tmpfs where this process may mount one: its file syncs cost
  // nothing, so the hundred reads take no time.
  const std::unique_ptr<ScratchMount> mount = ScratchMount::Make(16 * 1024 * 1024);
  Outcomes outcomes;
  for (int killAt = 1;; ++killAt) {
    TemporaryFolder temporary;
    const std::string uploadFolder =
        mount ? mount->path() + "/upload-" + std::to_string(killAt) : temporary.path();
    fs::create_directories(uploadFolder);
    struct Upload {
      const std::string& path() const { return folder; }
      std::string folder;
    } upload{uploadFolder};
    const std::string card = upload.path() + "/" + cardName;
    WriteEarlierFolder(card, firstRead);

    const pid_t child = ::fork();
    if (child == 0) {
      int steps = 0;
      RealFileSystem disk;
      disk.exchangeFolders = exchangeFolders;
      disk.beforeStep = [&] {
        if (++steps == killAt) ::raise(SIGKILL);
      };
      ReadInto(disk, upload.path());
      ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(TreeOf(card, true), fresh);
      break;
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << killAt;
    ++outcomes.killPoints;

    // What a reader of the folder finds at the moment of the kill. Without
    // the exchange, the card folder is missing between the two renames,
    // the earlier whole set beside it.
    const Tree killed = TreeOf(card, false);
    if (exchangeFolders || fs::exists(card)) {
      EXPECT_TRUE(killed == earlier || killed == fresh) << "killed before step " << killAt;
    } else {
      EXPECT_EQ(TreeOf(upload.path() + "/." + cardName + ".velomir-old", false), earlier)
          << "killed before step " << killAt;
    }

    // The next read begins by finishing or undoing the commit.
    {
      RealFileSystem disk;
      disk.StageFiles(card);
    }
    const Tree recovered = TreeOf(card, true);
    EXPECT_TRUE(recovered == earlier || recovered == fresh) << "killed before step " << killAt;
    EXPECT_EQ(NamesIn(upload.path()), std::vector<std::string>{cardName}) << killAt;
    if (recovered == earlier) ++outcomes.earlier;
    if (recovered == fresh) ++outcomes.fresh;
    // A complete folder never goes back to the earlier one once it was
    // in place: the rest of the read finds the new set.
    if (killed == fresh) {
      EXPECT_EQ(recovered, fresh) << killAt;
    }
    if (mount) fs::remove_all(uploadFolder);
  }

  // The new set keeps the earlier card download file and the user's file
  // beside the new card download file, and drops the file of the
  // generation this card does not have.
  EXPECT_EQ(fresh.at(kEarlierCardFile), earlier.at(kEarlierCardFile));
  EXPECT_EQ(fresh.at("notes.txt"), "the user's notes");
  EXPECT_EQ(fresh.count(G2FileNameOf(0x0506)), 0u);
  EXPECT_EQ(fresh.count("G2"), 0u);
  int cardFiles = 0;
  for (const auto& [name, bytes] : fresh) cardFiles += name.ends_with(".DDD");
  EXPECT_EQ(cardFiles, 2);
  std::printf("%d kill points: %d left the earlier folder, %d the new one\n", outcomes.killPoints,
              outcomes.earlier, outcomes.fresh);
  return outcomes;
}

TEST(CommitKill, EveryKillPointLeavesOneWholeCardFolder) {
  const Outcomes outcomes = KillAtEveryStep(true);
  // The read writes its 17 files and then commits: kills before the
  // exchange keep the earlier set, kills after it the new one.
  EXPECT_GT(outcomes.killPoints, 40);
  EXPECT_GT(outcomes.earlier, 17);
  EXPECT_GT(outcomes.fresh, 0);
}

TEST(CommitKill, WithoutTheExchangeTheRecoveryRestoresOneWholeCardFolder) {
  const Outcomes outcomes = KillAtEveryStep(false);
  EXPECT_GT(outcomes.killPoints, 40);
  EXPECT_GT(outcomes.earlier, 17);
  EXPECT_GT(outcomes.fresh, 0);
}

}  // namespace
}  // namespace velomir::test
