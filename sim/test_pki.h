// The virtual card's TEST certificate chain: test root -> test member-state
// CA -> card, made with the test keys of test_keys.cpp. Verifies only with
// TestRootKeyFile() as the trust root, never with the European root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ddd/certificate.h"
#include "ddd/file_signature.h"

namespace velomir::sim {

extern const char kTestRootKeyPem[];
extern const char kTestMemberStateCaKeyPem[];
extern const char kTestDriverCardKeyPem[];
extern const char kTestWorkshopCardKeyPem[];

// The key identifier of the test root: FD "TST" 00 FF FF 01.
KeyIdentifier TestRootKeyIdentifier();
// The test root public key in the layout of EC_PK.bin (144 bytes).
std::vector<uint8_t> TestRootKeyFile();

// The public half of a PEM private key (an RSA-1024 key).
RsaPublicKey PublicKeyOfPem(const char* privateKeyPem);

// The RSA private operation without padding: block^d mod n. Nothing when
// the key cannot be used.
std::optional<Block128> PrivateOperation(const char* privateKeyPem, const Block128& block);

// A 194-byte gen1 certificate of the content, signed with the key.
std::vector<uint8_t> IssueCertificate(const CertificateContent& content, const char* signerKeyPem);

// EF_CA_Certificate of the test chain: the test member-state CA ("RUS")
// signed by the test root.
std::vector<uint8_t> TestMemberStateCertificate();
// EF_Card_Certificate of a card key under the test member-state CA; the
// holder reference is the card's extended serial number (EF_ICC bytes 1-8).
std::vector<uint8_t> TestCardCertificate(const char* cardKeyPem, const KeyIdentifier& holder,
                                         uint8_t equipmentType, uint32_t endOfValidity);

// The card's signature of the file bytes (what PSO: COMPUTE DIGITAL
// SIGNATURE answers after PERFORM HASH OF FILE).
std::optional<FileSignature> SignFile(const std::string& cardKeyPem, Bytes data);

}  // namespace velomir::sim
