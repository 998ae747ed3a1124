#include "model/file_names.h"

#include <algorithm>
#include <cstdio>

namespace velomir {

namespace {

bool IsBlank(char c) { return c == ' '; }

// One folder name directly under the upload folder, whatever the bytes.
std::string SafeFolderName(const std::string& cardNumber) {
  if (cardNumber.empty() || cardNumber == "." || cardNumber == ".." ||
      std::all_of(cardNumber.begin(), cardNumber.end(), IsBlank)) {
    return "_";
  }
  std::string name = cardNumber;
  for (char& c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool printable = byte >= 0x20 && byte <= 0x7E;
    if (!printable || c == '/' || c == '\\') c = '_';
  }
  return name;
}

// Bytes after the first zero byte are no part of the number's text, yet
// they make it another number.
bool HidesBytesAfterItsEnd(const std::array<uint8_t, 16>& bytes) {
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  return std::any_of(end, bytes.end(), [](uint8_t b) { return b != 0; });
}

// FNV-1a, 64 bits: stable across builds and platforms.
uint64_t NumberHash(const std::array<uint8_t, 16>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string CardFolderName(const std::string& cardNumber,
                           const std::array<uint8_t, 16>& numberBytes) {
  std::string safe = SafeFolderName(cardNumber);
  if (safe == cardNumber && !HidesBytesAfterItsEnd(numberBytes)) return safe;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(NumberHash(numberBytes)));
  return safe + "-" + hash;
}

}  // namespace velomir
