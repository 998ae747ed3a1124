// Output files on POSIX. A regular file is replaced by a complete new one
// in a single rename, so a failure or crash leaves the earlier file whole;
// the path is first followed to what it really names, because a rename
// over a symbolic link, FIFO or device would replace that entry itself.
#include "model/output_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

namespace velomir::output {

namespace {

// The mode a plain open(..., 0666) would give. The program runs its file
// work on one thread, so reading the mask by setting it back is safe here.
mode_t DefaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file systems that lack unnamed files answer O_TMPFILE with one of
// these; any other error means the folder itself cannot take a file.
bool LacksUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// A name beside `path` that is free at the moment of asking.
std::string SpareNameBeside(const std::string& path, unsigned attempt) {
  return FolderOf(path) + "/." + BaseNameOf(path) + "." + std::to_string(::getpid()) + "." +
         std::to_string(attempt);
}

constexpr int kMostLinks = 40;  // the kernel's own limit on a chain of links

// Where an output path leads.
struct Target {
  enum Kind { kNew, kRegular, kStream, kDirectory, kUnusable } kind = kUnusable;
  std::string path;  // links followed
  struct stat info {};
};

// A link that points nowhere yet: the output creates what it points to.
Target FollowDanglingLink(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length < 0) return Target{};
    std::string next(buffer, static_cast<std::size_t>(length));
    if (next.empty()) return Target{};
    if (next[0] != '/') next = FolderOf(path).append("/").append(next);
    struct stat info {};
    if (::lstat(next.c_str(), &info) != 0) {
      return errno == ENOENT ? Target{Target::kNew, next, {}} : Target{};
    }
    if (!S_ISLNK(info.st_mode)) return Target{};  // appeared meanwhile
    path = next;
  }
  return Target{};
}

Target Resolve(const std::string& path) {
  Target target;
  target.path = path;
  if (::stat(path.c_str(), &target.info) != 0) {
    if (errno != ENOENT) return Target{};
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return FollowDanglingLink(path);
    }
    target.kind = Target::kNew;
    return target;
  }
  const mode_t type = target.info.st_mode & S_IFMT;
  if (type == S_IFIFO || type == S_IFCHR) {
    // Opened by its own name: a link such as /dev/stdout reaches the
    // caller's pipe or terminal only that way.
    target.kind = Target::kStream;
  } else if (type == S_IFREG) {
    target.kind = Target::kRegular;
    char* real = ::realpath(path.c_str(), nullptr);
    if (real != nullptr) {
      target.path = real;
      std::free(real);
    }
  } else if (type == S_IFDIR) {
    target.kind = Target::kDirectory;
  }
  return target;
}

// Read-only by its mode, by its file system, or to this process. The mode
// is asked as well because root may write any file whatever its mode.
bool MayNotBeWritten(const Target& target) {
  if ((target.info.st_mode & 0222) == 0) return true;
  return ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0;
}

// A FIFO opened for writing blocks until a reader opens it, for ever if
// none comes; opened without blocking it answers ENXIO while there is no
// reader, so it is asked again every tenth of a second until the wait is
// over, and then written to as blocking.
int OpenFifo(const std::string& path, std::chrono::milliseconds readerWait) {
  constexpr std::chrono::milliseconds kPause{100};
  const auto deadline = std::chrono::steady_clock::now() + readerWait;
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
      }
      return fd;
    }
    if (errno != ENXIO || std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(kPause);
  }
}

WriteResult WriteStream(const Target& target, const std::string& bytes,
                        std::chrono::milliseconds readerWait) {
  const std::string& path = target.path;
  const int fd = S_ISFIFO(target.info.st_mode)
                     ? OpenFifo(path, readerWait)
                     : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? WriteResult::NoReader : WriteResult::CannotCreate;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  const bool closed = ::close(fd) == 0;
  return written && closed ? WriteResult::Ok : WriteResult::WriteFailed;
}

// Over the file itself, for a file that a rename would take from its other
// hard links or its owner. The space is claimed first, so a full disk
// leaves the file as it was; only a crash half way can leave it half new.
WriteResult WriteInPlace(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return WriteResult::CannotCreate;
  const off_t size = static_cast<off_t>(bytes.size());
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno == ENOSPC) {
    ::close(fd);
    return WriteResult::WriteFailed;
  }
  bool ok =
      WriteAll(fd, bytes.data(), bytes.size()) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok ? WriteResult::Ok : WriteResult::WriteFailed;
}

}  // namespace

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

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // a failure here does not undo what has already happened
  ::close(fd);
}

std::optional<TemporaryFile> TemporaryFile::Create(const std::string& folder,
                                                   const std::string& name) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd >= 0) return TemporaryFile(fd, "");
  if (!LacksUnnamedFiles(errno)) return std::nullopt;
  std::string named = folder + "/." + name + ".XXXXXX";
  const int namedFd = ::mkostemp(named.data(), O_CLOEXEC);
  if (namedFd < 0) return std::nullopt;
  TemporaryFile file(namedFd, named);
  if (::fchmod(namedFd, DefaultFileMode()) != 0) return std::nullopt;
  return file;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(other.fd_), namedPath_(std::move(other.namedPath_)) {
  other.fd_ = -1;
  other.namedPath_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    namedPath_ = std::move(other.namedPath_);
    other.fd_ = -1;
    other.namedPath_.clear();
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { Release(); }

void TemporaryFile::Release() {
  if (!namedPath_.empty()) ::unlink(namedPath_.c_str());
  if (fd_ >= 0) ::close(fd_);
  namedPath_.clear();
  fd_ = -1;
}

bool TemporaryFile::Write(const std::string& bytes) {
  return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0 &&
         WriteAll(fd_, bytes.data(), bytes.size()) && ::fsync(fd_) == 0;
}

std::optional<std::string> TemporaryFile::ReadBack() const {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

bool TemporaryFile::TakeOver(const struct stat& earlier) {
  struct stat own {};
  if (::fstat(fd_, &own) != 0) return false;
  if ((own.st_uid != earlier.st_uid || own.st_gid != earlier.st_gid) &&
      ::fchown(fd_, earlier.st_uid, earlier.st_gid) != 0) {
    return false;
  }
  // Permission bits only: set-id bits are not carried onto new contents.
  return ::fchmod(fd_, earlier.st_mode & 0777) == 0;
}

// Through /proc, which needs no privilege; AT_EMPTY_PATH where /proc is
// not mounted (it needs CAP_DAC_READ_SEARCH).
bool TemporaryFile::LinkUnnamed(const std::string& path) const {
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno != ENOENT || ::access("/proc/self/fd", F_OK) == 0) return false;
  return ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

bool TemporaryFile::PutAt(const std::string& path) {
  if (!namedPath_.empty()) {
    if (::rename(namedPath_.c_str(), path.c_str()) != 0) return false;
    namedPath_.clear();
    SyncFolder(FolderOf(path));
    return true;
  }
  // A link cannot replace a name, so a file that is there already is
  // replaced by a rename from a spare name; only a crash in between leaves
  // that name behind.
  if (LinkUnnamed(path)) {
    SyncFolder(FolderOf(path));
    return true;
  }
  if (errno != EEXIST) return false;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string spare = SpareNameBeside(path, attempt);
    if (!LinkUnnamed(spare)) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (::rename(spare.c_str(), path.c_str()) != 0) {
      ::unlink(spare.c_str());
      return false;
    }
    SyncFolder(FolderOf(path));
    return true;
  }
  return false;
}

bool TemporaryFile::PutAtNew(const std::string& path) {
  if (!namedPath_.empty()) {
    if (::link(namedPath_.c_str(), path.c_str()) != 0) return false;
    ::unlink(namedPath_.c_str());
    namedPath_.clear();
    return true;
  }
  return LinkUnnamed(path);
}

WriteResult WriteOutput(const std::string& path, const std::string& bytes,
                        std::chrono::milliseconds readerWait) {
  const Target target = Resolve(path);
  switch (target.kind) {
    case Target::kStream: return WriteStream(target, bytes, readerWait);
    case Target::kDirectory: return WriteResult::WriteFailed;
    case Target::kUnusable: return WriteResult::CannotCreate;
    case Target::kRegular:
      if (MayNotBeWritten(target)) return WriteResult::ReadOnly;
      if (target.info.st_nlink > 1) return WriteInPlace(target.path, bytes);
      break;
    case Target::kNew: break;
  }
  std::optional<TemporaryFile> file =
      TemporaryFile::Create(FolderOf(target.path), BaseNameOf(target.path));
  if (!file) return WriteResult::CannotCreate;
  if (!file->Write(bytes)) return WriteResult::WriteFailed;
  if (target.kind == Target::kRegular && !file->TakeOver(target.info)) {
    return WriteInPlace(target.path, bytes);
  }
  return file->PutAt(target.path) ? WriteResult::Ok : WriteResult::WriteFailed;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, next, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace velomir::output
