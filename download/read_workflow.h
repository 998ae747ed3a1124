// The read-card workflow, the four download plans and the raw file store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "card/card_access.h"
#include "ddd/card_download.h"
#include "ddd/public_keys.h"
#include "ddd/verification.h"
#include "download/download_settings.h"
#include "download/progress.h"
#include "download/raw_file_store.h"
#include "model/file_names.h"
#include "model/file_system.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir {

// Seconds since 1970-01-01 UTC now.
uint32_t SystemTimeNow();

// What a read resets before it starts: the card page shown, the holder
// fields emptied, the distances "0 км", the events panel the only record
// panel shown.
void ResetScreenForRead(Screen& screen);

// After a read that showed no card: the screen of the card shown before
// it, as it was, but for the reader's state as the read left it (the
// reader list, the card picture and the indicator).
void KeepCardShown(const Screen& before, Screen& screen);

// The hand-over to the display operation of the card type.
class CardDisplay {
 public:
  virtual ~CardDisplay() = default;
  virtual void ShowDriverCard() = 0;
  virtual void ShowWorkshopCard() = 0;
  virtual void ShowControlCard() = 0;
  virtual void ShowCompanyCard() = 0;
};

// Hands the card over to the display operation of its type: driver,
// workshop, control, and any other as a company card.
void ShowCardOfType(uint8_t cardType, CardDisplay& display);

// What a read does around the display, for card data put in place
// without a read (a saved card folder, a card download file): the screen
// reset as for a read, the holder panel and the identification grids
// hidden until the view shows them, then the view of the card type.
void ShowCardAsRead(uint8_t cardType, Screen& screen, CardDisplay& display);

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

// What a download plan returns when the user stopped it (0: every file
// that counts was read; another value: a file that counts was not).
inline constexpr int kPlanCancelled = 2;

class ReadWorkflow {
 public:
  ReadWorkflow(CardAccess& card, Screen& screen, MessageSink& messages, ProgressSink& progress,
               FileSystem& files, DownloadSettings& settings, CardDisplay& display)
      : card_(card),
        screen_(screen),
        messages_(messages),
        progress_(progress),
        files_(files),
        settings_(settings),
        display_(display) {}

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

  // The signed download of the last driver or workshop plan: the files as
  // the card gave them, with the card's signatures.
  const CardDownload& cardDownload() const { return download_; }
  // Its verification, after a download that showed the card; nothing
  // otherwise.
  const std::optional<SignatureReport>& signatures() const { return signatures_; }
  // The trust roots of the verification (the European root key unless
  // replaced; the built-in ERCA Gen2 (1) root, and any gen2 roots and link
  // certificates given).
  void SetTrustRoot(const TrustRoots& roots) { trustRoots_ = roots; }
  // Whether the last read's files for its card folder were not saved (the
  // message has told which and why).
  bool cardFolderNotSaved() const { return rawFiles_.failed(); }
  // The path of the card download file the last read put into its card
  // folder, or "".
  const std::string& storedCardFile() const { return storedCardFile_; }
  // Writes the card download into the folder by the common file name,
  // never over an existing file. Returns the path, or "" after the message
  // of a failure.
  std::string StoreCardFile(const std::string& folder);

  // The download time that names card download files; it also times the
  // read for the time left that the progress sink is told.
  std::function<uint32_t()> clock = SystemTimeNow;
  // The clock's time when the last plan started.
  uint32_t downloadTime() const { return downloadTime_; }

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
  void FinishSignedDownload();
  // The step after a whole signed read that its verification proved valid
  // (see DownloadSettings::markCardDownload): EF_Card_Download written in
  // DF Tachograph and, when the read found it, DF Tachograph_G2. A card
  // that refuses leaves the read as it is and gets the notice that names
  // what failed.
  void MarkCardDownloaded();
  // Adds the card download file of a successful read to the set of its
  // card folder, under a name no file there has.
  void StageCardFile();
  std::string stagedCardFile_;
  uint32_t downloadTime_ = 0;
  CardDownload download_;
  std::optional<SignatureReport> signatures_;
  TrustRoots trustRoots_;
  std::string storedCardFile_;
};

}  // namespace velomir
