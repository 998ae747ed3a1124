// The download window seam: the progress tree as plain data, the bytes of
// the read with the time left, and the user's cancel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velomir {

enum ProgressImage : int {
  kImagePending = 0,  // green arrow down: being read
  kImageFolder = 1,   // grey folder: MF or DF
  kImageRead = 2,     // green check mark
  kImageFailed = 3,   // red cross
};

struct ProgressNode {
  std::string text;
  int parent = -1;  // index of the parent node, -1 for the root
  int image = kImagePending;
  bool operator==(const ProgressNode&) const = default;
};

// How far a plan has come: the bytes of the card's files read so far, of
// the bytes expected (those read, those of files not read whole, and those
// the plan still expects, as far as the sizes of its files are known by
// then), and the time left.
struct ReadProgress {
  uint64_t bytesRead = 0;
  uint64_t bytesExpected = 0;
  std::optional<uint32_t> secondsLeft;  // none: not yet known
  bool operator==(const ReadProgress&) const = default;
};

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void ShowWindow() = 0;  // show and enable the download window
  virtual void HideWindow() = 0;  // disable and hide it
  // RefreshDownloadWindow: the tree after each added node and image change.
  virtual void TreeChanged(const std::vector<ProgressNode>& nodes) = 0;
  // After every answer of the card that brought file bytes, and at every file.
  virtual void BytesChanged(const ReadProgress& /*progress*/) {}
  // Asked before every exchange with the card and between files: true
  // once the user has asked to stop the read. The read then ends as a
  // failure that keeps nothing, and the card is disconnected.
  virtual bool CancelRequested() { return false; }
};

// The time left at the rate of the read so far: the bytes still expected
// at the bytes read per second since the plan started. Not known before
// two seconds have passed and some bytes came (a clock that went back
// tells nothing either).
std::optional<uint32_t> EstimateSecondsLeft(uint64_t bytesRead, uint64_t bytesExpected,
                                            int64_t elapsedSeconds);

// "Прочитано 12 345 из 45 678 байт (27 %)".
std::string BytesReadText(const ReadProgress& progress);
// "Осталось около 1 мин 05 с", "Осталось около 40 с", or while it is not
// known "Оставшееся время оценивается…".
std::string TimeLeftText(const ReadProgress& progress);
// The whole percent of the bytes expected that were read (0 while none
// are expected).
int PercentRead(const ReadProgress& progress);

}  // namespace velomir
