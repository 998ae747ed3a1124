// Certificate recovery on the test chain made by the test tool, with the
// trust root in the layout of the European root key file.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "ddd/certificate.h"
#include "ddd/public_keys.h"
#include "sim/test_pki.h"
#include "tests/ddd/download_fixture.h"

namespace velomir {
namespace {

Bytes Of(const std::vector<uint8_t>& v) { return Bytes(v.data(), v.size()); }

// The built-in file must have the fixed size and the stated SHA-256, so a change to any byte fails
// this test. The key identifier and the exponent's last byte are checked as well.
TEST(EuropeanRootKey, IsThePublishedKeyBuiltIn) {
  const Bytes file = EuropeanRootKeyFile();
  ASSERT_EQ(file.size(), kEuropeanKeyFileSize);
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_Digest(file.data(), file.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  // Each digest byte becomes two lowercase hex digits, high nibble first.
  for (unsigned char b : digest)
    hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
  EXPECT_EQ(hex, "4cc1ed00c6be8f83c0d8f014282165d037427f829734402215fb59a31a622229");
  EXPECT_EQ(EuropeanRootKey().keyIdentifier,
            (KeyIdentifier{0xFD, 0x45, 0x43, 0x20, 0x00, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(EuropeanRootKey().key.e.back(), 0x01);  // 65537
}

// The test root file parses, but cut to 143 bytes or with one byte appended it must not.
TEST(EuropeanRootKey, FileOfAnyOtherSizeIsNoKey) {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  EXPECT_TRUE(ParseEuropeanPublicKey(Of(file)));
  EXPECT_FALSE(ParseEuropeanPublicKey(Of(file).first(143)));
  std::vector<uint8_t> longer = file;
  longer.push_back(0);
  EXPECT_FALSE(ParseEuropeanPublicKey(Of(longer)));
}

// Two links: the member-state certificate is recovered with the test root, then a card certificate
// with the key taken from that first link. Each link's authority reference must equal its signer's
// holder reference.
TEST(CertificateRecovery, TestChainRecoversLinkByLink) {
  const EuropeanPublicKey root = test::TestRoot();
  const std::vector<uint8_t> msca = sim::TestMemberStateCertificate();
  const auto mscaContent = RecoverCertificate(Of(msca), root.key);
  ASSERT_TRUE(mscaContent);
  EXPECT_EQ(mscaContent->authorityReference, root.keyIdentifier);
  EXPECT_EQ(mscaContent->holderReference,
            (KeyIdentifier{0x2B, 'R', 'U', 'S', 0x01, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(mscaContent->key, sim::PublicKeyOfPem(sim::kTestMemberStateCaKeyPem));

  const KeyIdentifier serial = {0, 0x2E, 0x9A, 0x2F, 0x03, 0x21, 0x01, 0x4B};
  // The 1 comes back as byte 6 of holderAuthorisation, and 0x6A000000 comes back as endOfValidity.
  const std::vector<uint8_t> card =
      sim::TestCardCertificate(sim::kTestDriverCardKeyPem, serial, 1, 0x6A000000);
  const auto cardContent = RecoverCertificate(Of(card), mscaContent->key);
  ASSERT_TRUE(cardContent);
  EXPECT_EQ(cardContent->authorityReference, mscaContent->holderReference);
  EXPECT_EQ(cardContent->holderReference, serial);
  EXPECT_EQ(cardContent->endOfValidity, 0x6A000000u);
  EXPECT_EQ(cardContent->holderAuthorisation[6], 1);
  EXPECT_EQ(cardContent->key, sim::PublicKeyOfPem(sim::kTestDriverCardKeyPem));

  // Each link only with its own signer.
  EXPECT_FALSE(RecoverCertificate(Of(msca), EuropeanRootKey().key));
  EXPECT_FALSE(RecoverCertificate(Of(card), root.key));
}

TEST(CertificateRecovery, AnyChangedByteIsRefused) {
  const RsaPublicKey root = test::TestRoot().key;
  const std::vector<uint8_t> msca = sim::TestMemberStateCertificate();
  // In the signature, in the clear remainder Cn', in the outer CAR.
  for (const std::size_t at : {0u, 77u, 127u, 128u, 150u, 185u, 186u, 193u}) {
    // Each run flips the low bit of one byte in a fresh copy, so exactly one byte differs from the
    // good certificate.
    std::vector<uint8_t> changed = msca;
    changed[at] ^= 0x01;
    EXPECT_FALSE(RecoverCertificate(Of(changed), root)) << "byte " << at;
  }
  // The certificate cut to its first 193 bytes is refused too.
  EXPECT_FALSE(RecoverCertificate(Of(msca).first(193), root));
}

// Recovering, serialising with ContentBytes, parsing back and serialising again must give
// identical bytes, which shows ParseContent and ContentBytes agree on every field.
TEST(CertificateRecovery, ContentBytesRoundTrip) {
  const auto content =
      RecoverCertificate(Of(sim::TestMemberStateCertificate()), test::TestRoot().key);
  ASSERT_TRUE(content);
  const auto bytes = ContentBytes(*content);
  const CertificateContent again = ParseContent(Bytes(bytes.data(), bytes.size()));
  EXPECT_EQ(ContentBytes(again), bytes);
  EXPECT_EQ(bytes[0], 0x01);
}

}  // namespace
}  // namespace velomir
