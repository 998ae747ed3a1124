#include "ddd/public_keys.h"

#include <algorithm>

namespace velomir {

std::optional<EuropeanPublicKey> ParseEuropeanPublicKey(Bytes file) {
  if (file.size() != kEuropeanKeyFileSize) return std::nullopt;
  EuropeanPublicKey key;
  auto at = file.begin();
  std::copy_n(at, kKeyIdentifierSize, key.keyIdentifier.begin());
  at += kKeyIdentifierSize;
  std::copy_n(at, kModulusSize, key.key.n.begin());
  at += kModulusSize;
  std::copy_n(at, kExponentSize, key.key.e.begin());
  return key;
}

EuropeanPublicKey EuropeanRootKey() { return *ParseEuropeanPublicKey(EuropeanRootKeyFile()); }

}  // namespace velomir
