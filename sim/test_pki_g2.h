// The virtual card's TEST gen2 certificate chain: test gen2 root -> test
// member-state CA -> the card's signing certificate, card-verifiable
// certificates made with the test keys of test_keys_g2.cpp, and the card's
// ECDSA signatures of its DF Tachograph_G2 files. Verifies only with
// TestG2RootCertificate() as the trusted gen2 root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ddd/cv_certificate.h"

namespace velomir::sim {

extern const char kTestG2RootKeyPem[];
extern const char kTestG2MemberStateCaKeyPem[];
extern const char kTestG2DriverCardSignKeyPem[];
extern const char kTestG2WorkshopCardSignKeyPem[];

// The fields a certificate is issued with; its body is encoded from them.
struct CvCertificateFields {
  uint8_t profileIdentifier = 0x00;
  KeyIdentifier authorityReference{};
  HolderAuthorisation holderAuthorisation{};
  EcPublicKey key;
  KeyIdentifier holderReference{};
  uint32_t effectiveDate = 0;
  uint32_t expirationDate = 0;
};

// CHA of the smart tachograph application with the equipment type.
HolderAuthorisation G2Authorisation(uint8_t equipmentType);

// A fresh private key on the curve, PEM (for tests of every curve).
std::string NewEcKeyPem(EcCurve curve);
// The public half of a PEM private EC key of a known curve.
std::optional<EcPublicKey> EcPublicKeyOfPem(const std::string& privateKeyPem);
// ECDSA of the data with the key, its hash by the key's size, r ‖ s each
// as long as the curve's field. Nothing when the key cannot be used.
std::optional<std::vector<uint8_t>> EcdsaSign(const std::string& privateKeyPem, Bytes data);

// The encoded certificate, signed with the signer's key (an empty
// signature when that key cannot sign).
std::vector<uint8_t> IssueCvCertificate(const CvCertificateFields& fields,
                                        const std::string& signerKeyPem);
// The encoded certificate with a signature made once and kept (ECDSA is
// randomised: a certificate that must be the same every time keeps it).
std::vector<uint8_t> EncodeCvCertificate(const CvCertificateFields& fields, Bytes signature);

// CHR of the test gen2 root: FD "TST" 02 FF FF 01.
KeyIdentifier TestG2RootReference();
// The self-signed test gen2 root certificate (for --trust-root).
std::vector<uint8_t> TestG2RootCertificate();
// EF_CA_Certificate of DF Tachograph_G2: the test member-state CA ("RUS")
// signed by the test gen2 root; and the fields it is issued with.
std::vector<uint8_t> TestG2MemberStateCertificate();
CvCertificateFields TestG2MemberStateFields();
// The fields of a card's certificate (signing or authentication, by the
// equipment type) of a card key under the test member-state CA; the holder
// reference is the card's extended serial number.
CvCertificateFields TestG2CardFields(const std::string& cardKeyPem, const KeyIdentifier& holder,
                                     uint8_t equipmentType, uint32_t expirationDate);
// EF_CardSignCertificate of those fields, signed by the test member-state CA.
std::vector<uint8_t> TestG2CardSignCertificate(const std::string& cardKeyPem,
                                               const KeyIdentifier& holder, uint8_t equipmentType,
                                               uint32_t expirationDate);

// A later test root reached from the test gen2 root through a link
// certificate: test root -> link -> new test root -> the test member state
// re-issued under the new root -> the card's signing certificate
// (TestG2CardSignCertificate, unchanged: the member state keeps its key and
// CHR). The new root's key is made afresh. The forged link has the same
// fields but is signed by the new root's own key, not the test root's.
struct TestG2LinkChain {
  std::vector<uint8_t> newRoot;  // self-signed, CHR FD "TST" 02 FF FF 02
  std::vector<uint8_t> link;     // CAR the test root, CHR and key the new root's
  std::vector<uint8_t> forgedLink;
  std::vector<uint8_t> memberState;  // EF_CA_Certificate under the new root
};
TestG2LinkChain MakeTestG2LinkChain();

}  // namespace velomir::sim
