// A staged set of files on POSIX: each file is written to an unnamed
// temporary file of the folder's file system when it is added, and given
// its name only when the set is committed. Until then the folder shows
// nothing of the set, and an abandoned or killed read leaves no trace.
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "model/file_system.h"
#include "model/output_file.h"

namespace velomir {

namespace {

using output::TemporaryFile;

class PosixStagedFiles : public StagedFiles {
 public:
  explicit PosixStagedFiles(std::string folder) : folder_(std::move(folder)) {}

  WriteResult Add(const std::string& name, const std::string& bytes) override {
    Drop(name);
    std::optional<TemporaryFile> file = TemporaryFile::Create(StagingFolder(), name);
    if (!file) return WriteResult::CannotCreate;
    if (!file->Write(bytes)) return WriteResult::WriteFailed;
    files_.emplace_back(name, std::move(*file));
    return WriteResult::Ok;
  }

  std::vector<std::string> Commit(const std::vector<std::string>& replaced) override {
    std::vector<std::string> notPlaced;
    if (::mkdir(folder_.c_str(), 0777) != 0 && errno != EEXIST) {
      for (const auto& [name, file] : files_) notPlaced.push_back(name);
      files_.clear();
      return notPlaced;
    }
    for (auto& [name, file] : files_) {
      if (!MakeSubfolderOf(name) ||
          output::PlaceOutput(Path(name), file) != WriteResult::Ok) {
        notPlaced.push_back(name);
      }
    }
    for (const std::string& name : replaced) {
      if (!Holds(name)) ::unlink(Path(name).c_str());
    }
    output::SyncFolder(folder_);
    files_.clear();
    return notPlaced;
  }

 private:
  // The folder itself when it exists, else the folder it is to be made
  // in: the same file system either way, so the commit only gives names.
  std::string StagingFolder() const {
    struct stat info {};
    if (::stat(folder_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folder_;
    return output::FolderOf(folder_);
  }

  std::string Path(const std::string& name) const {
    if (!folder_.empty() && folder_.back() == '/') return folder_ + name;
    return folder_ + "/" + name;
  }

  // A name "SUB/FILE" goes into the subfolder SUB of the folder, made
  // when it is missing (one level only).
  bool MakeSubfolderOf(const std::string& name) const {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) return true;
    const std::string subfolder = Path(name.substr(0, slash));
    return ::mkdir(subfolder.c_str(), 0777) == 0 || errno == EEXIST;
  }

  bool Holds(const std::string& name) const {
    return std::any_of(files_.begin(), files_.end(),
                       [&](const auto& file) { return file.first == name; });
  }

  void Drop(const std::string& name) {
    files_.erase(std::remove_if(files_.begin(), files_.end(),
                                [&](const auto& file) { return file.first == name; }),
                 files_.end());
  }

  std::string folder_;
  std::vector<std::pair<std::string, TemporaryFile>> files_;
};

}  // namespace

std::unique_ptr<StagedFiles> RealFileSystem::StageFiles(const std::string& folder) {
  return std::make_unique<PosixStagedFiles>(folder);
}

}  // namespace velomir
