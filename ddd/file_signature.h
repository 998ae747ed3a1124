// The card's signature of one elementary file: RSA-1024 with the card key
// over PKCS #1 v1.5 of SHA-1, sig^e mod n = 00 01 FF..FF 00 ‖ DigestInfo ‖
// SHA-1(EF bytes).
#pragma once

#include <array>
#include <cstdint>

#include "ddd/rsa_public.h"

namespace velomir {

using FileSignature = std::array<uint8_t, kModulusSize>;

// The 128-byte block the card's private key turns into the signature.
Block128 SignedBlockOf(Bytes data);

bool FileSignatureMatches(const RsaPublicKey& cardKey, Bytes data, Bytes signature);

}  // namespace velomir
