#include "model/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/output_file.h"

namespace velomir {

bool RealFileSystem::CreateDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

WriteResult RealFileSystem::WriteWhole(const std::string& path, const uint8_t* data,
                                       std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteResult::CannotCreate;
  const bool written = output::WriteAll(fd, data, size);
  const bool closed = ::close(fd) == 0;
  return written && closed ? WriteResult::Ok : WriteResult::WriteFailed;
}

WriteResult RealFileSystem::ReplaceAtomically(const std::string& path, const std::string& bytes) {
  return output::WriteOutput(path, bytes);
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

std::optional<std::vector<uint8_t>> RealFileSystem::ReadWhole(const std::string& path,
                                                              std::size_t maxBytes) {
  // Never waits: a FIFO opened for reading blocks until a writer comes,
  // and a device can block or change state when opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  bool failed = false;
  while (bytes.size() < maxBytes) {
    const std::size_t chunk = std::min<std::size_t>(maxBytes - bytes.size(), 65536);
    const std::size_t used = bytes.size();
    bytes.resize(used + chunk);
    const ssize_t got = ::read(fd, bytes.data() + used, chunk);
    if (got < 0 && errno == EINTR) {
      bytes.resize(used);
      continue;
    }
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
