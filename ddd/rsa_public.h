// The two primitives of gen1 verification, from OpenSSL: the raw RSA public
// operation (no padding) and SHA-1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ddd/public_keys.h"

namespace velomir {

using Block128 = std::array<uint8_t, kModulusSize>;
using Sha1Digest = std::array<uint8_t, 20>;

// input^e mod n, 128 bytes. Nothing when the key is not a usable RSA key
// or the input is not 128 bytes below n.
std::optional<Block128> RsaPublicOperation(const RsaPublicKey& key, Bytes input);

Sha1Digest Sha1(Bytes data);

}  // namespace velomir
