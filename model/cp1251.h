// The Windows-1251 codec: every byte maps to one code point and back, so a
// card text decoded to UTF-8 and encoded again gives the card's own bytes.
// The one unassigned byte, 0x98, maps to U+0098.
#pragma once

#include <string>
#include <string_view>

namespace velomir {

std::string Cp1251ToUtf8(std::string_view bytes);
// Code points outside Windows-1251 (and malformed UTF-8) become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace velomir
