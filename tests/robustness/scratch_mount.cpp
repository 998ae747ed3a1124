/*
 * Gives disk-fault tests real folders: a tmpfs of a chosen size mounted on a temporary folder,
 * which can be filled up to a chosen free space, and a folder that refuses new files.
 * ReadOnlyFolder tries a read-only mount first and falls back to removing write permission. It
 * then checks the result by creating a probe file, so usable reports what the folder really does,
 * whichever way was taken.
 */
#include "tests/robustness/scratch_mount.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace velomir::test {

namespace {

// Any failure of open counts as a refusal, not only EROFS or EACCES; O_EXCL keeps an existing file
// from passing for a new one.
bool RefusesNewFiles(const std::string& folder) {
  const std::string probe = folder + "/probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}

}  // namespace

std::unique_ptr<ScratchMount> ScratchMount::Make(std::size_t bytes, bool readOnly) {
  std::unique_ptr<ScratchMount> mount(new ScratchMount);
  const std::string options = "size=" + std::to_string(bytes);
  unsigned long flags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
  if (readOnly) flags |= MS_RDONLY;
  // On failure the half-built mount is dropped with mounted_ still false, so its destructor does
  // not unmount.
  if (::mount("tmpfs", mount->path().c_str(), "tmpfs", flags, options.c_str()) != 0) {
    return nullptr;
  }
  mount->mounted_ = true;
  return mount;
}

ScratchMount::~ScratchMount() {
  if (mounted_) ::umount2(path().c_str(), MNT_DETACH);
}

// Each pass re-measures free space and writes min(512, free - leave) bytes. It stops when free is
// at most leave, or when statvfs fails, or when write stores nothing because the device is full.
void ScratchMount::FillLeaving(std::size_t leave) {
  const std::string filler = path() + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create the filler");
  const std::vector<uint8_t> block(512, 0xAB);
  for (;;) {
    struct statvfs info {};
    if (::statvfs(path().c_str(), &info) != 0) break;
    const std::size_t free = static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
    if (free <= leave) break;
    const std::size_t chunk = std::min(block.size(), free - leave);
    if (::write(fd, block.data(), chunk) <= 0) break;
  }
  ::close(fd);
}

std::vector<std::string> ScratchMount::Names() const { return NamesIn(path()); }

// A root process can still write into a 0555 folder, which is why usable_ comes from the probe and
// not from the chmod.
ReadOnlyFolder::ReadOnlyFolder() : mount_(ScratchMount::Make(64 * 1024, /*readOnly=*/true)) {
  if (!mount_) ::chmod(folder_.path().c_str(), 0555);
  usable_ = RefusesNewFiles(path());
}

// The tmpfs is detached before the permission is restored, so the chmod reaches the underlying
// folder.
ReadOnlyFolder::~ReadOnlyFolder() {
  mount_.reset();
  ::chmod(folder_.path().c_str(), 0755);  // so that the folder can be removed
}

std::vector<std::string> ReadOnlyFolder::Names() const { return NamesIn(path()); }

}  // namespace velomir::test
