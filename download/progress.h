// The download window seam: the progress tree as plain data.
#pragma once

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

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void ShowWindow() = 0;  // show and enable the download window
  virtual void HideWindow() = 0;  // disable and hide it
  // RefreshDownloadWindow: the tree after each added node and image change.
  virtual void TreeChanged(const std::vector<ProgressNode>& nodes) = 0;
};

}  // namespace velomir
