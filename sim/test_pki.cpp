#include "sim/test_pki.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>

#include "ddd/openssl_handles.h"
#include "ddd/rsa_public.h"
#include "records/card_files.h"
#include "sim/private_keys.h"

namespace velomir::sim {

namespace {

using openssl::BignumPtr;
using openssl::KeyContextPtr;
using openssl::KeyPtr;

template <std::size_t N>
void BignumParam(EVP_PKEY* key, const char* name, std::array<uint8_t, N>& out) {
  BIGNUM* raw = nullptr;
  EVP_PKEY_get_bn_param(key, name, &raw);
  BignumPtr value(raw);
  out.fill(0);
  if (value) BN_bn2binpad(value.get(), out.data(), static_cast<int>(out.size()));
}

// "RUS" member-state CA, key serial 1: nation numeric ‖ nation alpha ‖ key
// serial number ‖ additional info ‖ CA identifier.
constexpr KeyIdentifier kMemberStateCaIdentifier = {0x2B, 'R', 'U', 'S', 0x01, 0xFF, 0xFF, 0x01};

std::array<uint8_t, 7> Authorisation(uint8_t equipmentType) {
  std::array<uint8_t, 7> cha{};
  std::copy(kTachographAid.begin(), kTachographAid.end(), cha.begin());
  cha[6] = equipmentType;
  return cha;
}

}  // namespace

KeyIdentifier TestRootKeyIdentifier() { return {0xFD, 'T', 'S', 'T', 0x00, 0xFF, 0xFF, 0x01}; }

std::vector<uint8_t> TestRootKeyFile() {
  const KeyIdentifier id = TestRootKeyIdentifier();
  const RsaPublicKey key = PublicKeyOfPem(kTestRootKeyPem);
  std::vector<uint8_t> file(id.begin(), id.end());
  file.insert(file.end(), key.n.begin(), key.n.end());
  file.insert(file.end(), key.e.begin(), key.e.end());
  return file;
}

RsaPublicKey PublicKeyOfPem(const char* privateKeyPem) {
  RsaPublicKey key;
  KeyPtr pkey = PrivateKeyOfPem(privateKeyPem);
  if (!pkey) return key;
  BignumParam(pkey.get(), OSSL_PKEY_PARAM_RSA_N, key.n);
  BignumParam(pkey.get(), OSSL_PKEY_PARAM_RSA_E, key.e);
  return key;
}

std::optional<Block128> PrivateOperation(const char* privateKeyPem, const Block128& block) {
  KeyPtr pkey = PrivateKeyOfPem(privateKeyPem);
  if (!pkey) return std::nullopt;
  KeyContextPtr context(EVP_PKEY_CTX_new(pkey.get(), nullptr));
  if (!context || EVP_PKEY_sign_init(context.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) <= 0) {
    return std::nullopt;
  }
  Block128 out{};
  std::size_t length = out.size();
  if (EVP_PKEY_sign(context.get(), out.data(), &length, block.data(), block.size()) <= 0 ||
      length != out.size()) {
    return std::nullopt;
  }
  return out;
}

std::vector<uint8_t> IssueCertificate(const CertificateContent& content, const char* signerKeyPem) {
  const auto c = ContentBytes(content);
  const Sha1Digest hash = Sha1(Bytes(c.data(), c.size()));
  Block128 sr{};
  sr.front() = kIso9796Header;
  std::copy_n(c.begin(), kCertificateRecoveredSize, sr.begin() + 1);
  std::copy(hash.begin(), hash.end(), sr.begin() + 1 + kCertificateRecoveredSize);
  sr.back() = kIso9796Trailer;
  const std::optional<Block128> sign = PrivateOperation(signerKeyPem, sr);
  std::vector<uint8_t> certificate(kCertificateSize, 0);
  if (!sign) return certificate;
  std::copy(sign->begin(), sign->end(), certificate.begin());
  std::copy(c.begin() + kCertificateRecoveredSize, c.end(),
            certificate.begin() + kCertificateSignatureSize);
  std::copy(content.authorityReference.begin(), content.authorityReference.end(),
            certificate.end() - kKeyIdentifierSize);
  return certificate;
}

std::vector<uint8_t> TestMemberStateCertificate() {
  CertificateContent content;
  content.profileIdentifier = 0x01;
  content.authorityReference = TestRootKeyIdentifier();
  content.holderAuthorisation = Authorisation(0x00);
  content.endOfValidity = 0x7B000000;  // 2035
  content.holderReference = kMemberStateCaIdentifier;
  content.key = PublicKeyOfPem(kTestMemberStateCaKeyPem);
  return IssueCertificate(content, kTestRootKeyPem);
}

std::vector<uint8_t> TestCardCertificate(const char* cardKeyPem, const KeyIdentifier& holder,
                                         uint8_t equipmentType, uint32_t endOfValidity) {
  CertificateContent content;
  content.profileIdentifier = 0x01;
  content.authorityReference = kMemberStateCaIdentifier;
  content.holderAuthorisation = Authorisation(equipmentType);
  content.endOfValidity = endOfValidity;
  content.holderReference = holder;
  content.key = PublicKeyOfPem(cardKeyPem);
  return IssueCertificate(content, kTestMemberStateCaKeyPem);
}

std::optional<FileSignature> SignFile(const std::string& cardKeyPem, Bytes data) {
  return PrivateOperation(cardKeyPem.c_str(), SignedBlockOf(data));
}

}  // namespace velomir::sim
