// Gen2 signatures: ECDSA on every curve of the smart tachograph, the
// card-verifiable certificates, the chain root -> member state -> card and
// one verdict per file of DF Tachograph_G2.
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <fstream>
#include <functional>
#include <iterator>

#include "ddd/der_tlv.h"
#include "ddd/openssl_handles.h"
#include "ddd/verification.h"
#include "model/encodings.h"
#include "sim/sample_cards.h"
#include "sim/test_pki_g2.h"
#include "tests/ddd/download_fixture.h"

namespace velomir {
namespace {

using test::SignedG2Ids;
using test::TestG2Root;
using test::WithSignedG2Part;

// Views a byte vector as the Bytes that the verification calls take.
Bytes Of(const std::vector<uint8_t>& v) { return Bytes(v.data(), v.size()); }

// The six curves the ECDSA test loops over: three Brainpool and three NIST sizes.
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
    // A signature here is twice the curve's field size, for example 64 bytes on the 256-bit
    // curves.
    ASSERT_EQ(signature.size(), 2 * FieldSizeOf(curve));
    EXPECT_TRUE(EcdsaSignatureMatches(key, Of(data), Of(signature)));

    std::vector<uint8_t> changed = data;
    // Flips the low bit of one data byte, so the unchanged signature must no longer match.
    changed[2] ^= 0x01;
    EXPECT_FALSE(EcdsaSignatureMatches(key, Of(changed), Of(signature)));
    const Bytes sig = Of(signature);
    // A signature one byte short must be refused.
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
  // The issuer's curve, BrainpoolP512r1, differs from the key's NistP384. The signature length
  // follows the issuer: 2 × 64 = 128 bytes, checked below.
  const std::string signer = sim::NewEcKeyPem(EcCurve::BrainpoolP512r1);
  std::vector<uint8_t> bytes = sim::IssueCvCertificate(fields, signer);
  // The file of a certificate is padded after it.
  bytes.resize(kG2CertificateFileMaxSize, 0x00);

  // Parsing must stop at the end of the certificate and pass over the zero padding after it.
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
  // The certificate's own key did not sign it, so it must not verify under that key.
  EXPECT_FALSE(CvCertificateSignedBy(*c, fields.key));
}

// Every cut of a certificate, and the faults a file can hold, give no
// certificate instead of a read past its bytes.
TEST(CvCertificate, MalformedBytesAreNoCertificate) {
  // A valid certificate comes first, so each failure below comes only from the change made to it.
  const std::vector<uint8_t> good = sim::TestG2MemberStateCertificate();
  ASSERT_TRUE(ParseCvCertificate(Of(good)));
  // Every proper prefix, down to zero bytes, must be refused.
  for (std::size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(ParseCvCertificate(Of(good).first(size))) << size;
  }
  // One single-byte change: what it breaks, the offset, and the byte written there.
  struct Fault {
    const char* what;
    std::size_t at;
    uint8_t value;
  };
  // Offsets in the test certificate: 7F21 81 xx | 7F4E 81 xx | 5F29 01 00 |
  // 42 08 ... | 5F4C 07 ... | 7F49 4E 06 09 <oid at 37> 86 41 04 (at 48) ...
  const Fault faults[] = {
      {"outer tag", 1, 0x22},         {"outer length past the end", 3, 0xFF},
      {"body tag", 5, 0x4F},          {"profile length", 10, 0x02},
      {"authority tag", 12, 0x43},    {"curve unknown", 37, 0x99},
      {"point compressed", 48, 0x02},
  };
  // Each fault alters one byte of a fresh copy, so the faults never combine.
  for (const Fault& f : faults) {
    std::vector<uint8_t> bad = good;
    bad[f.at] = f.value;
    EXPECT_FALSE(ParseCvCertificate(Of(bad))) << f.what;
  }
  // Filler of 341 bytes, the largest gen2 certificate file, parses as no certificate.
  EXPECT_FALSE(ParseCvCertificate(Of(std::vector<uint8_t>(341, 0xFF))));
  EXPECT_FALSE(ParseCvCertificate(Of(std::vector<uint8_t>(341, 0x00))));
}

TEST(G2Root, OnlyASelfSignedEuropeanRootIsTrusted) {
  EXPECT_TRUE(ParseG2RootCertificate(Of(sim::TestG2RootCertificate())));
  // A member state certificate is not signed by its own key, so it is refused as a root.
  EXPECT_FALSE(ParseG2RootCertificate(Of(sim::TestG2MemberStateCertificate())));
  std::vector<uint8_t> altered = sim::TestG2RootCertificate();
  altered[20] ^= 0x01;  // inside the body: the signature no longer holds
  EXPECT_FALSE(ParseG2RootCertificate(Of(altered)));
}

// Each test starts with a fresh signed driver download carrying the gen2 test part, and the gen2
// test root. Tests may reassign both.
class G2Verification : public ::testing::Test {
 protected:
  CardDownload download =
      WithSignedG2Part(test::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  CvCertificate root = TestG2Root();

  // Passes the gen1 test root with the fixture's current gen2 root, so reassigning root changes
  // what is trusted.
  SignatureReport Verify(const CardDownload& d) {
    return VerifyCardDownload(d, TrustRoots{test::TestRoot(), root});
  }
  // Copies the stored gen2 file, swaps only its bytes and stores it back, keeping its old
  // signature. FindG2's result is dereferenced, so the id must be present.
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
  // Every signed gen2 file must come out Valid, in block order.
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid), SignedG2Ids(download));
  EXPECT_TRUE(report.AllValid());  // the gen1 part stands as it was
}

TEST_F(G2Verification, WithoutAGen2RootEveryFileIsUnverifiable) {
  // Only the gen1 root is given. The gen2 chain is then checked under the built-in gen2 root,
  // which the test chain does not lead to.
  const SignatureReport report = VerifyCardDownload(download, test::TestRoot());
  ASSERT_TRUE(report.g2);
  EXPECT_TRUE(report.AllValid());
  EXPECT_FALSE(report.g2->rootKnown);
  EXPECT_FALSE(report.g2->msca.valid);
  // With the root unknown, signed files are Unverifiable rather than Invalid, since no trusted key
  // judges them.
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(download));
  // Nor does another root vouch for the chain.
  sim::CvCertificateFields other;
  // A root with the test root's reference but a new key. Matching the reference alone must not
  // make the chain verify.
  other.authorityReference = other.holderReference = sim::TestG2RootReference();
  other.holderAuthorisation = sim::G2Authorisation(kEquipmentEuropeanRoot);
  const std::string otherKey = sim::NewEcKeyPem(EcCurve::BrainpoolP256r1);
  other.key = *sim::EcPublicKeyOfPem(otherKey);
  root = *ParseG2RootCertificate(Of(sim::IssueCvCertificate(other, otherKey)));
  EXPECT_EQ(Verify(download).g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(download));
}

TEST_F(G2Verification, TamperingMarksExactlyThatFile) {
  // Each signed gen2 file is changed twice, once in its data and once in its signature.
  for (const uint16_t id : SignedG2Ids(download)) {
    for (const bool inSignature : {false, true}) {
      // A fresh copy for each change, so each pass starts from the untouched download.
      CardDownload changed = download;
      G2DownloadedFile file = *changed.FindG2(id);
      if (inSignature) {
        (*file.signature)[10] ^= 0x40;
      } else {
        file.bytes[file.bytes.size() / 2] ^= 0x01;
      }
      changed.PutG2(file);
      const SignatureReport report = Verify(changed);
      // Exactly the changed file is Invalid. The certificates still verify, so no file falls to
      // Unverifiable, and every other file in the report stays Valid.
      EXPECT_EQ(report.g2->FilesWith(FileVerdict::Invalid), std::vector<uint16_t>{id})
          << std::hex << id << (inSignature ? " signature" : " data");
      EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid).size(), report.g2->files.size() - 1);
      // Changing the gen2 part leaves the gen1 verdicts as they were.
      EXPECT_TRUE(report.AllValid());
    }
  }
}

TEST_F(G2Verification, SwappedOrMissingCertificatesBreakTheChain) {
  // The original certificate bytes, kept for the swap cases below.
  const std::vector<uint8_t> cardSign = download.FindG2(0xC101)->bytes;
  const std::vector<uint8_t> msca = download.FindG2(0xC108)->bytes;
  KeyIdentifier holder{};
  // A card certificate the member state issued for another key: the chain
  // holds, the signatures do not.
  Replace(0xC101, sim::TestG2CardSignCertificate(sim::kTestG2WorkshopCardSignKeyPem, holder,
                                                 kEquipmentDriverCardSign, 0x7B000000));
  // The member state did issue the substitute, so the card certificate is valid. Its key did not
  // sign the files, so every signed file is Invalid.
  SignatureReport report = Verify(download);
  EXPECT_TRUE(report.g2->card.valid);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Invalid), SignedG2Ids(download));

  struct Case {
    const char* what;
    uint16_t id;
    std::vector<uint8_t> bytes;
    bool mscaValid;
  };
  // Each case puts one certificate in a wrong slot. mscaValid is true exactly when 0xC108 keeps
  // its own bytes.
  const Case cases[] = {
      {"member state certificate in the card's place", 0xC101, msca, true},
      {"card certificate in the member state's place", 0xC108, cardSign, false},
      {"root certificate in the member state's place", 0xC108, sim::TestG2RootCertificate(), false},
      {"noise for the card certificate", 0xC101, std::vector<uint8_t>(204, 0x5A), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the download for each case, because Replace changes the fixture's download in
    // place.
    download = WithSignedG2Part(test::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
    Replace(c.id, c.bytes);
    report = Verify(download);
    EXPECT_EQ(report.g2->msca.valid, c.mscaValid);
    EXPECT_FALSE(report.g2->card.valid);
    // A broken chain leaves the card key untrusted, so signed files are Unverifiable rather than
    // Invalid.
    EXPECT_EQ(report.g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(download));
  }
  CardDownload noCard = download;
  // Without the card certificate, card.present is false and no file can be judged.
  std::erase_if(noCard.g2Files, [](const G2DownloadedFile& f) { return f.fileId == 0xC101; });
  report = Verify(noCard);
  EXPECT_FALSE(report.g2->card.present);
  EXPECT_EQ(report.g2->FilesWith(FileVerdict::Unverifiable), SignedG2Ids(noCard));
}

// A member state certificate under a newer root holds through the link
// certificate that the trusted root signed for it, and only so.
TEST_F(G2Verification, ALinkCertificateLeadsToANewerRoot) {
  // A new root key, and a link certificate in which the trusted test root vouches for it.
  const std::string newRootKey = sim::NewEcKeyPem(EcCurve::BrainpoolP256r1);
  const KeyIdentifier newRoot = {0xFD, 'T', 'S', 'T', 0x02, 0xFF, 0xFF, 0x02};
  sim::CvCertificateFields link;
  link.authorityReference = sim::TestG2RootReference();
  link.holderAuthorisation = sim::G2Authorisation(kEquipmentEuropeanRoot);
  link.key = *sim::EcPublicKeyOfPem(newRootKey);
  link.holderReference = newRoot;
  link.effectiveDate = 0x5E0BE100;   // 2020
  link.expirationDate = 0x7B000000;  // 2035
  // The member state certificate starts from the link's fields, then takes the new root as issuer
  // and its own role, key and holder reference.
  sim::CvCertificateFields msca = link;
  msca.authorityReference = newRoot;
  msca.holderAuthorisation = sim::G2Authorisation(kEquipmentMemberStateCa);
  msca.key = *sim::EcPublicKeyOfPem(sim::kTestG2MemberStateCaKeyPem);
  // Keeps the holder reference that the card certificate names as its issuer, so only the member
  // state certificate's own issuer changes.
  msca.holderReference = ParseCvCertificate(Of(download.FindG2(0xC108)->bytes))->holderReference;
  // Signed by the new root, which nothing trusted vouches for yet, so the chain fails.
  Replace(0xC108, sim::IssueCvCertificate(msca, newRootKey));
  EXPECT_FALSE(Verify(download).g2->msca.valid);

  // The link goes in as file 0xC109. Certificates carry no signature block.
  download.PutG2(
      G2DownloadedFile{0xC109, sim::IssueCvCertificate(link, sim::kTestG2RootKeyPem), {}});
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

// The test tool's link chain (test root -> link -> new root -> member
// state -> card): the link read from the card or given with the roots leads
// to the new root; a forged link, or none, does not.
TEST_F(G2Verification, TheTestToolsLinkChainHoldsOnlyThroughAGenuineLink) {
  const sim::TestG2LinkChain chain = sim::MakeTestG2LinkChain();
  const std::vector<uint8_t> none;
  struct Case {
    const char* what;
    const std::vector<uint8_t>& cardLink;   // EF_Link_Certificate; empty: none
    const std::vector<uint8_t>& givenLink;  // given with the roots; empty: none
    bool rootKnown, linkValid, valid;
  };
  const Case cases[] = {
      {"no link: the new root is not trusted", none, none, false, false, false},
      {"the card's link", chain.link, none, true, true, true},
      {"a given link", none, chain.link, true, true, true},
      {"a forged link in the card", chain.forgedLink, none, true, false, false},
      {"a forged link given", none, chain.forgedLink, true, false, false},
      {"a forged link in the card, a genuine one given", chain.forgedLink, chain.link, true, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardDownload d = download;
    // The member state certificate is issued under the new root, so trust in it rests on a link.
    d.PutG2(G2DownloadedFile{0xC108, chain.memberState, {}});
    // An empty vector means no link in the card.
    if (!c.cardLink.empty()) d.PutG2(G2DownloadedFile{0xC109, c.cardLink, {}});
    TrustRoots roots(test::TestRoot(), root);
    // Each given link is dereferenced, so ParseG2LinkCertificate must accept the forged one too.
    // Its signature is judged during verification.
    if (!c.givenLink.empty()) roots.g2Links.push_back(*ParseG2LinkCertificate(Of(c.givenLink)));
    const SignatureReport report = VerifyCardDownload(d, roots);
    ASSERT_TRUE(report.g2);
    EXPECT_EQ(report.g2->rootKnown, c.rootKnown);
    // In these cases a link is used exactly when one naming the new root is found, genuine or
    // forged.
    EXPECT_EQ(report.g2->linkUsed, c.rootKnown);
    EXPECT_EQ(report.g2->link.valid, c.linkValid);
    EXPECT_EQ(report.g2->msca.valid, c.valid);
    EXPECT_EQ(report.g2->card.valid, c.valid);
    // A genuine link given with the roots prevails over a forged one from the card, as the last
    // case shows.
    const FileVerdict files = c.valid ? FileVerdict::Valid : FileVerdict::Unverifiable;
    EXPECT_EQ(report.g2->FilesWith(files), SignedG2Ids(d));
    if (c.rootKnown) {
      // The reported root is the trusted test root the link leads from, not the new root.
      EXPECT_EQ(report.g2->root->holderReference, sim::TestG2RootReference());
    }
  }
  // The new root's certificate itself is no link, and a link no root.
  EXPECT_FALSE(ParseG2LinkCertificate(Of(chain.newRoot)));
  EXPECT_FALSE(ParseG2RootCertificate(Of(chain.link)));
  EXPECT_FALSE(ParseG2LinkCertificate(Of(chain.memberState)));
}

// The built-in root is the Commission's ERCA Gen2 (1); Finland's real
// member-state certificates verify under it, and altered copies do not.
TEST(EuropeanG2Root, TheFinnishMemberStatesVerifyUnderTheBuiltInRoot) {
  const CvCertificate root = EuropeanG2RootCertificate();
  const KeyIdentifier erca = {0xFD, 0x45, 0x43, 0x20, 0x01, 0xFF, 0xFF, 0x01};
  EXPECT_EQ(root.holderReference, erca);
  EXPECT_EQ(root.key.curve, EcCurve::BrainpoolP256r1);
  EXPECT_EQ(DateText(root.effectiveDate), "14.06.2018");
  EXPECT_EQ(DateText(root.expirationDate), "14.09.2052");
  // A default TrustRoots holds that root first among its gen2 roots.
  EXPECT_EQ(TrustRoots().gen2.front().holderReference, erca);

  for (const char* name : {"FIN_MSCA_Card_42.bin", "FIN_MSCA_Card_43.bin"}) {
    SCOPED_TRACE(name);
    // Reads each certificate file whole. A file that cannot be opened reads as empty and fails the
    // size check.
    std::ifstream in(std::string(VELOMIR_SOURCE_DIR) + "/tests/ddd/data/" + name, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 204u);
    const std::optional<CvCertificate> msca = ParseCvCertificate(Of(bytes));
    ASSERT_TRUE(msca);
    EXPECT_EQ(msca->authorityReference, erca);
    EXPECT_EQ(msca->EquipmentType(), kEquipmentMemberStateCa);
    EXPECT_EQ(msca->key.curve, EcCurve::NistP256);
    EXPECT_TRUE(CvCertificateSignedBy(*msca, root.key));
    // A byte of the body (the CHR's key serial) or of the signature.
    for (const std::size_t at : {std::size_t{0x77}, bytes.size() - 5}) {
      std::vector<uint8_t> altered = bytes;
      altered[at] ^= 0x01;
      const std::optional<CvCertificate> c = ParseCvCertificate(Of(altered));
      // An altered byte still parses, because parsing checks form only. The signature check
      // belongs to CvCertificateSignedBy.
      ASSERT_TRUE(c);
      EXPECT_FALSE(CvCertificateSignedBy(*c, root.key)) << at;
    }

    // As the member state certificate of a download, with no root given:
    // the chain is checked under the built-in root (the test card's own
    // certificate is not Finland's).
    CardDownload d = WithSignedG2Part(test::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
    d.PutG2(G2DownloadedFile{0xC108, bytes, {}});
    // Only the gen1 root is given, so the built-in gen2 root is used for the chain.
    const SignatureReport report = VerifyCardDownload(d, test::TestRoot());
    EXPECT_TRUE(report.g2->rootKnown);
    EXPECT_EQ(report.g2->root->holderReference, erca);
    // The member state certificate has no fault at the download time, which is streamed on
    // failure. The test card's certificate was issued under another member state key, so it is
    // Untrusted.
    EXPECT_EQ(report.g2->msca.fault, CertificateFault::None) << report.downloadTime;
    EXPECT_EQ(report.g2->card.fault, CertificateFault::Untrusted);
  }
}

// The generator of the curve as an uncompressed point: the public key of
// the private key 1.
EcPublicKey GeneratorOf(EcCurve curve, int nid) {
  // curve and nid must name the same curve, because the buffer is sized from one and the point
  // taken from the other.
  openssl::GroupPtr group(EC_GROUP_new_by_curve_name(nid));
  // One prefix byte, then x and y of the field size each: 65 bytes on a 256-bit curve.
  std::vector<uint8_t> point(1 + 2 * FieldSizeOf(curve));
  EC_POINT_point2oct(group.get(), EC_GROUP_get0_generator(group.get()),
                     POINT_CONVERSION_UNCOMPRESSED, point.data(), point.size(), nullptr);
  return EcPublicKey{curve, point};
}

TEST(EcPublicPoint, OnlyAPointOfTheCurveOtherThanItsGeneratorIsUsable) {
  const EcPublicKey key = *sim::EcPublicKeyOfPem(sim::kTestG2DriverCardSignKeyPem);
  EXPECT_TRUE(IsUsablePublicPoint(key));
  EcPublicKey offCurve = key;
  offCurve.point.back() ^= 0x01;
  EXPECT_FALSE(IsUsablePublicPoint(offCurve));
  // A generator lies on the curve but is the public key of private key 1, so it must be refused.
  EXPECT_FALSE(IsUsablePublicPoint(GeneratorOf(EcCurve::BrainpoolP256r1, NID_brainpoolP256r1)));
  EXPECT_FALSE(IsUsablePublicPoint(GeneratorOf(EcCurve::NistP256, NID_X9_62_prime256v1)));
  EXPECT_TRUE(IsUsablePublicPoint(*sim::EcPublicKeyOfPem(sim::NewEcKeyPem(EcCurve::NistP521))));
  // An empty point is refused.
  EXPECT_FALSE(IsUsablePublicPoint(EcPublicKey{EcCurve::BrainpoolP256r1, {}}));
}

// A card's signing certificate, signed by the member state, is accepted
// only in the card type's role, with a usable key, valid at the download;
// each refusal is the card certificate's, the member state's stands.
TEST_F(G2Verification, CardCertificatesOfAnotherRoleABadKeyOrOutOfValidityAreRefused) {
  const uint32_t at = Verify(download).downloadTime;
  // The download time is the instant validity is judged at, and the boundary cases below are built
  // on it.
  ASSERT_NE(at, 0u);
  // Starts from the fields of the issued card certificate, so the "as issued" case reissues an
  // equivalent one.
  const CvCertificate issued = *ParseCvCertificate(Of(download.FindG2(0xC101)->bytes));
  sim::CvCertificateFields base;
  base.authorityReference = issued.authorityReference;
  base.holderAuthorisation = issued.holderAuthorisation;
  base.key = issued.key;
  base.holderReference = issued.holderReference;
  base.effectiveDate = issued.effectiveDate;
  base.expirationDate = issued.expirationDate;
  using F = CertificateFault;
  EcPublicKey offCurve = issued.key;
  offCurve.point.back() ^= 0x01;
  // Validity includes both ends: expiring or taking effect exactly at the download passes, and one
  // second beyond fails. An effective date after the expiry is reported Expired, even though both
  // lie after the download here.
  const struct {
    const char* what;
    std::function<void(sim::CvCertificateFields&)> change;
    F fault;
  } cases[] = {
      {"as issued", [](sim::CvCertificateFields&) {}, F::None},
      {"expiring at the download", [&](auto& f) { f.expirationDate = at; }, F::None},
      {"expired a second before", [&](auto& f) { f.expirationDate = at - 1; }, F::Expired},
      {"effective at the download", [&](auto& f) { f.effectiveDate = at; }, F::None},
      {"effective a second after", [&](auto& f) { f.effectiveDate = at + 1; }, F::NotYetValid},
      {"effective after its expiry",
       [&](auto& f) {
         f.effectiveDate = at + 10;
         f.expirationDate = at + 5;
       },
       F::Expired},
      {"a workshop card's signing key",
       [](auto& f) { f.holderAuthorisation = sim::G2Authorisation(kEquipmentWorkshopCardSign); },
       F::WrongRole},
      {"a member state's role",
       [](auto& f) { f.holderAuthorisation = sim::G2Authorisation(kEquipmentMemberStateCa); },
       F::WrongRole},
      {"the generator as its key",
       [](auto& f) { f.key = GeneratorOf(EcCurve::BrainpoolP256r1, NID_brainpoolP256r1); },
       F::WeakKey},
      {"a key off the curve", [&](auto& f) { f.key = offCurve; }, F::WeakKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::CvCertificateFields fields = base;
    c.change(fields);
    // Reissued under the member state key, so that certificate stays valid and only the card
    // certificate's fault changes.
    Replace(0xC101, sim::IssueCvCertificate(fields, sim::kTestG2MemberStateCaKeyPem));
    const SignatureReport report = Verify(download);
    EXPECT_TRUE(report.g2->msca.valid);
    EXPECT_EQ(report.g2->card.fault, c.fault);
    EXPECT_EQ(report.g2->card.valid, c.fault == F::None);
    // Any card fault leaves the signed files Unverifiable, never Invalid.
    const FileVerdict files = c.fault == F::None ? FileVerdict::Valid : FileVerdict::Unverifiable;
    EXPECT_EQ(report.g2->FilesWith(files), SignedG2Ids(download));
  }
}

// A member state certificate the root signed with a degenerate key, or of
// another role, or expired, is refused; the card's is then not checked.
TEST_F(G2Verification, MemberStateCertificatesOfABadKeyOrAnotherRoleAreRefused) {
  const uint32_t at = Verify(download).downloadTime;
  const CvCertificate issued = *ParseCvCertificate(Of(download.FindG2(0xC108)->bytes));
  sim::CvCertificateFields base;
  base.authorityReference = issued.authorityReference;
  base.holderAuthorisation = issued.holderAuthorisation;
  base.key = issued.key;
  base.holderReference = issued.holderReference;
  base.effectiveDate = issued.effectiveDate;
  base.expirationDate = issued.expirationDate;
  EcPublicKey offCurve = issued.key;
  offCurve.point.back() ^= 0x01;
  using F = CertificateFault;
  const struct {
    const char* what;
    std::function<void(sim::CvCertificateFields&)> change;
    F fault;
  } cases[] = {
      {"as issued", [](sim::CvCertificateFields&) {}, F::None},
      {"a key off the curve", [&](auto& f) { f.key = offCurve; }, F::WeakKey},
      {"the generator as its key",
       [](auto& f) { f.key = GeneratorOf(EcCurve::BrainpoolP256r1, NID_brainpoolP256r1); },
       F::WeakKey},
      {"a card's role",
       [](auto& f) { f.holderAuthorisation = sim::G2Authorisation(kEquipmentDriverCardSign); },
       F::WrongRole},
      {"expired before the download", [&](auto& f) { f.expirationDate = at - 1; }, F::Expired},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::CvCertificateFields fields = base;
    c.change(fields);
    // Reissued under the test root key each time, so only the changed field decides the verdict.
    Replace(0xC108, sim::IssueCvCertificate(fields, sim::kTestG2RootKeyPem));
    const SignatureReport report = Verify(download);
    EXPECT_EQ(report.g2->msca.fault, c.fault);
    // Once the member state certificate is refused, the card certificate is NotChecked rather than
    // judged.
    EXPECT_EQ(report.g2->card.fault, c.fault == F::None ? F::None : F::NotChecked);
  }
}

TEST(DerTlv, LengthsOfOneToThreeBytesAndNothingPastTheEnd) {
  const std::vector<uint8_t> shortForm = {0x42, 0x02, 0xAA, 0xBB, 0xCC};
  // Tag 42 with length 02 gives a 2-byte value and a size of 4, counting tag and length. The
  // trailing byte is left unread.
  EXPECT_EQ(ReadTlv(Of(shortForm))->value.size(), 2u);
  EXPECT_EQ(ReadTlv(Of(shortForm))->size, 4u);
  // Long form 82 01 00: two length bytes giving 256, after the two-byte tag 5F37.
  std::vector<uint8_t> longForm = {0x5F, 0x37, 0x82, 0x01, 0x00};
  longForm.resize(5 + 256);
  EXPECT_EQ(ReadTlv(Of(longForm))->value.size(), 256u);
  EXPECT_EQ(ReadTlv(Of(longForm))->tag, 0x5F37);
  // Among these are empty input, a lone tag, a value shorter than its length, a cut two-byte tag,
  // a cut two-byte length, a three-byte length form (83) and the indefinite form (80).
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {0x42},
      {0x42, 0x03, 0xAA},
      {0x5F},
      {0x5F, 0x81, 0x01, 0x01, 0},
      {0x42, 0x83, 0x00, 0x00, 0x01, 0x00},
      {0x42, 0x82, 0x01},
      {0x42, 0x80},
  };
  // Each bad input must give no TLV. Its size tells the cases apart in the failure output.
  for (const auto& b : bad) EXPECT_FALSE(ReadTlv(Of(b))) << b.size();
}

}  // namespace
}  // namespace velomir
