// How the POSIX file system writes an output file: where a path really
// leads, temporary files that a crash cannot leave behind, and putting a
// finished file in place. Shared by the single-file write and the staged
// set of a card read; not part of the seam.
#pragma once

#include <sys/stat.h>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "model/file_system.h"

namespace velomir::output {

std::string FolderOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

// A file being written before it has its name. Where the file system
// offers it, the file is unnamed (O_TMPFILE): until it is put in place it
// is in no folder, and a killed process leaves nothing. Elsewhere it is a
// hidden named file in the same folder, removed when the object goes.
class TemporaryFile {
 public:
  // In `folder`; nothing when no file can be made there. `name` only
  // names the hidden file of the fallback.
  static std::optional<TemporaryFile> Create(const std::string& folder, const std::string& name);
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  // Every byte, on the disk before it returns.
  bool Write(const std::string& bytes);
  // What Write wrote.
  std::optional<std::string> ReadBack() const;
  // Takes the mode and owner of an earlier file; false when the owner
  // cannot be given (a file of another user).
  bool TakeOver(const struct stat& earlier);
  // Gives it the name `path` in the same file system, replacing a file of
  // that name at once. False when it cannot (it then stays temporary).
  bool PutAt(const std::string& path);
  // Gives it the name `path` in the same file system when no entry has
  // that name; false (errno EEXIST) when one has, or when it cannot.
  bool PutAtNew(const std::string& path);

 private:
  TemporaryFile(int fd, std::string namedPath) : fd_(fd), namedPath_(std::move(namedPath)) {}
  bool LinkUnnamed(const std::string& path) const;
  void Release();
  int fd_ = -1;
  std::string namedPath_;  // the fallback's name; empty for an unnamed file
};

// Writes `bytes` as the output `path` (what ReplaceAtomically promises).
// A FIFO is waited on for a reader for at most `readerWait`.
WriteResult WriteOutput(const std::string& path, const std::string& bytes,
                        std::chrono::milliseconds readerWait);

// Writes every byte, going on after partial writes and interruptions.
// False on an error or when the device accepts nothing more.
bool WriteAll(int fd, const void* data, std::size_t size);

// Makes a rename or link in the folder survive a crash.
void SyncFolder(const std::string& folder);

}  // namespace velomir::output
