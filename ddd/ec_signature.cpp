#include "ddd/ec_signature.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <array>
#include <memory>

#include "ddd/openssl_handles.h"

namespace velomir {

namespace {

struct CurveRow {
  EcCurve curve;
  const char* group;
  std::size_t fieldSize;
  std::array<uint8_t, 9> oid;
  std::size_t oidSize;
};

// The standardized domain parameters and their object identifiers
// (brainpool 1.3.36.3.3.2.8.1.1.x, NIST P-256 1.2.840.10045.3.1.7,
// P-384 and P-521 1.3.132.0.34 and .35).
constexpr CurveRow kCurves[] = {
    {EcCurve::BrainpoolP256r1,
     "brainpoolP256r1",
     32,
     {0x2B, 0x24, 0x03, 0x03, 0x02, 0x08, 0x01, 0x01, 0x07},
     9},
    {EcCurve::BrainpoolP384r1,
     "brainpoolP384r1",
     48,
     {0x2B, 0x24, 0x03, 0x03, 0x02, 0x08, 0x01, 0x01, 0x0B},
     9},
    {EcCurve::BrainpoolP512r1,
     "brainpoolP512r1",
     64,
     {0x2B, 0x24, 0x03, 0x03, 0x02, 0x08, 0x01, 0x01, 0x0D},
     9},
    {EcCurve::NistP256, "prime256v1", 32, {0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07}, 8},
    {EcCurve::NistP384, "secp384r1", 48, {0x2B, 0x81, 0x04, 0x00, 0x22}, 5},
    {EcCurve::NistP521, "secp521r1", 66, {0x2B, 0x81, 0x04, 0x00, 0x23}, 5},
};

const CurveRow& RowOf(EcCurve curve) {
  for (const CurveRow& row : kCurves) {
    if (row.curve == curve) return row;
  }
  return kCurves[0];
}

using openssl::BignumContextPtr;
using openssl::DigestContextPtr;
using openssl::GroupPtr;
using openssl::KeyContextPtr;
using openssl::KeyPtr;
using openssl::ParamBuildPtr;
using openssl::ParamsPtr;
using openssl::PointPtr;
using openssl::SignaturePtr;

// The public key of the point, checked to lie on the curve.
KeyPtr PublicKeyOf(const EcPublicKey& key) {
  ParamBuildPtr build(OSSL_PARAM_BLD_new());
  if (!build || key.point.empty() ||
      !OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME,
                                       GroupNameOf(key.curve), 0) ||
      !OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, key.point.data(),
                                        key.point.size())) {
    return nullptr;
  }
  ParamsPtr params(OSSL_PARAM_BLD_to_param(build.get()));
  KeyContextPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0) return nullptr;
  EVP_PKEY* made = nullptr;
  if (EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
    return nullptr;
  }
  KeyPtr pkey(made);
  KeyContextPtr check(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  if (!check || EVP_PKEY_public_check(check.get()) != 1) return nullptr;
  return pkey;
}

const EVP_MD* DigestOf(EcCurve curve) {
  const std::size_t size = FieldSizeOf(curve);
  if (size <= 32) return EVP_sha256();
  if (size <= 48) return EVP_sha384();
  return EVP_sha512();
}

// r ‖ s as the DER SEQUENCE OpenSSL verifies.
std::vector<uint8_t> DerSignatureOf(Bytes plain) {
  const std::size_t half = plain.size() / 2;
  BIGNUM* r = BN_bin2bn(plain.data(), static_cast<int>(half), nullptr);
  BIGNUM* s = BN_bin2bn(plain.data() + half, static_cast<int>(half), nullptr);
  SignaturePtr signature(ECDSA_SIG_new());
  if (!r || !s || !signature || ECDSA_SIG_set0(signature.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    return {};
  }
  const int length = i2d_ECDSA_SIG(signature.get(), nullptr);
  if (length <= 0) return {};
  std::vector<uint8_t> der(static_cast<std::size_t>(length));
  unsigned char* out = der.data();
  i2d_ECDSA_SIG(signature.get(), &out);
  return der;
}

}  // namespace

std::optional<EcCurve> CurveOfOid(Bytes oid) {
  for (const CurveRow& row : kCurves) {
    if (oid.size() == row.oidSize && std::equal(oid.begin(), oid.end(), row.oid.begin())) {
      return row.curve;
    }
  }
  return std::nullopt;
}

Bytes OidOf(EcCurve curve) {
  const CurveRow& row = RowOf(curve);
  return Bytes(row.oid.data(), row.oidSize);
}

const char* GroupNameOf(EcCurve curve) { return RowOf(curve).group; }

std::size_t FieldSizeOf(EcCurve curve) { return RowOf(curve).fieldSize; }

bool IsUsablePublicPoint(const EcPublicKey& key) {
  GroupPtr group(EC_GROUP_new_by_curve_name(OBJ_sn2nid(GroupNameOf(key.curve))));
  BignumContextPtr context(BN_CTX_new());
  if (!group || !context || key.point.empty()) return false;
  PointPtr point(EC_POINT_new(group.get()));
  if (!point || EC_POINT_oct2point(group.get(), point.get(), key.point.data(), key.point.size(),
                                   context.get()) != 1) {
    return false;
  }
  return EC_POINT_is_at_infinity(group.get(), point.get()) == 0 &&
         EC_POINT_is_on_curve(group.get(), point.get(), context.get()) == 1 &&
         EC_POINT_cmp(group.get(), point.get(), EC_GROUP_get0_generator(group.get()),
                      context.get()) == 1;
}

std::optional<EcdsaVerifier> EcdsaVerifier::Of(const EcPublicKey& key) {
  KeyPtr pkey = PublicKeyOf(key);
  if (!pkey) return std::nullopt;
  EcdsaVerifier verifier;
  verifier.curve_ = key.curve;
  verifier.key_ = std::shared_ptr<EVP_PKEY>(pkey.release(), EVP_PKEY_free);
  return verifier;
}

bool EcdsaSignatureMatches(const EcPublicKey& key, Bytes data, Bytes signature) {
  const std::optional<EcdsaVerifier> verifier = EcdsaVerifier::Of(key);
  return verifier && verifier->Matches(data, signature);
}

bool EcdsaVerifier::Matches(Bytes data, Bytes signature) const {
  if (signature.size() != 2 * FieldSizeOf(curve_)) return false;
  const std::vector<uint8_t> der = DerSignatureOf(signature);
  DigestContextPtr context(EVP_MD_CTX_new());
  if (der.empty() || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, DigestOf(curve_), nullptr, key_.get()) != 1) {
    return false;
  }
  static const unsigned char kNothing = 0;  // an empty file has no data pointer
  const unsigned char* bytes = data.empty() ? &kNothing : data.data();
  return EVP_DigestVerify(context.get(), der.data(), der.size(), bytes, data.size()) == 1;
}

}  // namespace velomir
