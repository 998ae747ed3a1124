// The meter of a running plan: counts the bytes of the card's files as
// they come, knows the bytes the plan still expects from the sizes of its
// files, estimates the time left by the clock, tells the progress sink,
// and stops the read before an exchange once the user asked to cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "card/card_access.h"
#include "download/download_plan.h"
#include "download/progress.h"

namespace velomir {

class ReadMeter : public ExchangeWatch {
 public:
  ReadMeter(ProgressSink& sink, std::function<uint32_t()> clock, uint8_t cardType)
      : sink_(sink), clock_(std::move(clock)), cardType_(cardType) {}

  // The plan's files in its order, none read yet; the clock starts.
  void Start(const DownloadPlan& plan);
  // The plan goes on to its next file of the id (of DF Tachograph_G2 when
  // `g2`). The bytes the file before did not bring stay expected: a read
  // that fails shows how much of it was not read.
  void BeginFile(uint16_t fileId, bool g2);
  // The current file came whole with the probes of this read, before the
  // meter started: none of its bytes are still to come.
  void FileTakenFromProbes();
  // EF_Application_Identification read: the counts that size the files
  // after it.
  void KnowCounts(std::span<const uint8_t> applicationIdentification);
  // DF Tachograph_G2 selected: its files are expected from now on, sized
  // by its own identification files once they are read; the files of
  // version 2 only once they tell that version.
  void BeginG2();
  void KnowG2Counts(std::span<const uint8_t> applicationIdentification,
                    std::span<const uint8_t> applicationIdentificationV2, bool version2);
  // The plan read every file that counts: the bytes read are all there
  // were (a file may be shorter than its size said).
  void Finish();

  // Asks the sink until the user has cancelled; then stays true.
  bool Cancelled();
  bool cancelled() const { return cancelled_; }
  const ReadProgress& progress() const { return progress_; }

  // ExchangeWatch
  bool Proceed() override { return !Cancelled(); }
  void FileBytesReceived(std::size_t bytes) override;

 private:
  struct Entry {
    uint16_t fileId = 0;
    bool g2 = false;
    bool version2Only = false;
  };
  uint64_t PlannedSize(const Entry& entry) const;
  bool Expected(const Entry& entry) const;
  uint64_t CurrentLeft() const;  // the bytes the current file still has
  void Report();

  ProgressSink& sink_;
  std::function<uint32_t()> clock_;
  uint8_t cardType_;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // the first entry not begun
  uint64_t read_ = 0;
  uint64_t currentPlanned_ = 0;  // of the file being read
  uint64_t currentRead_ = 0;
  uint64_t notRead_ = 0;  // of the files before the current one
  uint32_t startTime_ = 0;
  std::vector<uint8_t> counts_;
  std::vector<uint8_t> g2Counts_;
  std::vector<uint8_t> g2CountsV2_;
  bool g2Started_ = false;
  bool g2VersionKnown_ = false;
  bool g2Version2_ = false;
  bool cancelled_ = false;
  ReadProgress progress_;
};

}  // namespace velomir
