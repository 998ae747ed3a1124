// A staged set of files on POSIX. Each file is written to an unnamed
// temporary file beside the card folder when it is added, so an abandoned
// or killed read leaves no trace. The commit builds the whole new folder
// beside the card folder (the added files, and every entry of the earlier
// folder that no name of the read replaces, as hard links), marks it
// complete and exchanges it with the card folder in one rename: the card
// folder is the earlier whole set up to that step and the new one after
// it. A commit that a crash broke off is finished or undone the next time
// a set of the folder is staged (see Recover).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/file_system.h"
#include "model/output_file.h"

namespace velomir {

namespace {

using output::TemporaryFile;

// In the staged folder once every entry is in it and on the disk: only
// then may the staged folder take the card folder's place.
constexpr char kCompleteMarker[] = ".velomir-complete";
// Subfolders of a card folder carried into the new one, at most this deep.
constexpr int kDeepestSubfolder = 8;

std::string Join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The card folder itself when its name is a symbolic link to a folder:
// the link stays, the folder it leads to is replaced.
std::string RealFolder(const std::string& folder) {
  struct stat link {};
  if (::lstat(folder.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return folder;
  char* real = ::realpath(folder.c_str(), nullptr);
  if (real == nullptr) return folder;
  std::string path = real;
  std::free(real);
  return path;
}

// The words for the user of a failure's errno.
std::string CauseOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "нет места на диске";
    case EACCES:
    case EPERM: return "нет доступа";
    case EROFS: return "файловая система только для чтения";
    case ENOENT: return "папка не существует";
    case ENOTDIR: return "на месте папки файл";
    case EEXIST: return "файл с этим именем уже есть";
    case EIO: return "ошибка ввода-вывода";
    default: return "ошибка " + std::to_string(error);
  }
}

// The commit's and the recovery's steps on the folders. Each step that
// changes the disk is announced to the hook first.
class Folders {
 public:
  Folders(std::string card, std::function<void()> beforeStep, bool exchange)
      : card_(std::move(card)),
        staged_(Sibling("staged")),
        old_(Sibling("old")),
        beforeStep_(std::move(beforeStep)),
        exchange_(exchange) {}

  const std::string& card() const { return card_; }
  const std::string& staged() const { return staged_; }

  void Step() const {
    if (beforeStep_) beforeStep_();
  }

  bool Complete(const std::string& folder) const {
    return IsFolder(folder) && Exists(Join(folder, kCompleteMarker));
  }

  // Makes the folder the whole set the last commit left: a complete
  // staged folder takes the card folder's place (the commit is finished),
  // an incomplete one is removed (it is undone), and the earlier folder
  // that a finished commit left beside the card folder is removed. The
  // card folder is never without one whole set on the way: each step is
  // one rename or the removal of what is no longer needed.
  void Recover() {
    if (!Exists(card_)) {
      if (Complete(staged_)) {
        Step();
        ::rename(staged_.c_str(), card_.c_str());
      } else if (IsFolder(old_)) {
        Step();
        ::rename(old_.c_str(), card_.c_str());
      }
    } else if (IsFolder(card_) && !Complete(card_) && Complete(staged_)) {
      Exchange();
    }
    output::SyncFolder(output::FolderOf(card_));
    if (IsFolder(staged_) && !Complete(staged_)) RemoveTree(staged_, 0);
    if (Exists(card_) && IsFolder(old_)) RemoveTree(old_, 0);
    if (Complete(card_)) {
      Step();
      ::unlink(Join(card_, kCompleteMarker).c_str());
      output::SyncFolder(card_);
    }
  }

  // The staged folder in the card folder's place, the earlier folder at
  // the staged name (or at the old name, where the file system cannot
  // exchange two names). False with errno when nothing changed.
  bool Exchange() {
    Step();
    if (!Exists(card_)) {
      if (::rename(staged_.c_str(), card_.c_str()) != 0) return false;
      output::SyncFolder(output::FolderOf(card_));
      return true;
    }
    if (exchange_ &&
        ::renameat2(AT_FDCWD, staged_.c_str(), AT_FDCWD, card_.c_str(), RENAME_EXCHANGE) == 0) {
      output::SyncFolder(output::FolderOf(card_));
      return true;
    }
    if (exchange_ && errno != EINVAL && errno != ENOSYS) return false;
    if (IsFolder(old_)) RemoveTree(old_, 0);  // a finished commit's; the card folder is whole
    Step();
    if (::rename(card_.c_str(), old_.c_str()) != 0) return false;
    Step();
    if (::rename(staged_.c_str(), card_.c_str()) != 0) {
      const int error = errno;
      ::rename(old_.c_str(), card_.c_str());
      errno = error;
      return false;
    }
    output::SyncFolder(output::FolderOf(card_));
    return true;
  }

  // A folder and everything in it; entries that cannot be removed stay.
  // The marker goes first: a staged folder half removed is never taken
  // for a complete one.
  void RemoveTree(const std::string& folder, int depth) const {
    if (depth == 0 && Exists(Join(folder, kCompleteMarker))) {
      Step();
      ::unlink(Join(folder, kCompleteMarker).c_str());
      output::SyncFolder(folder);
    }
    if (DIR* dir = ::opendir(folder.c_str())) {
      std::vector<std::string> names;
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
      for (const std::string& name : names) {
        const std::string path = Join(folder, name);
        if (IsFolder(path) && depth < kDeepestSubfolder) {
          RemoveTree(path, depth + 1);
        } else {
          Step();
          ::unlink(path.c_str());
        }
      }
    }
    Step();
    ::rmdir(folder.c_str());
  }

 private:
  std::string Sibling(const char* role) const {
    std::string base = output::BaseNameOf(card_);
    return Join(output::FolderOf(card_), "." + base + ".velomir-" + role);
  }

  std::string card_;
  std::string staged_;
  std::string old_;
  std::function<void()> beforeStep_;
  bool exchange_;
};

class PosixStagedFiles : public StagedFiles {
 public:
  PosixStagedFiles(const std::string& folder, std::function<void()> beforeStep, bool exchange)
      : folders_(RealFolder(folder), std::move(beforeStep), exchange) {
    folders_.Recover();
  }

  WriteResult Add(const std::string& name, const std::string& bytes) override {
    Drop(name);
    folders_.Step();
    std::optional<TemporaryFile> file =
        TemporaryFile::Create(output::FolderOf(folders_.card()), name);
    if (!file) return Failed(WriteResult::CannotCreate);
    if (!file->Write(bytes)) return Failed(WriteResult::WriteFailed);
    files_.emplace_back(name, std::move(*file));
    return WriteResult::Ok;
  }

  std::vector<std::string> Commit(const std::vector<std::string>& replaced) override {
    folders_.Recover();
    const bool placed = Build(replaced) && folders_.Exchange();
    if (!placed) {
      cause_ = CauseOf(errno);
      // The staged folder is this commit's own: it never took the card
      // folder's place.
      if (IsFolder(folders_.staged())) folders_.RemoveTree(folders_.staged(), 0);
    }
    std::vector<std::string> notPlaced;
    for (const auto& [name, file] : files_) {
      if (!placed) notPlaced.push_back(name);
    }
    files_.clear();
    // The card folder is now the new set; what is left is bookkeeping.
    if (placed) folders_.Recover();
    return notPlaced;
  }

  std::string FailureCause() const override { return cause_; }

 private:
  WriteResult Failed(WriteResult result) {
    cause_ = CauseOf(errno);
    return result;
  }

  // The complete staged folder. False with errno at the first failure.
  bool Build(const std::vector<std::string>& replaced) {
    const std::string& card = folders_.card();
    const std::string& staged = folders_.staged();
    struct stat earlier {};
    const bool hasEarlier = ::stat(card.c_str(), &earlier) == 0;
    if (hasEarlier && !S_ISDIR(earlier.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    folders_.Step();
    if (::mkdir(staged.c_str(), 0777) != 0) return false;
    if (hasEarlier && !CarryOver(card, staged, "", replaced, earlier, 0)) return false;
    for (auto& [name, file] : files_) {
      const std::size_t slash = name.find('/');
      if (slash != std::string::npos) {
        const std::string subfolder = Join(staged, name.substr(0, slash));
        if (!IsFolder(subfolder)) {
          folders_.Step();
          if (::mkdir(subfolder.c_str(), 0777) != 0) return false;
        }
      }
      folders_.Step();
      if (!file.PutAtNew(Join(staged, name))) return false;
    }
    SyncTree(staged, 0);
    folders_.Step();
    const int marker = ::open(Join(staged, kCompleteMarker).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (marker < 0) return false;
    const bool closed = ::close(marker) == 0;
    output::SyncFolder(staged);
    return closed;
  }

  // Every entry of the earlier folder `from` (at `prefix` in the card
  // folder) that `replaced` does not name, into `to`: files as hard links
  // (copies where a link is refused), subfolders made anew and filled.
  bool CarryOver(const std::string& from, const std::string& to, const std::string& prefix,
                 const std::vector<std::string>& replaced, const struct stat& folderInfo,
                 int depth) {
    KeepModeAndOwner(to, folderInfo);
    DIR* dir = ::opendir(from.c_str());
    if (dir == nullptr) return false;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != ".." && !(depth == 0 && name == kCompleteMarker)) {
        names.push_back(name);
      }
    }
    ::closedir(dir);
    for (const std::string& name : names) {
      const std::string inCard = prefix + name;
      if (std::find(replaced.begin(), replaced.end(), inCard) != replaced.end()) continue;
      const std::string source = Join(from, name);
      const std::string target = Join(to, name);
      struct stat info {};
      if (::lstat(source.c_str(), &info) != 0) return false;
      if (S_ISDIR(info.st_mode) && depth < kDeepestSubfolder) {
        folders_.Step();
        if (::mkdir(target.c_str(), 0777) != 0) return false;
        if (!CarryOver(source, target, inCard + "/", replaced, info, depth + 1)) return false;
        // A subfolder that the read emptied is not kept.
        if (depth == 0 && IsEmpty(target)) {
          folders_.Step();
          ::rmdir(target.c_str());
        }
        continue;
      }
      folders_.Step();
      if (!LinkOrCopy(source, target, info)) return false;
    }
    return true;
  }

  static bool IsEmpty(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    int entries = 0;
    while (::readdir(dir) != nullptr) ++entries;
    ::closedir(dir);
    return entries <= 2;
  }

  static void KeepModeAndOwner(const std::string& folder, const struct stat& info) {
    ::chmod(folder.c_str(), info.st_mode & 07777);
    struct stat own {};
    if (::stat(folder.c_str(), &own) == 0 &&
        (own.st_uid != info.st_uid || own.st_gid != info.st_gid)) {
      // Only a privileged process may give a folder away; others keep it.
      if (::chown(folder.c_str(), info.st_uid, info.st_gid) != 0) errno = 0;
    }
  }

  // A hard link keeps the very file (its bytes, mode, owner and times);
  // where the system refuses one (another user's file, too many links) a
  // regular file is copied and a symbolic link made again.
  static bool LinkOrCopy(const std::string& source, const std::string& target,
                         const struct stat& info) {
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), 0) == 0) return true;
    if (errno != EPERM && errno != EMLINK) return false;
    if (S_ISLNK(info.st_mode)) {
      char buffer[PATH_MAX];
      const ssize_t length = ::readlink(source.c_str(), buffer, sizeof buffer - 1);
      if (length < 0) return false;
      buffer[length] = '\0';
      return ::symlink(buffer, target.c_str()) == 0;
    }
    if (!S_ISREG(info.st_mode)) return false;
    return CopyFile(source, target, info);
  }

  static bool CopyFile(const std::string& source, const std::string& target,
                       const struct stat& info) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777);
    if (out < 0) {
      const int error = errno;
      ::close(in);
      errno = error;
      return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      if (got <= 0) break;
      if (!output::WriteAll(out, buffer, static_cast<std::size_t>(got))) {
        ok = false;
        break;
      }
    }
    const int error = errno;
    ok = ::fsync(out) == 0 && ok;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok && errno == 0) errno = error;
    return ok;
  }

  static void SyncTree(const std::string& folder, int depth) {
    if (DIR* dir = ::opendir(folder.c_str())) {
      std::vector<std::string> subfolders;
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && IsFolder(Join(folder, name))) {
          subfolders.push_back(name);
        }
      }
      ::closedir(dir);
      if (depth < kDeepestSubfolder) {
        for (const std::string& name : subfolders) SyncTree(Join(folder, name), depth + 1);
      }
    }
    output::SyncFolder(folder);
  }

  void Drop(const std::string& name) {
    files_.erase(std::remove_if(files_.begin(), files_.end(),
                                [&](const auto& file) { return file.first == name; }),
                 files_.end());
  }

  Folders folders_;
  std::vector<std::pair<std::string, TemporaryFile>> files_;
  std::string cause_;
};

}  // namespace

std::unique_ptr<StagedFiles> RealFileSystem::StageFiles(const std::string& folder) {
  return std::make_unique<PosixStagedFiles>(folder, beforeStep, exchangeFolders);
}

}  // namespace velomir
