/*
 * Answers what a path names and carries out the POSIX file work of RealFileSystem apart from
 * staged sets. The base Describe knows only what KindOf tells, while RealFileSystem::Describe
 * looks at the entry type and at access for the effective user. WriteWhole writes straight into
 * the file, ReplaceAtomically hands the bytes and the stored FIFO wait to output::WriteOutput, and
 * ReadWhole reads regular files up to a cap without blocking at open.
 */
#include "model/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "model/output_file.h"

namespace velomir {

const char* PathKindText(PathKind kind) {
  switch (kind) {
    case PathKind::Missing: return "не существует";
    case PathKind::Folder: return "папка";
    case PathKind::RegularFile: return "файл";
    case PathKind::Fifo: return "канал (FIFO)";
    case PathKind::Device: return "устройство";
    case PathKind::NoAccess: return "нет доступа";
    case PathKind::Other: break;
  }
  return "не файл и не папка";
}

// Without a finer look, a path that exists but is no regular file is Other, so Folder, Fifo,
// Device and NoAccess never come from here.
PathKind FileSystem::Describe(const std::string& path) {
  switch (KindOf(path)) {
    case EntryKind::None: return PathKind::Missing;
    case EntryKind::RegularFile: return PathKind::RegularFile;
    case EntryKind::Other: break;
  }
  return PathKind::Other;
}

bool RealFileSystem::CreateDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

WriteResult RealFileSystem::WriteWhole(const std::string& path, const uint8_t* data,
                                       std::size_t size) {
  // O_TRUNC empties an existing file before the write, so a failed write leaves it short; the mode
  // is 0666 less the umask.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteResult::CannotCreate;
  const bool written = output::WriteAll(fd, data, size);
  const bool closed = ::close(fd) == 0;
  return written && closed ? WriteResult::Ok : WriteResult::WriteFailed;
}

WriteResult RealFileSystem::ReplaceAtomically(const std::string& path, const std::string& bytes) {
  return output::WriteOutput(path, bytes, readerWait_);
}

bool RealFileSystem::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

EntryKind RealFileSystem::KindOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return EntryKind::None;
  return S_ISREG(info.st_mode) ? EntryKind::RegularFile : EntryKind::Other;
}

namespace {

// By the effective user, as an open would be judged.
bool MayRead(const std::string& path, int mode) {
  return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

}  // namespace

PathKind RealFileSystem::Describe(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // ENOENT, or ENOTDIR from a file inside the path, means absent; any other stat failure, such
    // as a folder without search right, is NoAccess.
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::NoAccess;
  }
  switch (info.st_mode & S_IFMT) {
    case S_IFDIR: return MayRead(path, R_OK | X_OK) ? PathKind::Folder : PathKind::NoAccess;
    case S_IFREG: return MayRead(path, R_OK) ? PathKind::RegularFile : PathKind::NoAccess;
    case S_IFIFO: return PathKind::Fifo;
    case S_IFCHR:
    case S_IFBLK: return PathKind::Device;
    default: return PathKind::Other;
  }
}

std::optional<std::vector<uint8_t>> RealFileSystem::ReadWhole(const std::string& path,
                                                              std::size_t maxBytes) {
  // Never waits: a FIFO opened for reading blocks until a writer comes,
  // and a device can block or change state when opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // fstat checks the entry actually opened, so only a regular file gets past this point, whatever
  // the name pointed to.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  bool failed = false;
  while (bytes.size() < maxBytes) {
    // At most 64 KiB per read and never past maxBytes: with maxBytes 100000 the reads ask for
    // 65536, then 34464 bytes.
    const std::size_t chunk = std::min<std::size_t>(maxBytes - bytes.size(), 65536);
    const std::size_t used = bytes.size();
    bytes.resize(used + chunk);
    const ssize_t got = ::read(fd, bytes.data() + used, chunk);
    if (got < 0 && errno == EINTR) {
      bytes.resize(used);
      continue;
    }
    // Zero is end of file; a negative result other than EINTR fails the whole read. A file longer
    // than maxBytes yields its first maxBytes bytes.
    if (got <= 0) {
      bytes.resize(used);
      failed = got < 0;
      break;
    }
    bytes.resize(used + static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace velomir
