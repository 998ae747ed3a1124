/*
 * Keeps folders in a set and whole files in a map, and answers the FileSystem calls from them.
 * Each write first needs its parent folder to exist, then meets the refusal options and the
 * capacity. Used counts the stored bytes plus the bytes held by staged sets not yet committed,
 * which the sets keep up to date through the shared staged counter, so one capacity covers both.
 * WriteWhole can store part of a file and fail, while ReplaceAtomically and staged adds pass
 * through Refusal and store all or nothing. A staged set holds its files apart until Commit makes
 * its folder if needed and moves them into files.
 */
#include "tests/support/memory_file_system.h"

#include <algorithm>

namespace velomir::test {

// E.g. "a/b" gives "a", "/x" gives "/", and "x" gives "".
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::size_t MemoryFileSystem::Used() const {
  std::size_t used = staged;
  for (const auto& [path, bytes] : files) used += bytes.size();
  return used;
}

std::string MemoryFileSystem::Text(const std::string& path) const {
  const auto found = files.find(path);
  if (found == files.end()) return "";
  return std::string(found->second.begin(), found->second.end());
}

void MemoryFileSystem::Put(const std::string& path, const std::string& bytes) {
  files[path].assign(bytes.begin(), bytes.end());
}

bool MemoryFileSystem::CreateDirectory(const std::string& path) {
  directoryCalls.push_back(path);
  // A folder is refused when its parent is missing or when the path is already a folder or a file;
  // each call is still recorded.
  if (folders.count(ParentOf(path)) == 0 || folders.count(path) != 0 || files.count(path) != 0) {
    return false;
  }
  folders.insert(path);
  return true;
}

WriteResult MemoryFileSystem::Refusal(std::size_t size) const {
  if (refuseWrites) return *refuseWrites;
  if (shortWrites && size > 0) return WriteResult::WriteFailed;
  if (capacity && Used() + size > *capacity) return WriteResult::WriteFailed;
  return WriteResult::Ok;
}

WriteResult MemoryFileSystem::WriteWhole(const std::string& path, const uint8_t* data,
                                         std::size_t size) {
  ++writes;
  if (folders.count(ParentOf(path)) == 0 || folders.count(path) != 0) {
    return WriteResult::CannotCreate;
  }
  if (refuseWrites) return *refuseWrites;
  std::vector<uint8_t>& file = files[path];
  file.clear();  // truncated first, as the real file is
  // The file was cleared first, so its old bytes no longer count in Used: with capacity 10, 7
  // bytes used and size 5, room is 3, 3 bytes are stored and the write fails.
  std::size_t room = capacity ? *capacity - std::min(*capacity, Used()) : size;
  // With shortWrites, a 4-byte write keeps at most 3 bytes.
  if (shortWrites && size > 0) room = std::min(room, size - 1);
  const std::size_t stored = std::min(room, size);
  file.assign(data, data + stored);
  return stored == size ? WriteResult::Ok : WriteResult::WriteFailed;
}

WriteResult MemoryFileSystem::ReplaceAtomically(const std::string& path, const std::string& bytes) {
  ++writes;
  if (folders.count(ParentOf(path)) == 0 || folders.count(path) != 0) {
    return WriteResult::CannotCreate;
  }
  // The new file is complete beside the old one before the rename.
  const WriteResult refusal = Refusal(bytes.size());
  if (refusal != WriteResult::Ok) return refusal;
  Put(path, bytes);
  return WriteResult::Ok;
}

namespace {

class MemoryStagedFiles : public StagedFiles {
 public:
  MemoryStagedFiles(MemoryFileSystem& disk, std::string folder)
      : disk_(disk), folder_(std::move(folder)) {}
  // A set dropped without Commit gives its bytes back to the staged count.
  ~MemoryStagedFiles() override { disk_.staged -= Held(); }

  WriteResult Add(const std::string& name, const std::string& bytes) override {
    ++disk_.writes;
    // The folder itself may be missing if its parent exists, since Commit makes it.
    if (disk_.folders.count(folder_) == 0 && disk_.folders.count(ParentOf(folder_)) == 0) {
      return WriteResult::CannotCreate;
    }
    const WriteResult refusal = disk_.Refusal(bytes.size());
    if (refusal != WriteResult::Ok) return refusal;
    // The bytes already held under this name come off before the new ones go on, so a name added
    // twice counts once.
    disk_.staged -= Held();
    files_[name].assign(bytes.begin(), bytes.end());
    disk_.staged += Held();
    return WriteResult::Ok;
  }

  std::vector<std::string> Commit(const std::vector<std::string>& replaced) override {
    std::vector<std::string> notPlaced;
    // When the folder cannot be made, every staged name comes back as not placed and nothing is
    // written.
    if (disk_.folders.count(folder_) == 0 && !disk_.CreateDirectory(folder_)) {
      for (const auto& [name, bytes] : files_) notPlaced.push_back(name);
    } else {
      for (const std::string& name : replaced) disk_.files.erase(folder_ + "/" + name);
      for (const auto& [name, bytes] : files_) disk_.files[folder_ + "/" + name] = bytes;
    }
    disk_.staged -= Held();
    files_.clear();
    return notPlaced;
  }

 private:
  std::size_t Held() const {
    std::size_t held = 0;
    for (const auto& [name, bytes] : files_) held += bytes.size();
    return held;
  }

  MemoryFileSystem& disk_;
  std::string folder_;
  std::map<std::string, std::vector<uint8_t>> files_;
};

}  // namespace

std::unique_ptr<StagedFiles> MemoryFileSystem::StageFiles(const std::string& folder) {
  return std::make_unique<MemoryStagedFiles>(*this, folder);
}

bool MemoryFileSystem::Exists(const std::string& path) {
  return files.count(path) != 0 || folders.count(path) != 0;
}

EntryKind MemoryFileSystem::KindOf(const std::string& path) {
  if (files.count(path) != 0) return EntryKind::RegularFile;
  // A folder reports Other, not a regular file.
  return folders.count(path) != 0 ? EntryKind::Other : EntryKind::None;
}

std::optional<std::vector<uint8_t>> MemoryFileSystem::ReadWhole(const std::string& path,
                                                                std::size_t maxBytes) {
  const auto found = files.find(path);
  if (found == files.end()) return std::nullopt;
  const auto& bytes = found->second;
  // At most maxBytes come back, the file's first bytes.
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(maxBytes, bytes.size()));
}

}  // namespace velomir::test
