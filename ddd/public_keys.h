// Gen1 RSA-1024 public keys: the bare key, and the European root key in the
// layout the Commission publishes it (key identifier ‖ n ‖ e, 144 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/card_bytes.h"

namespace velomir {

constexpr std::size_t kModulusSize = 128;
constexpr std::size_t kExponentSize = 8;
constexpr std::size_t kKeyIdentifierSize = 8;
constexpr std::size_t kEuropeanKeyFileSize = kKeyIdentifierSize + kModulusSize + kExponentSize;

using KeyIdentifier = std::array<uint8_t, kKeyIdentifierSize>;

struct RsaPublicKey {
  std::array<uint8_t, kModulusSize> n{};
  std::array<uint8_t, kExponentSize> e{};
  bool operator==(const RsaPublicKey&) const = default;
};

struct EuropeanPublicKey {
  KeyIdentifier keyIdentifier{};
  RsaPublicKey key;
};

// Exactly 144 bytes; nothing otherwise.
std::optional<EuropeanPublicKey> ParseEuropeanPublicKey(Bytes file);

// The gen1 European root key built into the program (identifier
// FD 45 43 20 00 FF FF 01).
Bytes EuropeanRootKeyFile();
EuropeanPublicKey EuropeanRootKey();

}  // namespace velomir
