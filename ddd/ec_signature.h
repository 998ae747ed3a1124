// Gen2 signatures: ECDSA over the standard curves of the smart tachograph,
// the hash by key size (SHA-256 for 256-bit keys, SHA-384 for 384, SHA-512
// for 512 and 521), the signature plain r ‖ s, each half as long as the
// curve's field. OpenSSL does the curve arithmetic and the point checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/card_bytes.h"

struct evp_pkey_st;  // OpenSSL's EVP_PKEY

namespace velomir {

enum class EcCurve {
  BrainpoolP256r1,
  BrainpoolP384r1,
  BrainpoolP512r1,
  NistP256,
  NistP384,
  NistP521
};

// The curve of an object identifier's content bytes (without tag and length).
std::optional<EcCurve> CurveOfOid(Bytes oid);
Bytes OidOf(EcCurve curve);
// The OpenSSL name of the curve's group ("brainpoolP256r1", "prime256v1" ...).
const char* GroupNameOf(EcCurve curve);
// Bytes of one coordinate: 32, 48, 64 or 66; a signature is twice as long.
std::size_t FieldSizeOf(EcCurve curve);

struct EcPublicKey {
  EcCurve curve = EcCurve::BrainpoolP256r1;
  std::vector<uint8_t> point;  // 04 ‖ x ‖ y
  bool operator==(const EcPublicKey&) const = default;
};

// The point is one of the curve, not its point at infinity and not its
// generator (the public key of the private key 1, which anyone can sign
// with). OpenSSL's EC_POINT_is_on_curve and EC_POINT_cmp decide.
bool IsUsablePublicPoint(const EcPublicKey& key);

// A key made ready once for the signatures of many files: the point is
// decoded and checked (on the curve, of the group's order) only here.
class EcdsaVerifier {
 public:
  // Nothing for a point that is not a valid public key of the curve.
  static std::optional<EcdsaVerifier> Of(const EcPublicKey& key);
  // False also for a signature of the wrong length.
  bool Matches(Bytes data, Bytes signature) const;

 private:
  EcCurve curve_ = EcCurve::BrainpoolP256r1;
  std::shared_ptr<evp_pkey_st> key_;
};

// The signature of the data holds under the key. False also for a point
// that is not on the curve and for a signature of the wrong length.
bool EcdsaSignatureMatches(const EcPublicKey& key, Bytes data, Bytes signature);

}  // namespace velomir
