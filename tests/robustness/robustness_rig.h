// A read workflow wired to a FakePcsc with one reader and a virtual card,
// with seams that record what the user would see, and a file system in
// memory that can run full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "card/card_access.h"
#include "download/read_workflow.h"
#include "sim/card_image.h"
#include "sim/fake_pcsc.h"
#include "views/screen.h"

namespace velomir::test {

class RecordingMessages : public MessageSink {
 public:
  void Show(const Message& message) override { shown.push_back(message); }
  std::vector<std::string> Texts() const;
  std::vector<Message> shown;
};

class RecordingProgress : public ProgressSink {
 public:
  void ShowWindow() override { visible = true; ++shows; }
  void HideWindow() override { visible = false; }
  void TreeChanged(const std::vector<ProgressNode>& nodes) override { tree = nodes; }
  bool visible = false;
  int shows = 0;
  std::vector<ProgressNode> tree;  // as last refreshed
};

// Which display operation was handed the card, by card type.
class RecordingDisplay : public CardDisplay {
 public:
  void ShowDriverCard() override { shown.push_back(kCardDriver); }
  void ShowWorkshopCard() override { shown.push_back(kCardWorkshop); }
  void ShowControlCard() override { shown.push_back(kCardControl); }
  void ShowCompanyCard() override { shown.push_back(kCardCompany); }
  std::vector<uint8_t> shown;
};

// Folders and whole files in memory. A folder or file can be made only in
// an existing folder. With a capacity, a write that does not fit stores
// what fits (as a real disk does) and fails; a replacement that does not
// fit changes nothing.
class MemoryFileSystem : public FileSystem {
 public:
  std::set<std::string> folders{"/"};
  std::map<std::string, std::vector<uint8_t>> files;
  std::optional<std::size_t> capacity;

  std::size_t Used() const;
  bool CreateDirectory(const std::string& path) override;
  WriteResult WriteWhole(const std::string& path, const uint8_t* data,
                         std::size_t size) override;
  WriteResult ReplaceAtomically(const std::string& path, const std::string& bytes) override;
  // Staged files take their room when they are added; the commit only
  // names them.
  std::unique_ptr<StagedFiles> StageFiles(const std::string& folder) override;
  std::size_t staged = 0;  // bytes held by sets not yet committed
  bool Exists(const std::string& path) override;
  EntryKind KindOf(const std::string& path) override;
  std::optional<std::vector<uint8_t>> ReadWhole(const std::string& path,
                                               std::size_t maxBytes) override;
};

inline constexpr const char* kReader = "Virtual Reader 0";

struct Rig {
  // The card in the reader, the context open, the reader listed and the
  // card seen by the presence poll. The file system defaults to `memory`.
  explicit Rig(const sim::CardImage& image, FileSystem* fileSystem = nullptr);

  // The presence poll, then the read command, as the user's F5.
  void Read();
  // The card taken out and put in again, each seen by the presence poll.
  void ReinsertCard();

  sim::CardImage image;
  sim::FakePcsc pcsc;
  std::unique_ptr<CardData> data = std::make_unique<CardData>();
  std::unique_ptr<CardAccess> card;
  Screen screen = NewScreen();
  RecordingMessages messages;
  RecordingProgress progress;
  MemoryFileSystem memory;
  DownloadSettings settings;
  RecordingDisplay display;
  std::unique_ptr<ReadWorkflow> workflow;
};

}  // namespace velomir::test
