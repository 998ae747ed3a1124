#include "ddd/cv_certificate.h"

#include <algorithm>

#include "ddd/der_tlv.h"
#include "model/encodings.h"
#include "records/card_files.h"

namespace velomir {

namespace {

constexpr uint16_t kCertificateTag = 0x7F21;
constexpr uint16_t kBodyTag = 0x7F4E;
constexpr uint16_t kProfileTag = 0x5F29;
constexpr uint16_t kAuthorityTag = 0x42;
constexpr uint16_t kAuthorisationTag = 0x5F4C;
constexpr uint16_t kPublicKeyTag = 0x7F49;
constexpr uint16_t kDomainParametersTag = 0x06;
constexpr uint16_t kPublicPointTag = 0x86;
constexpr uint16_t kHolderTag = 0x5F20;
constexpr uint16_t kEffectiveDateTag = 0x5F25;
constexpr uint16_t kExpirationDateTag = 0x5F24;
constexpr uint16_t kSignatureTag = 0x5F37;
constexpr uint8_t kUncompressedPoint = 0x04;

template <std::size_t N>
void CopyTo(Bytes from, std::array<uint8_t, N>& to) {
  std::copy_n(from.begin(), N, to.begin());
}

// 7F49 { 06 OID, 86 04 ‖ x ‖ y }: a known curve and an uncompressed point
// of its size.
std::optional<EcPublicKey> PublicKeyOf(Bytes value) {
  TlvReader reader(value);
  const auto oid = reader.Next(kDomainParametersTag);
  const auto point = reader.Next(kPublicPointTag);
  if (!oid || !point || !reader.AtEnd()) return std::nullopt;
  const std::optional<EcCurve> curve = CurveOfOid(oid->value);
  if (!curve) return std::nullopt;
  if (point->value.size() != 1 + 2 * FieldSizeOf(*curve) || point->value[0] != kUncompressedPoint) {
    return std::nullopt;
  }
  return EcPublicKey{*curve, std::vector<uint8_t>(point->value.begin(), point->value.end())};
}

// The fields of the body, in their fixed order.
bool ParseBody(Bytes value, CvCertificate& c) {
  TlvReader reader(value);
  const auto profile = reader.Next(kProfileTag, 1);
  const auto authority = reader.Next(kAuthorityTag, kKeyIdentifierSize);
  const auto authorisation = reader.Next(kAuthorisationTag, c.holderAuthorisation.size());
  const auto key = reader.Next(kPublicKeyTag);
  const auto holder = reader.Next(kHolderTag, kKeyIdentifierSize);
  const auto effective = reader.Next(kEffectiveDateTag, 4);
  const auto expiration = reader.Next(kExpirationDateTag, 4);
  if (!profile || !authority || !authorisation || !key || !holder || !effective || !expiration ||
      !reader.AtEnd()) {
    return false;
  }
  const std::optional<EcPublicKey> publicKey = PublicKeyOf(key->value);
  if (!publicKey) return false;
  c.profileIdentifier = profile->value[0];
  CopyTo(authority->value, c.authorityReference);
  CopyTo(authorisation->value, c.holderAuthorisation);
  c.key = *publicKey;
  CopyTo(holder->value, c.holderReference);
  c.effectiveDate = U32BE(effective->value, 0);
  c.expirationDate = U32BE(expiration->value, 0);
  return true;
}

}  // namespace

bool CvCertificate::OfSmartTachograph() const {
  return std::equal(kTachographG2Aid.begin(), kTachographG2Aid.end(), holderAuthorisation.begin());
}

std::optional<CvCertificate> ParseCvCertificate(Bytes bytes) {
  const std::optional<Tlv> outer = ReadTlv(bytes);
  if (!outer || outer->tag != kCertificateTag) return std::nullopt;
  TlvReader reader(outer->value);
  const auto body = reader.Next(kBodyTag);
  const auto signature = reader.Next(kSignatureTag);
  if (!body || !signature || !reader.AtEnd()) return std::nullopt;
  CvCertificate c;
  if (!ParseBody(body->value, c)) return std::nullopt;
  const Bytes encodedBody = outer->value.first(body->size);
  c.body.assign(encodedBody.begin(), encodedBody.end());
  c.signature.assign(signature->value.begin(), signature->value.end());
  return c;
}

bool CvCertificateSignedBy(const CvCertificate& certificate, const EcPublicKey& signer) {
  return EcdsaSignatureMatches(signer, Bytes(certificate.body.data(), certificate.body.size()),
                               Bytes(certificate.signature.data(), certificate.signature.size()));
}

std::optional<CvCertificate> ParseG2RootCertificate(Bytes bytes) {
  std::optional<CvCertificate> root = ParseCvCertificate(bytes);
  if (!root || root->authorityReference != root->holderReference || !root->OfSmartTachograph() ||
      root->EquipmentType() != kEquipmentEuropeanRoot || !CvCertificateSignedBy(*root, root->key)) {
    return std::nullopt;
  }
  return root;
}

std::optional<CvCertificate> ParseG2LinkCertificate(Bytes bytes) {
  std::optional<CvCertificate> link = ParseCvCertificate(bytes);
  if (!link || link->authorityReference == link->holderReference || !link->OfSmartTachograph() ||
      link->EquipmentType() != kEquipmentEuropeanRoot) {
    return std::nullopt;
  }
  return link;
}

CvCertificate EuropeanG2RootCertificate() {
  static const CvCertificate root = *ParseG2RootCertificate(EuropeanG2RootCertificateFile());
  return root;
}

}  // namespace velomir
