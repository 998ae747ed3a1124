// Gen1 certificates (194 bytes): Sign (128) ‖ Cn' (58) ‖ CAR (8). With the
// signer's key, Sign^e mod n is 6A ‖ Cr' (106) ‖ H (20) ‖ BC (ISO/IEC 9796-2
// with SHA-1), and the content C = Cr' ‖ Cn' (164 bytes) holds when
// SHA-1(C) = H.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ddd/public_keys.h"
#include "records/card_files.h"

namespace velomir {

constexpr std::size_t kCertificateSize = kG1CertificateSize;
constexpr std::size_t kCertificateSignatureSize = 128;
constexpr std::size_t kCertificateRemainderSize = 58;   // Cn'
constexpr std::size_t kCertificateRecoveredSize = 106;  // Cr'
constexpr std::size_t kCertificateContentSize = 164;    // C
constexpr uint8_t kIso9796Header = 0x6A;
constexpr uint8_t kIso9796Trailer = 0xBC;

// C, the certificate content.
struct CertificateContent {
  uint8_t profileIdentifier = 0;                 // CPI
  KeyIdentifier authorityReference{};            // CAR: the signer's key identifier
  std::array<uint8_t, 7> holderAuthorisation{};  // CHA
  uint32_t endOfValidity = 0;                    // EOV, a TimeReal
  KeyIdentifier holderReference{};               // CHR: this key's identifier
  RsaPublicKey key;
};

// The 164 content bytes of C, field by field.
std::array<uint8_t, kCertificateContentSize> ContentBytes(const CertificateContent& content);
CertificateContent ParseContent(Bytes content164);

// The content of a certificate that the signer's key recovers and whose
// hash matches; nothing otherwise (also for a certificate of the wrong
// size, or whose outer CAR differs from the one inside).
std::optional<CertificateContent> RecoverCertificate(Bytes certificate, const RsaPublicKey& signer);

}  // namespace velomir
