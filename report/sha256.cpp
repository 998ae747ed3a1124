/*
 * Hashes the bytes in one EVP_Digest call and writes each digest byte as two lower-case hex
 * digits, high nibble first.
 */
#include "report/sha256.h"

#include <openssl/evp.h>

namespace velomir::report {

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest yields an empty string.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < size; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace velomir::report
