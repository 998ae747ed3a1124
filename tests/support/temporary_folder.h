// Real folders for the tests: a fresh temporary folder that removes itself
// with all it holds, and the few file helpers the tests share.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velomir::test {

// A fresh folder under the temporary folder ($TMPDIR or /tmp), with a name
// no other folder has (mkdtemp), removed with all it holds when destroyed.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }
  // A path inside the folder.
  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(path_) / name;
  }

 private:
  std::string path_;
};

// The whole file, or nothing for a file that cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
std::string ReadFileText(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The names in a folder, sorted; none for a folder that is not there.
std::vector<std::string> NamesIn(const std::string& folder);

// Every entry under a folder, subfolders included, by its path inside it:
// a file by its bytes, a folder as "<folder>". Without the marker of a
// complete staged folder (the bookkeeping of a commit) unless asked for.
using FolderTree = std::map<std::string, std::string>;
FolderTree TreeOf(const std::string& folder, bool withMarker = false);

}  // namespace velomir::test
