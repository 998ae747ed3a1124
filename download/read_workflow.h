// The read-card workflow, the four download plans and the raw file store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "card/card_access.h"
#include "download/progress.h"
#include "download/raw_file_store.h"
#include "model/file_names.h"
#include "model/file_system.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir {

struct DownloadSettings {
  bool saveToDisk = false;
  std::string uploadFolder;  // the user's home folder at start
};
// saveToDisk off, uploadFolder = $HOME (or "/" when unset).
DownloadSettings DefaultDownloadSettings();


// What a read resets before it starts: the card page shown, the holder
// fields emptied, the distances "0 км", the events panel the only record
// panel shown.
void ResetScreenForRead(Screen& screen);

// The hand-over to the display operation of the card type.
class CardDisplay {
 public:
  virtual ~CardDisplay() = default;
  virtual void ShowDriverCard() = 0;
  virtual void ShowWorkshopCard() = 0;
  virtual void ShowControlCard() = 0;
  virtual void ShowCompanyCard() = 0;
};

// Production display: the views of views/ on the given screen and card data.
class ViewsDisplay : public CardDisplay {
 public:
  ViewsDisplay(Screen& screen, CardData& data) : screen_(screen), data_(data) {}
  void ShowDriverCard() override;
  void ShowWorkshopCard() override;
  void ShowControlCard() override;
  void ShowCompanyCard() override;

 private:
  Screen& screen_;
  CardData& data_;
};

class ReadWorkflow {
 public:
  ReadWorkflow(CardAccess& card, Screen& screen, MessageSink& messages,
               ProgressSink& progress, FileSystem& files, DownloadSettings& settings,
               CardDisplay& display)
      : card_(card), screen_(screen), messages_(messages), progress_(progress),
        files_(files), settings_(settings), display_(display) {}

  void ConnectToCard();
  void DisconnectFromCard();
  void ReadCommand();  // resets the screen and the snapshot, then ReadCard
  void ReadCard();

  int DownloadDriverCard();
  int DownloadWorkshopCard();
  int DownloadControlCard();
  int DownloadCompanyCard();

  // Adds a file to the raw files of the running read (see RawFileStore);
  // the plan puts them in place when it ends.
  void StoreRawFile(const std::string& fileName, const uint8_t* data, uint32_t byteCount);

  // Timer1Timer: the 500 ms card-presence poll (never connects).
  void PollCardPresence();
  // FillReaderList mirrored into ComboBox2 (every reader; M1).
  void FillReaderList();

  const std::vector<ProgressNode>& tree() const { return tree_; }

 private:
  CardAccess& card_;
  Screen& screen_;
  MessageSink& messages_;
  ProgressSink& progress_;
  FileSystem& files_;
  DownloadSettings& settings_;
  CardDisplay& display_;
  int RunPlan(uint8_t cardType);
  void BeginRawFiles();  // a new set for the card folder of the read
  std::vector<ProgressNode> tree_;
  RawFileStore rawFiles_{files_, messages_};
  // All 16 bytes of the probed number: they name the card folder.
  std::array<uint8_t, 16> cardNumberBytes_{};
};

}  // namespace velomir
