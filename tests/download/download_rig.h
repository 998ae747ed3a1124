// Recording seams, small card images and a rig that wires a ReadWorkflow to
// a FakePcsc, for the tests of the download subsystem.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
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

// One log of everything the user would see, in order: messages, the
// download window, the display hand-over.
using EventLog = std::vector<std::string>;

class RecordingMessages : public MessageSink {
 public:
  explicit RecordingMessages(EventLog& events) : events_(events) {}
  void Show(const Message& message) override {
    shown.push_back(message);
    events_.push_back("message: " + message.text);
  }
  std::vector<Message> shown;

 private:
  EventLog& events_;
};

class RecordingProgress : public ProgressSink {
 public:
  RecordingProgress(EventLog& events, const sim::FakePcsc& pcsc) : events_(events), pcsc_(pcsc) {}
  void ShowWindow() override { events_.push_back("show window"); }
  void HideWindow() override { events_.push_back("hide window"); }
  void TreeChanged(const std::vector<ProgressNode>& nodes) override {
    trees.push_back(nodes);
    apdusAtChange.push_back(pcsc_.log().size());
  }
  void BytesChanged(const ReadProgress& progress) override {
    bytes.push_back(progress);
    if (onBytes) onBytes();
  }
  // The user cancels once this many exchanges were made (over the fake).
  bool CancelRequested() override {
    return cancelAtExchange && pcsc_.transmitCount() >= *cancelAtExchange;
  }
  std::vector<std::vector<ProgressNode>> trees;  // the tree at each refresh
  std::vector<std::size_t> apdusAtChange;        // APDUs sent by then
  std::vector<ReadProgress> bytes;               // every report of the bytes
  std::function<void()> onBytes;
  std::optional<std::size_t> cancelAtExchange;

 private:
  EventLog& events_;
  const sim::FakePcsc& pcsc_;
};

class RecordingDisplay : public CardDisplay {
 public:
  explicit RecordingDisplay(EventLog& events) : events_(events) {}
  void ShowDriverCard() override { events_.push_back("display driver"); }
  void ShowWorkshopCard() override { events_.push_back("display workshop"); }
  void ShowControlCard() override { events_.push_back("display control"); }
  void ShowCompanyCard() override { events_.push_back("display company"); }

 private:
  EventLog& events_;
};

// Card images whose files have the sizes of their slots and distinct bytes.
std::vector<uint8_t> Pattern(uint16_t fileId, std::size_t size);
sim::CardImage DriverImage();
sim::CardImage WorkshopImage();
sim::CardImage ControlImage();
sim::CardImage CompanyImage();
// The bytes of the image's file, cut or zero-padded to `size`.
std::vector<uint8_t> Prefix(const sim::CardImage& image, uint16_t fileId, std::size_t size);

// Puts a card number (at most 16 bytes) at offset 1 of EF_Identification.
void SetCardNumber(sim::CardImage& image, const std::string& number);

// A raw file a read writes, and the card's file it holds.
struct RawFile {
  std::string name;
  uint16_t fileId;
};
// The raw files of a driver's and of a workshop's read, in plan order: the
// two of the MF, then those of the application. Written out here, not taken
// from the catalogue, as the tests check it.
std::vector<RawFile> DriverRawFiles();
std::vector<RawFile> WorkshopRawFiles();
std::vector<std::string> NamesOf(const std::vector<RawFile>& files);

constexpr char kReader[] = "Virtual Tachograph Reader 00 00";

struct Rig {
  Rig();
  // Inserts the card and lets the presence poll see it.
  void Insert(sim::CardImage image);
  // Connects for a plan run on its own.
  void Connect();

  sim::FakePcsc pcsc;
  CardData data;
  CardAccess card{pcsc, data};
  Screen screen = NewScreen();
  EventLog events;
  RecordingMessages messages{events};
  RecordingProgress progress{events, pcsc};
  MemoryFileSystem files;  // "/" and "/upload"
  DownloadSettings settings{false, "/upload"};
  RecordingDisplay display{events};
  ReadWorkflow workflow{card, screen, messages, progress, files, settings, display};
};

}  // namespace velomir::test
