#include "model/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velomir {

namespace {

// Writes every byte, going on after partial writes and interruptions.
// False on an error or when the device accepts nothing more.
bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a plain open(..., 0666) would give. The program runs its file
// work on one thread, so reading the mask by setting it back is safe here.
mode_t DefaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Makes the rename itself survive a crash; a failure here does not undo a
// replacement that has already happened, so it is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool RealFileSystem::CreateDirectory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

WriteResult RealFileSystem::WriteWhole(const std::string& path, const uint8_t* data,
                                       std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return WriteResult::CannotCreate;
  const bool written = WriteAll(fd, data, size);
  const bool closed = ::close(fd) == 0;
  return written && closed ? WriteResult::Ok : WriteResult::WriteFailed;
}

WriteResult RealFileSystem::ReplaceAtomically(const std::string& path, const std::string& bytes) {
  const std::string folder = FolderOf(path);
  std::string temporary = folder + "/." + BaseNameOf(path) + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return WriteResult::CannotCreate;

  bool ok = ::fchmod(fd, DefaultFileMode()) == 0 &&
            WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return WriteResult::WriteFailed;
  }
  SyncFolder(folder);
  return WriteResult::Ok;
}

bool RealFileSystem::Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::optional<std::vector<uint8_t>> RealFileSystem::ReadWhole(const std::string& path,
                                                              std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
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
