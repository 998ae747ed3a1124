// The private keys the test PKI and the virtual cards sign with, each read
// from its PEM text once. Reading a PEM key (OpenSSL's decoders look up
// every provider for it) costs several times the signature it is read for,
// and a read of a signed card makes a signature for every file.
#pragma once

#include <cstddef>
#include <string_view>

#include "ddd/openssl_handles.h"

namespace velomir::sim {

// A reference of its own to the key the PEM text holds (the caller frees
// it as any key), null when the text is no private key. Safe to call from
// several threads; the keys read are kept for the life of the program, at
// most kKeptPrivateKeys of them (then the oldest are read again when used).
openssl::KeyPtr PrivateKeyOfPem(std::string_view pem);

inline constexpr std::size_t kKeptPrivateKeys = 64;

}  // namespace velomir::sim
