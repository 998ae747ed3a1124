// The SHA-256 of a card file's bytes, as the report and the protocol name
// the file: 64 lower-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace velomir::report {

std::string Sha256Hex(std::string_view bytes);

}  // namespace velomir::report
