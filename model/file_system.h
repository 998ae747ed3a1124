// The file-system seam: raw file store, export and saved-card loading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomir {

// ReadOnly: the file exists and may not be written; it is left as it was.
enum class WriteResult { Ok, CannotCreate, WriteFailed, ReadOnly };

// What a path names, following symbolic links.
enum class EntryKind { None, RegularFile, Other };

// The files of one folder that belong together (every file of one card
// read: the raw EF_<name>.bin files, and any other file of that read, such
// as its card download file), written as one set. Each file added is
// written at once, so a full disk shows at Add, but stays out of the folder
// until Commit puts the whole set in place; a set destroyed without a
// commit is abandoned and leaves nothing behind, not even after a crash
// where the platform allows (unnamed temporary files).
//
//   std::unique_ptr<StagedFiles> set = files.StageFiles(cardFolder);
//   set->Add("EF_ICC.bin", bytes);   // ... one call per file of the read
//   if (readSucceeded) set->Commit(namesOfTheEarlierSet);  // else: drop it
class StagedFiles {
 public:
  virtual ~StagedFiles() = default;
  // One file of the set, `name` without a folder part. Adding a name twice
  // keeps the last bytes.
  virtual WriteResult Add(const std::string& name, const std::string& bytes) = 0;
  // Makes the folder when it is missing (never its parent), puts every
  // added file into it, each written as ReplaceAtomically writes, and
  // removes the files among `replaced` that the set does not hold, so
  // that the folder holds no file of an earlier set beside this one.
  // Returns the names that could not be put in place (empty: all were).
  // A set is committed at most once.
  virtual std::vector<std::string> Commit(const std::vector<std::string>& replaced) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Creates one directory (not its parents); false when it could not be
  // made (an existing directory also gives false).
  virtual bool CreateDirectory(const std::string& path) = 0;
  // Creates or truncates the file and writes all bytes in one piece.
  // A short write is WriteFailed.
  virtual WriteResult WriteWhole(const std::string& path, const uint8_t* data,
                                 std::size_t size) = 0;
  // Writes an output file so that a failure or a crash leaves any previous
  // file untouched and no half or temporary file. A symbolic link is
  // written through to its target; a FIFO or character device is written
  // straight into; an existing file keeps its mode, owner and hard links;
  // a file that may not be written is refused as ReadOnly.
  virtual WriteResult ReplaceAtomically(const std::string& path,
                                        const std::string& bytes) = 0;
  // A set of files put into `folder` together (see StagedFiles).
  virtual std::unique_ptr<StagedFiles> StageFiles(const std::string& folder) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual EntryKind KindOf(const std::string& path) = 0;
  // Whole regular file, or nothing when it cannot be read or is no regular
  // file (a FIFO or device is never waited on). At most maxBytes are read.
  virtual std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                                       std::size_t maxBytes) = 0;
};

// POSIX implementation.
class RealFileSystem : public FileSystem {
 public:
  bool CreateDirectory(const std::string& path) override;
  WriteResult WriteWhole(const std::string& path, const uint8_t* data,
                         std::size_t size) override;
  WriteResult ReplaceAtomically(const std::string& path,
                                const std::string& bytes) override;
  std::unique_ptr<StagedFiles> StageFiles(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  EntryKind KindOf(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                               std::size_t maxBytes) override;
};

}  // namespace velomir
