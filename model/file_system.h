// The file-system seam: raw file store, export and saved-card loading.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velomir {

// ReadOnly: the file exists and may not be written; it is left as it was.
// NoReader: the path is a FIFO that no process opened for reading within
// the wait; nothing was written.
enum class WriteResult { Ok, CannotCreate, WriteFailed, ReadOnly, NoReader };

// What a path names, following symbolic links.
enum class EntryKind { None, RegularFile, Other };

// What a path names, in the detail a message tells the user: NoAccess when
// it cannot be looked at or a file cannot be read by this process.
enum class PathKind { Missing, Folder, RegularFile, Fifo, Device, Other, NoAccess };

// The words of a message for the kind ("папка", "канал (FIFO)", "не
// существует", "нет доступа", ...), to follow "<path> — ".
const char* PathKindText(PathKind kind);

// The files of one folder that belong together (every file of one card
// read: the raw EF_<name>.bin files, and any other file of that read, such
// as its card download file), written as one set. Each file added is
// written at once, so a full disk shows at Add, but stays out of the folder
// until Commit puts the whole set in place; a set destroyed without a
// commit is abandoned and leaves nothing behind, not even after a crash
// where the platform allows (unnamed temporary files). The folder is
// replaced as a whole, so a reader of it, or a crash at any moment, finds
// either the earlier folder or the new one, never a mix.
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
  // Replaces the folder (made when it is missing, never its parent) by
  // one holding every added file and every entry of the earlier folder
  // except those named in `replaced` ("G2/EF_Places.bin" names a file of
  // a subfolder), so that the folder holds no file of an earlier set
  // beside this one while any other file, such as an earlier card
  // download file, stays. An added name that the earlier folder holds
  // and `replaced` does not name is never replaced: the commit fails.
  // Returns the names that could not be put in place (empty: all were).
  // A set is committed at most once.
  virtual std::vector<std::string> Commit(const std::vector<std::string>& replaced) = 0;
  // Why the last Add or Commit that failed did, in words for the user
  // ("нет места на диске", "нет доступа"); empty when not known.
  virtual std::string FailureCause() const { return {}; }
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
  // straight into (a FIFO that nobody reads is given up as NoReader, see
  // RealFileSystem); an existing file keeps its mode, owner and hard links;
  // a file that may not be written is refused as ReadOnly.
  virtual WriteResult ReplaceAtomically(const std::string& path, const std::string& bytes) = 0;
  // A set of files put into `folder` together (see StagedFiles).
  virtual std::unique_ptr<StagedFiles> StageFiles(const std::string& folder) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual EntryKind KindOf(const std::string& path) = 0;
  // What the path names, for the message that refuses it. The default
  // knows only what KindOf tells.
  virtual PathKind Describe(const std::string& path);
  // Whole regular file, or nothing when it cannot be read or is no regular
  // file (a FIFO or device is never waited on). At most maxBytes are read.
  virtual std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                                        std::size_t maxBytes) = 0;
};

// POSIX implementation. The staged set of a folder C is built as the
// folder ".C.velomir-staged" beside it and exchanged with C in one step
// (renameat2 RENAME_EXCHANGE; where the file system cannot, C is first
// renamed ".C.velomir-old"); a marker file in the staged folder tells that
// it is complete. A commit that a crash left half done is finished or
// undone when a set of that folder is next staged or committed: a
// complete staged folder takes the place of C, anything else beside C is
// removed, and C is never without one whole set.
class RealFileSystem : public FileSystem {
 public:
  // How long an output that is a FIFO waits for a process to read it.
  static constexpr std::chrono::milliseconds kReaderWait{5000};
  RealFileSystem() = default;
  explicit RealFileSystem(std::chrono::milliseconds readerWait) : readerWait_(readerWait) {}

  // Called before every step of a staged set that changes the disk (each
  // file written, made, linked, renamed or removed), for tests that stop
  // the process there.
  std::function<void()> beforeStep;
  // False makes the commit take the way of file systems without
  // RENAME_EXCHANGE (two renames), for tests.
  bool exchangeFolders = true;

  bool CreateDirectory(const std::string& path) override;
  WriteResult WriteWhole(const std::string& path, const uint8_t* data, std::size_t size) override;
  WriteResult ReplaceAtomically(const std::string& path, const std::string& bytes) override;
  std::unique_ptr<StagedFiles> StageFiles(const std::string& folder) override;
  bool Exists(const std::string& path) override;
  EntryKind KindOf(const std::string& path) override;
  PathKind Describe(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                                std::size_t maxBytes) override;

 private:
  std::chrono::milliseconds readerWait_ = kReaderWait;
};

}  // namespace velomir
