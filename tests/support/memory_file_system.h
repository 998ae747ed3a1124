// The file-system seam (model/file_system.h) in memory, for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/file_system.h"

namespace velomir::test {

// The folder of a path: "/" for a name at the root, "" (the working
// folder) for a name without a folder part.
std::string ParentOf(const std::string& path);

// Folders and whole files in memory. A folder or a file can be made only
// in an existing folder ("/" exists; "" only when added). With a capacity,
// a write that does not fit stores what fits (as a real disk does) and
// fails, while a replacement or a staged file that does not fit changes
// nothing. Staged sets take their room when a file is added, and their
// files appear at the commit.
class MemoryFileSystem : public FileSystem {
 public:
  std::set<std::string> folders{"/"};
  std::map<std::string, std::vector<uint8_t>> files;
  std::optional<std::size_t> capacity;
  // Every write (WriteWhole, ReplaceAtomically, a staged file) answers this
  // and stores nothing; the folders are still made.
  std::optional<WriteResult> refuseWrites;
  // Every write stores one byte less than asked and fails.
  bool shortWrites = false;
  std::vector<std::string> directoryCalls;  // every CreateDirectory, in order
  int writes = 0;                           // writes asked for
  std::size_t staged = 0;                   // bytes held by sets not yet committed

  std::size_t Used() const;
  // A file as text, "" when there is none; and a file put in place.
  std::string Text(const std::string& path) const;
  void Put(const std::string& path, const std::string& bytes);

  bool CreateDirectory(const std::string& path) override;
  WriteResult WriteWhole(const std::string& path, const uint8_t* data, std::size_t size) override;
  WriteResult ReplaceAtomically(const std::string& path, const std::string& bytes) override;
  std::unique_ptr<StagedFiles> StageFiles(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  EntryKind KindOf(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                                std::size_t maxBytes) override;

  // Why a write of `size` bytes that must be whole or nothing (a
  // replacement, a staged file) fails before anything is stored, or Ok.
  WriteResult Refusal(std::size_t size) const;
};

}  // namespace velomir::test
