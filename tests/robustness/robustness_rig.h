// A read workflow wired to a FakePcsc with one reader and a virtual card,
// with seams that record what the user would see, and a file system in
// memory that can run full (tests/support).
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
#include "tests/support/memory_file_system.h"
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
  void ShowWindow() override {
    visible = true;
    ++shows;
  }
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
