// The message seam: every modal message box of the system goes through it.
#pragma once

#include <string>

namespace velomir {

enum class MessageIcon { Warning, Error };  // exclamation, stop

struct Message {
  std::string text;   // UTF-8
  std::string title;  // "Ошибка", "Внимание", "Критическая ошибка"
  MessageIcon icon = MessageIcon::Warning;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Modal: returns when the user has closed the box.
  virtual void Show(const Message& message) = 0;
};

}  // namespace velomir
