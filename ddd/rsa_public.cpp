#include "ddd/rsa_public.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>

#include "ddd/openssl_handles.h"

namespace velomir {

namespace {

using openssl::BignumPtr;
using openssl::DigestContextPtr;
using openssl::KeyContextPtr;
using openssl::KeyPtr;
using openssl::ParamBuildPtr;
using openssl::ParamsPtr;

KeyPtr PublicKeyOf(const RsaPublicKey& key) {
  BignumPtr n(BN_bin2bn(key.n.data(), static_cast<int>(key.n.size()), nullptr));
  BignumPtr e(BN_bin2bn(key.e.data(), static_cast<int>(key.e.size()), nullptr));
  ParamBuildPtr build(OSSL_PARAM_BLD_new());
  if (!n || !e || !build) return nullptr;
  if (!OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get())) {
    return nullptr;
  }
  ParamsPtr params(OSSL_PARAM_BLD_to_param(build.get()));
  KeyContextPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0) return nullptr;
  EVP_PKEY* made = nullptr;
  if (EVP_PKEY_fromdata(context.get(), &made, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
    return nullptr;
  }
  return KeyPtr(made);
}

}  // namespace

std::optional<Block128> RsaPublicOperation(const RsaPublicKey& key, Bytes input) {
  if (input.size() != kModulusSize) return std::nullopt;
  // A modulus shorter than 1024 bits would take a shorter input; gen1 keys
  // are exactly 1024 bits.
  if ((key.n[0] & 0x80) == 0) return std::nullopt;
  KeyPtr pkey = PublicKeyOf(key);
  if (!pkey) return std::nullopt;
  KeyContextPtr context(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  if (!context || EVP_PKEY_verify_recover_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) <= 0) {
    return std::nullopt;
  }
  Block128 output{};
  std::size_t length = output.size();
  if (EVP_PKEY_verify_recover(context.get(), output.data(), &length, input.data(), input.size()) <=
          0 ||
      length != output.size()) {
    return std::nullopt;
  }
  return output;
}

Sha1Digest Sha1(Bytes data) {
  Sha1Digest digest{};
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha1(), nullptr);
  return digest;
}

}  // namespace velomir
