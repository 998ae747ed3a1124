#include "download/read_meter.h"

#include <algorithm>

#include "card/file_sizes.h"

namespace velomir {

void ReadMeter::Start(const DownloadPlan& plan) {
  entries_.clear();
  for (const auto* list : {&plan.masterFiles, &plan.applicationFiles}) {
    for (const PlanFile& file : *list) entries_.push_back({file.fileId, false, false});
  }
  for (const PlanFile& file : plan.g2Files) {
    entries_.push_back({file.fileId, true, file.version2Only});
  }
  next_ = 0;
  read_ = currentPlanned_ = currentRead_ = notRead_ = 0;
  counts_.clear();
  g2Counts_.clear();
  g2CountsV2_.clear();
  g2Started_ = g2VersionKnown_ = g2Version2_ = false;
  cancelled_ = false;
  startTime_ = clock_();
  Report();
}

void ReadMeter::BeginFile(uint16_t fileId, bool g2) {
  notRead_ += CurrentLeft();
  currentPlanned_ = currentRead_ = 0;
  const auto found =
      std::find_if(entries_.begin() + static_cast<std::ptrdiff_t>(next_), entries_.end(),
                   [&](const Entry& entry) { return entry.fileId == fileId && entry.g2 == g2; });
  if (found != entries_.end()) {
    currentPlanned_ = PlannedSize(*found);
    next_ = static_cast<std::size_t>(found - entries_.begin()) + 1;
  }
  Report();
}

void ReadMeter::FileTakenFromProbes() {
  currentPlanned_ = currentRead_;
  Report();
}

void ReadMeter::KnowCounts(std::span<const uint8_t> applicationIdentification) {
  counts_.assign(applicationIdentification.begin(), applicationIdentification.end());
  Report();
}

void ReadMeter::BeginG2() {
  g2Started_ = true;
  Report();
}

void ReadMeter::KnowG2Counts(std::span<const uint8_t> applicationIdentification,
                             std::span<const uint8_t> applicationIdentificationV2, bool version2) {
  g2Counts_.assign(applicationIdentification.begin(), applicationIdentification.end());
  g2CountsV2_.assign(applicationIdentificationV2.begin(), applicationIdentificationV2.end());
  g2VersionKnown_ = true;
  g2Version2_ = version2;
  Report();
}

void ReadMeter::Finish() {
  next_ = entries_.size();
  currentPlanned_ = currentRead_ = notRead_ = 0;
  Report();
}

bool ReadMeter::Cancelled() {
  if (!cancelled_ && sink_.CancelRequested()) cancelled_ = true;
  return cancelled_;
}

void ReadMeter::FileBytesReceived(std::size_t bytes) {
  read_ += bytes;
  currentRead_ += bytes;
  Report();
}

// The size the file's card type and the counts known by now give; a file
// of unknown size expects nothing before its bytes come.
uint64_t ReadMeter::PlannedSize(const Entry& entry) const {
  const std::optional<FileSize> size =
      entry.g2 ? G2FileSizeOf(cardType_, entry.fileId, g2Counts_, g2CountsV2_)
               : FileSizeOf(cardType_, entry.fileId, counts_);
  return size ? size->expected : 0;
}

bool ReadMeter::Expected(const Entry& entry) const {
  if (!entry.g2) return true;
  if (!g2Started_) return false;
  return !entry.version2Only || (g2VersionKnown_ && g2Version2_);
}

uint64_t ReadMeter::CurrentLeft() const {
  return currentPlanned_ > currentRead_ ? currentPlanned_ - currentRead_ : 0;
}

void ReadMeter::Report() {
  uint64_t expected = read_ + notRead_ + CurrentLeft();
  for (std::size_t i = next_; i < entries_.size(); ++i) {
    if (Expected(entries_[i])) expected += PlannedSize(entries_[i]);
  }
  const int64_t elapsed = static_cast<int64_t>(clock_()) - static_cast<int64_t>(startTime_);
  progress_ = ReadProgress{read_, expected, EstimateSecondsLeft(read_, expected, elapsed)};
  sink_.BytesChanged(progress_);
}

}  // namespace velomir
