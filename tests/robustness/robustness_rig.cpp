#include "tests/robustness/robustness_rig.h"

#include <algorithm>

namespace velomir::test {

namespace {

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::vector<std::string> RecordingMessages::Texts() const {
  std::vector<std::string> texts;
  for (const Message& message : shown) texts.push_back(message.text);
  return texts;
}

std::size_t MemoryFileSystem::Used() const {
  std::size_t used = 0;
  for (const auto& [path, bytes] : files) used += bytes.size();
  return used;
}

bool MemoryFileSystem::CreateDirectory(const std::string& path) {
  if (folders.count(ParentOf(path)) == 0 || folders.count(path) != 0) return false;
  folders.insert(path);
  return true;
}

WriteResult MemoryFileSystem::WriteWhole(const std::string& path, const uint8_t* data,
                                         std::size_t size) {
  if (folders.count(ParentOf(path)) == 0 || folders.count(path) != 0) {
    return WriteResult::CannotCreate;
  }
  std::vector<uint8_t>& file = files[path];
  file.clear();  // truncated first, as the real file is
  const std::size_t room = capacity ? *capacity - std::min(*capacity, Used()) : size;
  const std::size_t stored = std::min(room, size);
  file.assign(data, data + stored);
  return stored == size ? WriteResult::Ok : WriteResult::WriteFailed;
}

WriteResult MemoryFileSystem::ReplaceAtomically(const std::string& path,
                                                const std::string& bytes) {
  if (folders.count(ParentOf(path)) == 0 || folders.count(path) != 0) {
    return WriteResult::CannotCreate;
  }
  // The new file is complete beside the old one before the rename.
  if (capacity && Used() + bytes.size() > *capacity) return WriteResult::WriteFailed;
  files[path].assign(bytes.begin(), bytes.end());
  return WriteResult::Ok;
}

bool MemoryFileSystem::Exists(const std::string& path) {
  return files.count(path) != 0 || folders.count(path) != 0;
}

std::optional<std::vector<uint8_t>> MemoryFileSystem::ReadWhole(const std::string& path,
                                                               std::size_t maxBytes) {
  const auto found = files.find(path);
  if (found == files.end()) return std::nullopt;
  const auto& bytes = found->second;
  return std::vector<uint8_t>(bytes.begin(),
                              bytes.begin() + std::min(maxBytes, bytes.size()));
}

Rig::Rig(const sim::CardImage& cardImage, FileSystem* fileSystem) : image(cardImage) {
  pcsc.InsertCard(kReader, image);
  card = std::make_unique<CardAccess>(pcsc, *data);
  settings.saveToDisk = false;
  settings.uploadFolder = "/cards";
  memory.folders.insert("/cards");
  workflow = std::make_unique<ReadWorkflow>(*card, screen, messages, progress,
                                            fileSystem ? *fileSystem : memory, settings,
                                            display);
  card->OpenContext();
  workflow->FillReaderList();
  workflow->PollCardPresence();
}

void Rig::Read() {
  workflow->PollCardPresence();
  workflow->ReadCommand();
}

void Rig::ReinsertCard() {
  pcsc.RemoveCard(kReader);
  workflow->PollCardPresence();
  pcsc.InsertCard(kReader, image);
  workflow->PollCardPresence();
}

}  // namespace velomir::test
