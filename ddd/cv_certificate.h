// Gen2 certificates: card-verifiable certificates in DER-TLV.
//   7F21 certificate { 7F4E body { 5F29 CPI (1), 42 CAR (8), 5F4C CHA (7),
//   7F49 public key { 06 curve OID, 86 uncompressed point }, 5F20 CHR (8),
//   5F25 effective date (4), 5F24 expiration date (4) }, 5F37 signature }
// The signature (ECDSA, r ‖ s) covers the encoded body, its tag and length
// included. A card's certificate file may hold padding after the
// certificate.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ddd/ec_signature.h"
#include "ddd/public_keys.h"

namespace velomir {

// CHA: the six first bytes of the tachograph application identifier and
// the equipment type.
using HolderAuthorisation = std::array<uint8_t, 7>;

// Equipment types of the certificates of a card's signing chain.
constexpr uint8_t kEquipmentDriverCard = 1;
constexpr uint8_t kEquipmentWorkshopCard = 2;
constexpr uint8_t kEquipmentEuropeanRoot = 13;
constexpr uint8_t kEquipmentMemberStateCa = 14;
constexpr uint8_t kEquipmentDriverCardSign = 17;
constexpr uint8_t kEquipmentWorkshopCardSign = 18;

struct CvCertificate {
  uint8_t profileIdentifier = 0;              // CPI
  KeyIdentifier authorityReference{};         // CAR: the signer's CHR
  HolderAuthorisation holderAuthorisation{};  // CHA
  EcPublicKey key;
  KeyIdentifier holderReference{};  // CHR: this key's identifier
  uint32_t effectiveDate = 0;       // TimeReal
  uint32_t expirationDate = 0;      // TimeReal
  std::vector<uint8_t> body;        // the signed bytes: 7F4E, length, content
  std::vector<uint8_t> signature;   // r ‖ s as the certificate holds it

  uint8_t EquipmentType() const { return holderAuthorisation[6]; }
  // The CHA names the smart tachograph application (FF 53 4D 52 44 54).
  bool OfSmartTachograph() const;
};

// The certificate at the start of the bytes; nothing when they do not
// begin with a well-formed one of a known curve. Never reads past the bytes.
std::optional<CvCertificate> ParseCvCertificate(Bytes bytes);

// The certificate's signature holds under the signer's key.
bool CvCertificateSignedBy(const CvCertificate& certificate, const EcPublicKey& signer);

// A gen2 European root certificate: self-signed (CAR = CHR), of the
// European root, and its signature holds under its own key.
std::optional<CvCertificate> ParseG2RootCertificate(Bytes bytes);

// A link certificate (Annex 1C, Appendix 11, CSM_58 and CSM_140): the
// certificate of a new European root key, of the European root, whose CHR
// is the new root's and whose CAR is the previous root's, signed with the
// previous root's key. Its form only: its signature can be checked with the
// previous root alone, so it is trusted only when verified under one.
std::optional<CvCertificate> ParseG2LinkCertificate(Bytes bytes);

// The gen2 European root certificate built into the program, ERCA Gen2 (1)
// (CHR FD 45 43 20 01 FF FF 01), as the Commission publishes it.
Bytes EuropeanG2RootCertificateFile();
CvCertificate EuropeanG2RootCertificate();

}  // namespace velomir
