#include "cli/recording_sinks.h"

#include <ostream>

namespace velomir {

void RecordingMessages::Show(const Message& message) {
  messages_.push_back(message);
  if (!echo_) return;
  // One line per message: the line breaks inside a text become blanks.
  std::string text = message.text;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  *echo_ << message.title << ": " << text << '\n';
  echo_->flush();
}

}  // namespace velomir
