// Message and progress sinks that keep what they are told, for the command
// line (and the tests): messages are also written to a stream as
// "Title: text", one line each.
#pragma once

#include <functional>
#include <iosfwd>
#include <vector>

#include "download/progress.h"
#include "model/messages.h"

namespace velomir {

class RecordingMessages : public MessageSink {
 public:
  explicit RecordingMessages(std::ostream* echo = nullptr) : echo_(echo) {}
  void Show(const Message& message) override;
  const std::vector<Message>& messages() const { return messages_; }

 private:
  std::ostream* echo_;
  std::vector<Message> messages_;
};

class RecordingProgress : public ProgressSink {
 public:
  // The command line has no download window to show or hide.
  void ShowWindow() override {}
  void HideWindow() override {}
  void TreeChanged(const std::vector<ProgressNode>& nodes) override { nodes_ = nodes; }
  const std::vector<ProgressNode>& nodes() const { return nodes_; }
  // Asked before each exchange of a read: true stops it (none: never).
  std::function<bool()> cancel;
  bool CancelRequested() override { return cancel && cancel(); }

 private:
  std::vector<ProgressNode> nodes_;
};

}  // namespace velomir
