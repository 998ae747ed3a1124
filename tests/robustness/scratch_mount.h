// Real folders for disk faults: a small tmpfs mounted on a temporary
// folder (read-only, or filled up) for the length of a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace velomir::test {

// A tmpfs of `bytes` on a temporary folder, unmounted when destroyed.
class ScratchMount {
 public:
  // Nothing when this process may not mount (not root, no tmpfs).
  static std::unique_ptr<ScratchMount> Make(std::size_t bytes, bool readOnly = false);
  ~ScratchMount();
  const std::string& path() const { return folder_.path(); }

  // Fills the free space with the file "filler" until at most `leave`
  // bytes are left (0: the device refuses every further byte).
  void FillLeaving(std::size_t leave);
  // The names in the mounted folder, sorted.
  std::vector<std::string> Names() const;

 private:
  ScratchMount() = default;
  TemporaryFolder folder_;
  bool mounted_ = false;
};

// A folder in which nothing can be created: a read-only tmpfs where this
// process may mount, else a temporary folder without write permission
// (which holds only for a process that is not root).
class ReadOnlyFolder {
 public:
  ReadOnlyFolder();
  ~ReadOnlyFolder();
  // False when neither way gives a folder that refuses new files.
  bool usable() const { return usable_; }
  // A read-only tmpfs (new files fail with EROFS) rather than a folder
  // without write permission (EACCES).
  bool mounted() const { return mount_ != nullptr; }
  const std::string& path() const { return mount_ ? mount_->path() : folder_.path(); }
  std::vector<std::string> Names() const;

 private:
  TemporaryFolder folder_;
  std::unique_ptr<ScratchMount> mount_;
  bool usable_ = false;
};

}  // namespace velomir::test
