#include "export/card_text_guard.h"

namespace velomir {

namespace {

bool IsControl(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 || code == 0x7F;
}

bool StartsFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos;
}

}  // namespace

std::string GuardCardText(std::string_view text) {
  std::string guarded;
  guarded.reserve(text.size() + 1);
  if (StartsFormula(text)) guarded.push_back('\'');
  // UTF-8 continuation and lead bytes are all 0x80 and above, so a byte
  // test finds exactly the control characters.
  for (const char c : text) guarded.push_back(IsControl(c) ? ' ' : c);
  return guarded;
}

}  // namespace velomir
