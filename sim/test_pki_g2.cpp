#include "sim/test_pki_g2.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <memory>

#include "ddd/openssl_handles.h"
#include "records/card_files.h"
#include "sim/private_keys.h"

namespace velomir::sim {

namespace {

using openssl::BioPtr;
using openssl::DigestContextPtr;
using openssl::KeyPtr;
using openssl::SignaturePtr;

constexpr EcCurve kCurves[] = {EcCurve::BrainpoolP256r1, EcCurve::BrainpoolP384r1,
                               EcCurve::BrainpoolP512r1, EcCurve::NistP256,
                               EcCurve::NistP384,        EcCurve::NistP521};

// "RUS" member-state CA of the gen2 chain, key serial 1.
constexpr KeyIdentifier kMemberStateReference = {0x2B, 'R', 'U', 'S', 0x02, 0xFF, 0xFF, 0x01};
constexpr uint32_t kRootEffective = 0x5E0BE100;          // 2020-01-01
constexpr uint32_t kRootExpiration = 0x9A5A0B00;         // 2052
constexpr uint32_t kMemberStateExpiration = 0x7B000000;  // 2035

std::optional<EcCurve> CurveOfKey(EVP_PKEY* key) {
  char group[64] = {};
  std::size_t length = 0;
  if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                     &length) != 1) {
    return std::nullopt;
  }
  for (const EcCurve curve : kCurves) {
    if (std::string(group) == GroupNameOf(curve)) return curve;
  }
  return std::nullopt;
}

const EVP_MD* DigestOf(EcCurve curve) {
  const std::size_t size = FieldSizeOf(curve);
  if (size <= 32) return EVP_sha256();
  if (size <= 48) return EVP_sha384();
  return EVP_sha512();
}

void AppendLength(std::vector<uint8_t>& out, std::size_t length) {
  if (length < 0x80) {
    out.push_back(static_cast<uint8_t>(length));
  } else if (length < 0x100) {
    out.push_back(0x81);
    out.push_back(static_cast<uint8_t>(length));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length & 0xFF));
  }
}

std::vector<uint8_t> Tlv(uint16_t tag, Bytes value) {
  std::vector<uint8_t> out;
  if (tag > 0xFF) out.push_back(static_cast<uint8_t>(tag >> 8));
  out.push_back(static_cast<uint8_t>(tag & 0xFF));
  AppendLength(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

std::vector<uint8_t> Tlv(uint16_t tag, const std::vector<uint8_t>& value) {
  return Tlv(tag, Bytes(value.data(), value.size()));
}

template <std::size_t N>
std::vector<uint8_t> Tlv(uint16_t tag, const std::array<uint8_t, N>& value) {
  return Tlv(tag, Bytes(value.data(), value.size()));
}

std::vector<uint8_t> Date(uint32_t time) {
  return {static_cast<uint8_t>(time >> 24), static_cast<uint8_t>(time >> 16),
          static_cast<uint8_t>(time >> 8), static_cast<uint8_t>(time)};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::vector<uint8_t> BodyOf(const CvCertificateFields& f) {
  const std::vector<uint8_t> key = Concat({Tlv(0x06, OidOf(f.key.curve)), Tlv(0x86, f.key.point)});
  return Tlv(0x7F4E,
             Concat({Tlv(0x5F29, std::vector<uint8_t>{f.profileIdentifier}),
                     Tlv(0x42, f.authorityReference), Tlv(0x5F4C, f.holderAuthorisation),
                     Tlv(0x7F49, key), Tlv(0x5F20, f.holderReference),
                     Tlv(0x5F25, Date(f.effectiveDate)), Tlv(0x5F24, Date(f.expirationDate))}));
}

CvCertificateFields ChainFields(const KeyIdentifier& authority, uint8_t equipmentType,
                                const std::string& keyPem, const KeyIdentifier& holder,
                                uint32_t expiration) {
  CvCertificateFields f;
  f.authorityReference = authority;
  f.holderAuthorisation = G2Authorisation(equipmentType);
  f.key = EcPublicKeyOfPem(keyPem).value_or(EcPublicKey{});
  f.holderReference = holder;
  f.effectiveDate = kRootEffective;
  f.expirationDate = expiration;
  return f;
}

}  // namespace

HolderAuthorisation G2Authorisation(uint8_t equipmentType) {
  HolderAuthorisation cha{};
  std::copy(kTachographG2Aid.begin(), kTachographG2Aid.end(), cha.begin());
  cha[6] = equipmentType;
  return cha;
}

std::string NewEcKeyPem(EcCurve curve) {
  KeyPtr key(EVP_EC_gen(GroupNameOf(curve)));
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!key || !bio ||
      PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return {};
  }
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(length));
}

std::optional<EcPublicKey> EcPublicKeyOfPem(const std::string& privateKeyPem) {
  KeyPtr key = PrivateKeyOfPem(privateKeyPem);
  if (!key) return std::nullopt;
  const std::optional<EcCurve> curve = CurveOfKey(key.get());
  if (!curve) return std::nullopt;
  EcPublicKey out{*curve, std::vector<uint8_t>(1 + 2 * FieldSizeOf(*curve))};
  std::size_t length = 0;
  if (EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY, out.point.data(),
                                      out.point.size(), &length) != 1 ||
      length != out.point.size()) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<uint8_t>> EcdsaSign(const std::string& privateKeyPem, Bytes data) {
  KeyPtr key = PrivateKeyOfPem(privateKeyPem);
  if (!key) return std::nullopt;
  const std::optional<EcCurve> curve = CurveOfKey(key.get());
  DigestContextPtr context(EVP_MD_CTX_new());
  if (!curve || !context ||
      EVP_DigestSignInit(context.get(), nullptr, DigestOf(*curve), nullptr, key.get()) != 1) {
    return std::nullopt;
  }
  std::size_t length = 0;
  if (EVP_DigestSign(context.get(), nullptr, &length, data.data(), data.size()) != 1) {
    return std::nullopt;
  }
  std::vector<uint8_t> der(length);
  if (EVP_DigestSign(context.get(), der.data(), &length, data.data(), data.size()) != 1) {
    return std::nullopt;
  }
  const unsigned char* in = der.data();
  SignaturePtr signature(d2i_ECDSA_SIG(nullptr, &in, static_cast<long>(length)));
  if (!signature) return std::nullopt;
  const std::size_t half = FieldSizeOf(*curve);
  std::vector<uint8_t> plain(2 * half);
  BN_bn2binpad(ECDSA_SIG_get0_r(signature.get()), plain.data(), static_cast<int>(half));
  BN_bn2binpad(ECDSA_SIG_get0_s(signature.get()), plain.data() + half, static_cast<int>(half));
  return plain;
}

std::vector<uint8_t> IssueCvCertificate(const CvCertificateFields& fields,
                                        const std::string& signerKeyPem) {
  const std::vector<uint8_t> body = BodyOf(fields);
  const std::vector<uint8_t> signature =
      EcdsaSign(signerKeyPem, Bytes(body.data(), body.size())).value_or(std::vector<uint8_t>{});
  return Tlv(0x7F21, Concat({body, Tlv(0x5F37, signature)}));
}

std::vector<uint8_t> EncodeCvCertificate(const CvCertificateFields& fields, Bytes signature) {
  return Tlv(0x7F21, Concat({BodyOf(fields), Tlv(0x5F37, signature)}));
}

KeyIdentifier TestG2RootReference() { return {0xFD, 'T', 'S', 'T', 0x02, 0xFF, 0xFF, 0x01}; }

std::vector<uint8_t> TestG2RootCertificate() {
  return IssueCvCertificate(ChainFields(TestG2RootReference(), kEquipmentEuropeanRoot,
                                        kTestG2RootKeyPem, TestG2RootReference(), kRootExpiration),
                            kTestG2RootKeyPem);
}

CvCertificateFields TestG2MemberStateFields() {
  return ChainFields(TestG2RootReference(), kEquipmentMemberStateCa, kTestG2MemberStateCaKeyPem,
                     kMemberStateReference, kMemberStateExpiration);
}

std::vector<uint8_t> TestG2MemberStateCertificate() {
  return IssueCvCertificate(TestG2MemberStateFields(), kTestG2RootKeyPem);
}

CvCertificateFields TestG2CardFields(const std::string& cardKeyPem, const KeyIdentifier& holder,
                                     uint8_t equipmentType, uint32_t expirationDate) {
  return ChainFields(kMemberStateReference, equipmentType, cardKeyPem, holder, expirationDate);
}

std::vector<uint8_t> TestG2CardSignCertificate(const std::string& cardKeyPem,
                                               const KeyIdentifier& holder, uint8_t equipmentType,
                                               uint32_t expirationDate) {
  return IssueCvCertificate(TestG2CardFields(cardKeyPem, holder, equipmentType, expirationDate),
                            kTestG2MemberStateCaKeyPem);
}

TestG2LinkChain MakeTestG2LinkChain() {
  const KeyIdentifier newRoot = {0xFD, 'T', 'S', 'T', 0x02, 0xFF, 0xFF, 0x02};
  const std::string newRootKey = NewEcKeyPem(EcCurve::BrainpoolP256r1);
  TestG2LinkChain chain;
  chain.newRoot = IssueCvCertificate(
      ChainFields(newRoot, kEquipmentEuropeanRoot, newRootKey, newRoot, kRootExpiration),
      newRootKey);
  // The link is valid as the member state (2020 to 2035).
  const CvCertificateFields link = ChainFields(TestG2RootReference(), kEquipmentEuropeanRoot,
                                               newRootKey, newRoot, kMemberStateExpiration);
  chain.link = IssueCvCertificate(link, kTestG2RootKeyPem);
  chain.forgedLink = IssueCvCertificate(link, newRootKey);
  chain.memberState =
      IssueCvCertificate(ChainFields(newRoot, kEquipmentMemberStateCa, kTestG2MemberStateCaKeyPem,
                                     kMemberStateReference, kMemberStateExpiration),
                         newRootKey);
  return chain;
}

}  // namespace velomir::sim
