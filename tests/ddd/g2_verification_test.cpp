// Gen2 signatures: ECDSA on every curve of the smart tachograph, the
// card-verifiable certificates, the chain root -> member state -> card and
// one verdict per file of DF Tachograph_G2.
#include <gtest/gtest.h>

#include "ddd/der_tlv.h"
#include "ddd/verification.h"
#include "sim/sample_cards.h"
#include "sim/test_pki_g2.h"
#include "tests/ddd/download_fixture.h"

namespace velomir {
namespace {

using test::SignedG2Ids;
using test::TestG2Root;
using test::WithSignedG2Part;

Bytes Of(const std::vector<uint8_t>& v) { return Bytes(v.data(), v.size()); }

constexpr EcCurve kAllCurves[] = {EcCurve::BrainpoolP256r1, EcCurve::BrainpoolP384r1,
                                  EcCurve::BrainpoolP512r1, EcCurve::NistP256,
                                  EcCurve::NistP384,        EcCurve::NistP521};

TEST(EcdsaSignature, EveryCurveVerifiesItsOwnSignatureOnly) {
  const std::vector<uint8_t> data = {0x05, 0x02, 0x11, 0x22, 0x33};
  for (const EcCurve curve : kAllCurves) {
    SCOPED_TRACE(GroupNameOf(curve));
    const std::string pem = sim::NewEcKeyPem(curve);
    const EcPublicKey key = *sim::EcPublicKeyOfPem(pem);
    const std::vector<uint8_t> signature = *sim::EcdsaSign(pem, Of(data));
    ASSERT_EQ(signature.size(), 2 * FieldSizeOf(curve));
    EXPECT_TRUE(EcdsaSignatureMatches(key, Of(data), Of(signature)));

    std::vector<uint8_t> changed = data;
    changed[2] ^= 0x01;
    EXPECT_FALSE(EcdsaSignatureMatches(key, Of(changed), Of(signature)));
    const Bytes sig = Of(signature);
    EXPECT_FALSE(EcdsaSignatureMatches(key, Of(data), sig.first(sig.size() - 1)));
    // A point moved off the curve is no key.
    EcPublicKey offCurve = key;
    offCurve.point.back() ^= 0x01;
    EXPECT_FALSE(EcdsaSignatureMatches(offCurve, Of(data), Of(signature)));
    // Another key of the curve verifies nothing.
    const EcPublicKey other = *sim::EcPublicKeyOfPem(sim::NewEcKeyPem(curve));
    EXPECT_FALSE(EcdsaSignatureMatches(other, Of(data), Of(signature)));
  }
}

TEST(CvCertificate, ParsesTheFieldsItWasIssuedWith) {
  sim::CvCertificateFields fields;
  fields.authorityReference = {1, 2, 3, 4, 5, 6, 7, 8};
  fields.holderAuthorisation = sim::G2Authorisation(kEquipmentDriverCardSign);
  fields.key = *sim::EcPublicKeyOfPem(sim::NewEcKeyPem(EcCurve::NistP384));
  fields.holderReference = {9, 10, 11, 12, 13, 14, 15, 16};
  fields.effectiveDate = 0x5E0BE100;
  fields.expirationDate = 0x6A000000;
  const std::string signer = sim::NewEcKeyPem(EcCurve::BrainpoolP512r1);
  std::vector<uint8_t> bytes = sim::IssueCvCertificate(fields, signer);
  // The file of a certificate is padded after it.
  bytes.resize(kG2CertificateFileMaxSize, 0x00);

  const std::optional<CvCertificate> c = ParseCvCertificate(Of(bytes));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->authorityReference, fields.authorityReference);
  EXPECT_EQ(c->holderReference, fields.holderReference);
  EXPECT_EQ(c->EquipmentType(), kEquipmentDriverCardSign);
  EXPECT_TRUE(c->OfSmartTachograph());
  EXPECT_EQ(c->key, fields.key);
  EXPECT_EQ(c->effectiveDate, fields.effectiveDate);
  EXPECT_EQ(c->expirationDate, fields.expirationDate);
  EXPECT_EQ(c->signature.size(), 128u);  // by the signer's curve
  EXPECT_TRUE(CvCertificateSignedBy(*c, *sim::EcPublicKeyOfPem(signer)));
  EXPECT_FALSE(CvCertificateSignedBy(*c, fields.key));
}

// Every cut of a certificate, and the faults a file can hold, give no
// certificate instead of a read past its bytes.
TEST(CvCertificate, MalformedBytesAreNoCertificate) {
  const std::vector<uint8_t> good = sim::TestG2MemberStateCertificate();
  ASSERT_TRUE(ParseCvCertificate(Of(good)));
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(ParseCvCertificate(Of(good).first(size))) << size;
  }
  struct Fault {
    const char* what;
    std::size_t at;
    uint8_t value;
  };
  // Offsets in the test certificate: 7F21 81 xx | 7F4E 81 xx | 5F29 01 00 |
  // 42 08 ... | 5F4C 07 ... | 7F49 4E 06 09 <oid at 37> 86 41 04 (at 48) ...
  const Fault faults[] = {
      {"outer tag", 1, 0x22},      {"outer length past the end", 3, 0xFF},
      {"body tag", 5, 0x4F},       {"profile length", 10, 0x02},
      {"authority tag", 12, 0x43}, {"curve unknown", 37, 0x99},
      {"point compressed", 48, 0x02},
  };
  for (const Fault& f : faults) {
    std::vector<uint8_t> bad = good;
    bad[f.at] = f.value;
    EXPECT_FALSE(ParseCvCertificate(Of(bad))) << f.what;
  }
  EXPECT_FALSE(ParseCvCertificate(Of(std::vector<uint8_t>(341, 0xFF))));
  EXPECT_FALSE(ParseCvCertificate(Of(std::vector<uint8_t>(341, 0x00))));
}

TEST(G2Root, OnlyASelfSignedEuropeanRootIsTrusted) {
  EXPECT_TRUE(ParseG2RootCertificate(Of(sim::TestG2RootCertificate())));
  EXPECT_FALSE(ParseG2RootCertificate(Of(sim::TestG2MemberStateCertificate())));
  std::vector<uint8_t> altered = sim::TestG2RootCertificate();
  altered[20] ^= 0x01;  // inside the body: the signature no longer holds
  EXPECT_FALSE(ParseG2RootCertificate(Of(altered)));
}

class G2Verification : public ::testing::Test {
 protected:
  CardDownload download = WithSignedG2Part(
      test::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  CvCertificate root = TestG2Root();

  SignatureReport Verify(const CardDownload& d) {
    return VerifyCardDownload(d, TrustRoots{test::TestRoot(), root});
  }
  void Replace(uint16_t id, std::vector<uint8_t> bytes) {
    G2DownloadedFile file = *download.FindG2(id);
    file.bytes = std::move(bytes);
    download.PutG2(file);
  }
};

TEST_F(G2Verification, TheTestChainVerifiesEveryFile) {
  const SignatureReport report = Verify(download);
  ASSERT_TRUE(report.g2);
  EXPECT_TRUE(report.g2->msca.valid);
  EXPECT_TRUE(report.g2->card.valid);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid), SignedG2Ids(download));
  EXPECT_TRUE(report.AllValid());  // the gen1 part stands as it was
}

TEST_F(G2Verification, WithoutAGen2RootEveryFileIsUnverifiable) {
  const SignatureReport report = VerifyCardDownload(download, test::TestRoot());
  ASSERT_TRUE(report.g2);
  EXPECT_TRUE(report.AllValid());
  EXPECT_FALSE(report.g2->rootGiven);
  EXPECT_FALSE(report.g2->msca.valid);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(download));
  // Nor does another root vouch for the chain.
  sim::CvCertificateFields other;
  other.authorityReference = other.holderReference = sim::TestG2RootReference();
  other.holderAuthorisation = sim::G2Authorisation(kEquipmentEuropeanRoot);
  const std::string otherKey = sim::NewEcKeyPem(EcCurve::BrainpoolP256r1);
  other.key = *sim::EcPublicKeyOfPem(otherKey);
  root = *ParseG2RootCertificate(Of(sim::IssueCvCertificate(other, otherKey)));
  EXPECT_EQ(Verify(download).g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(download));
}

TEST_F(G2Verification, TamperingMarksExactlyThatFile) {
  for (const uint16_t id : SignedG2Ids(download)) {
    for (const bool inSignature : {false, true}) {
      CardDownload changed = download;
      G2DownloadedFile file = *changed.FindG2(id);
      if (inSignature) {
        (*file.signature)[10] ^= 0x40;
      } else {
        file.bytes[file.bytes.size() / 2] ^= 0x01;
      }
      changed.PutG2(file);
      const SignatureReport report = Verify(changed);
      EXPECT_EQ(report.g2->FilesWith(FileVerdict::Invalid), std::vector<uint16_t>{id})
          << std::hex << id << (inSignature ? " signature" : " data");
      EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid).size(), report.g2->files.size() - 1);
      EXPECT_TRUE(report.AllValid());
    }
  }
}

TEST_F(G2Verification, SwappedOrMissingCertificatesBreakTheChain) {
  const std::vector<uint8_t> cardSign = download.FindG2(0xC101)->bytes;
  const std::vector<uint8_t> msca = download.FindG2(0xC108)->bytes;
  KeyIdentifier holder{};
  // A card certificate the member state issued for another key: the chain
  // holds, the signatures do not.
  Replace(0xC101, sim::TestG2CardSignCertificate(sim::kTestG2WorkshopCardSignKeyPem, holder,
                                                 kEquipmentDriverCardSign, 0x7B000000));
  SignatureReport report = Verify(download);
  EXPECT_TRUE(report.g2->card.valid);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Invalid), SignedG2Ids(download));

  struct Case {
    const char* what;
    uint16_t id;
    std::vector<uint8_t> bytes;
    bool mscaValid;
  };
  const Case cases[] = {
      {"member state certificate in the card's place", 0xC101, msca, true},
      {"card certificate in the member state's place", 0xC108, cardSign, false},
      {"root certificate in the member state's place", 0xC108, sim::TestG2RootCertificate(),
       false},
      {"noise for the card certificate", 0xC101, std::vector<uint8_t>(204, 0x5A), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    download = WithSignedG2Part(test::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
    Replace(c.id, c.bytes);
    report = Verify(download);
    EXPECT_EQ(report.g2->msca.valid, c.mscaValid);
    EXPECT_FALSE(report.g2->card.valid);
    EXPECT_EQ(report.g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(download));
  }
  CardDownload noCard = download;
  std::erase_if(noCard.g2Files, [](const G2DownloadedFile& f) { return f.fileId == 0xC101; });
  report = Verify(noCard);
  EXPECT_FALSE(report.g2->card.present);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(noCard));
}

// A member state certificate under a newer root holds through the link
// certificate that the trusted root signed for it, and only so.
TEST_F(G2Verification, ALinkCertificateLeadsToANewerRoot) {
  const std::string newRootKey = sim::NewEcKeyPem(EcCurve::BrainpoolP256r1);
  const KeyIdentifier newRoot = {0xFD, 'T', 'S', 'T', 0x02, 0xFF, 0xFF, 0x02};
  sim::CvCertificateFields link;
  link.authorityReference = sim::TestG2RootReference();
  link.holderAuthorisation = sim::G2Authorisation(kEquipmentEuropeanRoot);
  link.key = *sim::EcPublicKeyOfPem(newRootKey);
  link.holderReference = newRoot;
  sim::CvCertificateFields msca = link;
  msca.authorityReference = newRoot;
  msca.holderAuthorisation = sim::G2Authorisation(kEquipmentMemberStateCa);
  msca.key = *sim::EcPublicKeyOfPem(sim::kTestG2MemberStateCaKeyPem);
  msca.holderReference = ParseCvCertificate(Of(download.FindG2(0xC108)->bytes))->holderReference;
  Replace(0xC108, sim::IssueCvCertificate(msca, newRootKey));
  EXPECT_FALSE(Verify(download).g2->msca.valid);

  download.PutG2(G2DownloadedFile{0xC109, sim::IssueCvCertificate(link, sim::kTestG2RootKeyPem), {}});
  SignatureReport report = Verify(download);
  EXPECT_TRUE(report.g2->link.valid);
  EXPECT_TRUE(report.g2->msca.valid);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid), SignedG2Ids(download));

  // A link the trusted root did not sign leads nowhere.
  Replace(0xC109, sim::IssueCvCertificate(link, newRootKey));
  report = Verify(download);
  EXPECT_FALSE(report.g2->link.valid);
  EXPECT_FALSE(report.g2->msca.valid);
}

TEST(DerTlv, LengthsOfOneToThreeBytesAndNothingPastTheEnd) {
  const std::vector<uint8_t> shortForm = {0x42, 0x02, 0xAA, 0xBB, 0xCC};
  EXPECT_EQ(ReadTlv(Of(shortForm))->value.size(), 2u);
  EXPECT_EQ(ReadTlv(Of(shortForm))->size, 4u);
  std::vector<uint8_t> longForm = {0x5F, 0x37, 0x82, 0x01, 0x00};
  longForm.resize(5 + 256);
  EXPECT_EQ(ReadTlv(Of(longForm))->value.size(), 256u);
  EXPECT_EQ(ReadTlv(Of(longForm))->tag, 0x5F37);
  const std::vector<std::vector<uint8_t>> bad = {
      {},                          {0x42},
      {0x42, 0x03, 0xAA},          {0x5F},
      {0x5F, 0x81, 0x01, 0x01, 0}, {0x42, 0x83, 0x00, 0x00, 0x01, 0x00},
      {0x42, 0x82, 0x01},          {0x42, 0x80},
  };
  for (const auto& b : bad) EXPECT_FALSE(ReadTlv(Of(b))) << b.size();
}

}  // namespace
}  // namespace velomir
