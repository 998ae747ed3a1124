#include "ddd/certificate.h"

#include <algorithm>

#include "ddd/rsa_public.h"
#include "model/encodings.h"

namespace velomir {

namespace {

// Offsets inside C.
constexpr std::size_t kCpi = 0;
constexpr std::size_t kCar = 1;
constexpr std::size_t kCha = 9;
constexpr std::size_t kEov = 16;
constexpr std::size_t kChr = 20;
constexpr std::size_t kModulus = 28;
constexpr std::size_t kExponent = 156;

template <std::size_t N>
void CopyOut(Bytes from, std::size_t offset, std::array<uint8_t, N>& to) {
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(offset), N, to.begin());
}

template <std::size_t N, std::size_t M>
void CopyIn(const std::array<uint8_t, N>& from, std::array<uint8_t, M>& to, std::size_t offset) {
  std::copy(from.begin(), from.end(), to.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

std::array<uint8_t, kCertificateContentSize> ContentBytes(const CertificateContent& c) {
  std::array<uint8_t, kCertificateContentSize> bytes{};
  bytes[kCpi] = c.profileIdentifier;
  CopyIn(c.authorityReference, bytes, kCar);
  CopyIn(c.holderAuthorisation, bytes, kCha);
  for (int i = 0; i < 4; ++i) {
    bytes[kEov + static_cast<std::size_t>(i)] =
        static_cast<uint8_t>(c.endOfValidity >> (24 - 8 * i));
  }
  CopyIn(c.holderReference, bytes, kChr);
  CopyIn(c.key.n, bytes, kModulus);
  CopyIn(c.key.e, bytes, kExponent);
  return bytes;
}

CertificateContent ParseContent(Bytes content) {
  CertificateContent c;
  c.profileIdentifier = U8(content, kCpi);
  CopyOut(content, kCar, c.authorityReference);
  CopyOut(content, kCha, c.holderAuthorisation);
  c.endOfValidity = U32BE(content, kEov);
  CopyOut(content, kChr, c.holderReference);
  CopyOut(content, kModulus, c.key.n);
  CopyOut(content, kExponent, c.key.e);
  return c;
}

std::optional<CertificateContent> RecoverCertificate(Bytes certificate,
                                                     const RsaPublicKey& signer) {
  if (certificate.size() != kCertificateSize) return std::nullopt;
  const std::optional<Block128> recovered =
      RsaPublicOperation(signer, certificate.first(kCertificateSignatureSize));
  if (!recovered) return std::nullopt;
  const Block128& sr = *recovered;
  if (sr.front() != kIso9796Header || sr.back() != kIso9796Trailer) return std::nullopt;

  std::array<uint8_t, kCertificateContentSize> content{};
  std::copy_n(sr.begin() + 1, kCertificateRecoveredSize, content.begin());
  std::copy_n(certificate.begin() + kCertificateSignatureSize, kCertificateRemainderSize,
              content.begin() + kCertificateRecoveredSize);
  const Sha1Digest hash = Sha1(Bytes(content.data(), content.size()));
  if (!std::equal(hash.begin(), hash.end(), sr.begin() + 1 + kCertificateRecoveredSize)) {
    return std::nullopt;
  }
  CertificateContent parsed = ParseContent(Bytes(content.data(), content.size()));
  const Bytes outerCar = certificate.last(kKeyIdentifierSize);
  if (!std::equal(outerCar.begin(), outerCar.end(), parsed.authorityReference.begin())) {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace velomir
