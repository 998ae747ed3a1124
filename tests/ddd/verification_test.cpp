// Verification of whole card downloads of the sample cards: the chain, and
// one verdict per signed file.
#include <gtest/gtest.h>

#include "ddd/verification.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "tests/ddd/download_fixture.h"

namespace velomir {
namespace {

using test::SignedDownloadOf;
using test::TestRoot;

struct Sample {
  const char* name;
  sim::CardImage (*make)();
  uint8_t cardType;
};
const Sample kSamples[] = {{"driver", sim::SampleDriverCard, kCardDriver},
                           {"workshop", sim::SampleWorkshopCard, kCardWorkshop}};

std::vector<uint16_t> SignedIds(const CardDownload& d) {
  std::vector<uint16_t> ids;
  for (const auto& f : d.files) {
    if (CarriesSignature(f.fileId)) ids.push_back(f.fileId);
  }
  return ids;
}

TEST(Verification, SampleCardsVerifyWithTheTestRootOnly) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    const CardDownload download = SignedDownloadOf(sample.make(), sample.cardType);
    const SignatureReport report = VerifyCardDownload(download, TestRoot());
    EXPECT_TRUE(report.msca.valid);
    EXPECT_TRUE(report.card.valid);
    EXPECT_EQ(report.files.size(), SignedIds(download).size());
    EXPECT_TRUE(report.AllValid());

    const SignatureReport european = VerifyCardDownload(download, EuropeanRootKey());
    EXPECT_TRUE(european.msca.present);
    EXPECT_FALSE(european.msca.valid);
    EXPECT_FALSE(european.card.valid);
    EXPECT_EQ(european.FilesWith(FileVerdict::Unverifiable), SignedIds(download));
  }
}

// One changed byte of a file or of its signature makes exactly that file
// invalid.
TEST(Verification, TamperingMarksExactlyThatFile) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    const CardDownload original = SignedDownloadOf(sample.make(), sample.cardType);
    for (const uint16_t id : SignedIds(original)) {
      for (const bool inSignature : {false, true}) {
        CardDownload changed = original;
        DownloadedFile file = *changed.Find(id);
        if (inSignature) {
          (*file.signature)[64] ^= 0x80;
        } else {
          file.bytes[file.bytes.size() / 2] ^= 0x01;
        }
        changed.Put(file);
        const SignatureReport report = VerifyCardDownload(changed, TestRoot());
        EXPECT_EQ(report.FilesWith(FileVerdict::Invalid), std::vector<uint16_t>{id})
            << std::hex << id << (inSignature ? " signature" : " data");
        EXPECT_EQ(report.FilesWith(FileVerdict::Valid).size(), report.files.size() - 1);
      }
    }
  }
}

TEST(Verification, BrokenChainsAndMissingSignatures) {
  const CardDownload driver = SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  const CardDownload workshop = SignedDownloadOf(sim::SampleWorkshopCard(), kCardWorkshop);
  const auto withFile = [](CardDownload d, uint16_t id, std::vector<uint8_t> bytes) {
    d.Put(DownloadedFile{id, std::move(bytes), {}});
    return d;
  };
  const struct {
    const char* name;
    CardDownload download;
    bool msca, card;
    FileVerdict verdict;  // of every signed file
  } cases[] = {
      {"certificates swapped",
       withFile(withFile(driver, 0xC100, driver.Find(0xC108)->bytes), 0xC108,
                driver.Find(0xC100)->bytes),
       false, false, FileVerdict::Unverifiable},
      {"card certificate altered",
       withFile(driver, 0xC100,
                [&] {
                  auto b = driver.Find(0xC100)->bytes;
                  b[10] ^= 1;
                  return b;
                }()),
       true, false, FileVerdict::Unverifiable},
      // A valid certificate of another driver card under the same
      // authority: the chain holds, the signatures are not that card's.
      {"another card's certificate",
       withFile(driver, 0xC100,
                sim::TestCardCertificate(sim::kTestWorkshopCardKeyPem, KeyIdentifier{}, kCardDriver,
                                         0x7B000000)),
       true, true, FileVerdict::Invalid},
      // A workshop card's certificate is not one of a driver card.
      {"a workshop card's certificate", withFile(driver, 0xC100, workshop.Find(0xC100)->bytes),
       true, false, FileVerdict::Unverifiable},
      {"no CA certificate",
       [&] {
         CardDownload d = driver;
         std::erase_if(d.files, [](auto& f) { return f.fileId == 0xC108; });
         return d;
       }(),
       false, false, FileVerdict::Unverifiable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SignatureReport report = VerifyCardDownload(c.download, TestRoot());
    EXPECT_EQ(report.msca.valid, c.msca);
    EXPECT_EQ(report.card.valid, c.card);
    EXPECT_EQ(report.FilesWith(c.verdict).size(), report.files.size());
  }

  CardDownload unsignedEvents = driver;
  DownloadedFile events = *unsignedEvents.Find(0x0502);
  events.signature.reset();
  unsignedEvents.Put(events);
  const SignatureReport report = VerifyCardDownload(unsignedEvents, TestRoot());
  EXPECT_EQ(report.FilesWith(FileVerdict::Unsigned), std::vector<uint16_t>{0x0502});
  EXPECT_EQ(std::string(VerdictName(FileVerdict::Unsigned)), "unsigned");
}

// The time of the download is the latest the card's files hold: its last
// download, its current session, its last control, its newest day.
TEST(Verification, TheTimeOfTheDownloadIsTheNewestTheCardHolds) {
  const auto file = [](uint16_t id, std::size_t size, std::size_t at, uint32_t time) {
    std::vector<uint8_t> bytes(size, 0);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(time >> (24 - 8 * i));
    return DownloadedFile{id, bytes, {}};
  };
  // An activity area of 20 bytes whose newest record begins at 14: its
  // date (record bytes 4 to 7) runs across the end of the area.
  const auto activity = [](uint32_t date) {
    std::vector<uint8_t> bytes(4 + 20, 0);
    bytes[3] = 14;
    for (int i = 0; i < 4; ++i)
      bytes[4 + (14 + 4 + i) % 20] = static_cast<uint8_t>(date >> (24 - 8 * i));
    return DownloadedFile{0x0504, bytes, {}};
  };
  const struct {
    const char* what;
    std::vector<DownloadedFile> files;
    uint8_t cardType;
    uint32_t time;
  } cases[] = {
      {"nothing set", {}, kCardDriver, 0},
      {"last download newest",
       {file(0x050E, 4, 0, 500), file(0x0507, 19, 0, 400), file(0x0508, 46, 1, 300)},
       kCardDriver,
       500},
      {"current session newest",
       {file(0x050E, 4, 0, 500), file(0x0507, 19, 0, 600)},
       kCardDriver,
       600},
      {"last control newest",
       {file(0x050E, 4, 0, 500), file(0x0508, 46, 1, 700)},
       kCardDriver,
       700},
      {"newest day across the area's end",
       {file(0x050E, 4, 0, 500), activity(86400 * 3)},
       kCardDriver,
       86400 * 3},
      // A workshop card's 0x0509 counts calibrations, it holds no time.
      {"workshop",
       {DownloadedFile{0x0509, {0xFF, 0xFF}, {}}, file(0x0507, 19, 0, 800)},
       kCardWorkshop,
       800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CardDownload d;
    d.cardType = c.cardType;
    for (const DownloadedFile& f : c.files) d.Put(f);
    EXPECT_EQ(DownloadTimeOf(d), c.time);
  }
}

// A card is past its end of validity once the download's day is after the
// day of its cardExpiryDate: through the whole expiry day it is valid.
TEST(Verification, ACardExpiresAfterTheDayOfItsExpiryDate) {
  constexpr uint32_t kDay = 86400;
  constexpr uint32_t kMidnight = 19800 * kDay;  // 18.03.2024 00:00
  const struct {
    const char* what;
    uint32_t expiry, at;
    bool expired;
  } cases[] = {
      {"expiry exactly at the download", kMidnight + 3600, kMidnight + 3600, false},
      {"expiry one day after the download", kMidnight + kDay, kMidnight, false},
      {"expiry one day before the download", kMidnight - kDay, kMidnight, true},
      {"the expiry day's midnight, a download later that day", kMidnight, kMidnight + kDay - 1,
       false},
      {"the last second of the day before", kMidnight - 1, kMidnight, true},
      {"no expiry date", 0, kMidnight, false},
      {"no download time", kMidnight - kDay, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CardExpiredAt(c.expiry, c.at), c.expired) << c.what;

  // The verification judges the card's EF_Identification at the download's
  // own time, of either generation.
  CardDownload driver = SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  const uint32_t at = VerifyCardDownload(driver, TestRoot()).downloadTime;
  ASSERT_NE(at, 0u);
  const auto withExpiry = [](std::vector<uint8_t> identification, uint32_t expiry) {
    for (int i = 0; i < 4; ++i)
      identification[61 + i] = static_cast<uint8_t>(expiry >> (24 - 8 * i));
    return identification;
  };
  const std::vector<uint8_t> identification = driver.Find(0x0520)->bytes;
  for (const auto& [expiry, expired] : {std::pair{at, false}, std::pair{at - kDay, true}}) {
    driver.Put(DownloadedFile{0x0520, withExpiry(identification, expiry), {}});
    const SignatureReport report = VerifyCardDownload(driver, TestRoot());
    EXPECT_EQ(report.cardExpiryDate, expiry);
    EXPECT_EQ(report.cardExpired, expired);
  }
  // A download of DF Tachograph_G2 alone: its identification expires on
  // the first day, its current session opens two days later.
  CardDownload g2Only;
  g2Only.cardType = kCardDriver;
  g2Only.g2Files.push_back(G2DownloadedFile{0x0520, withExpiry(identification, 1000), {}});
  EXPECT_FALSE(VerifyCardDownload(g2Only, TestRoot()).cardExpired);  // no download time
  std::vector<uint8_t> usage(19, 0);
  usage[1] = 0x02;
  usage[2] = 0xA3;  // sessionOpenTime 172800
  g2Only.g2Files.push_back(G2DownloadedFile{0x0507, usage, {}});
  EXPECT_TRUE(VerifyCardDownload(g2Only, TestRoot()).cardExpired);
}

// A certificate is accepted only in the role its CHA names, with a usable
// key, and valid at the time of the download; a signed certificate that
// fails any of this is refused, and its files are not verified.
class Gen1Refusals : public ::testing::Test {
 protected:
  const CardDownload driver = SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  const SignatureReport good = VerifyCardDownload(driver, TestRoot());

  CardDownload WithCard(const CertificateContent& content) const {
    CardDownload d = driver;
    d.Put(
        DownloadedFile{0xC100, sim::IssueCertificate(content, sim::kTestMemberStateCaKeyPem), {}});
    return d;
  }
  CardDownload WithMemberState(const CertificateContent& content) const {
    CardDownload d = driver;
    d.Put(DownloadedFile{0xC108, sim::IssueCertificate(content, sim::kTestRootKeyPem), {}});
    return d;
  }
};

TEST_F(Gen1Refusals, CardCertificates) {
  ASSERT_TRUE(good.card.valid);
  const uint32_t at = good.downloadTime;
  EXPECT_EQ(at, DownloadTimeOf(driver));
  ASSERT_NE(at, 0u);
  using F = CertificateFault;
  const struct {
    const char* what;
    void (*change)(CertificateContent&, uint32_t at);
    F fault;
  } cases[] = {
      {"valid until the download", [](CertificateContent& c, uint32_t t) { c.endOfValidity = t; },
       F::None},
      {"expired a second before it",
       [](CertificateContent& c, uint32_t t) { c.endOfValidity = t - 1; }, F::Expired},
      {"no end of validity", [](CertificateContent& c, uint32_t) { c.endOfValidity = 0xFFFFFFFF; },
       F::None},
      {"exponent 1", [](CertificateContent& c, uint32_t) { c.key.e = {0, 0, 0, 0, 0, 0, 0, 1}; },
       F::WeakKey},
      {"exponent even", [](CertificateContent& c, uint32_t) { c.key.e = {0, 0, 0, 0, 0, 1, 0, 2}; },
       F::WeakKey},
      {"modulus of 1023 bits", [](CertificateContent& c, uint32_t) { c.key.n[0] &= 0x7F; },
       F::WeakKey},
      {"workshop card role on a driver card",
       [](CertificateContent& c, uint32_t) { c.holderAuthorisation[6] = kCardWorkshop; },
       F::WrongRole},
      {"member state role", [](CertificateContent& c, uint32_t) { c.holderAuthorisation[6] = 0; },
       F::WrongRole},
      {"another application",
       [](CertificateContent& c, uint32_t) { c.holderAuthorisation[1] = 'X'; }, F::WrongRole},
      // A degenerate key out of its validity is refused for its key first.
      {"expired exponent 1",
       [](CertificateContent& c, uint32_t t) {
         c.key.e = {0, 0, 0, 0, 0, 0, 0, 1};
         c.endOfValidity = t - 1;
       },
       F::WeakKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CertificateContent content = good.card.content;
    c.change(content, at);
    const SignatureReport report = VerifyCardDownload(WithCard(content), TestRoot());
    EXPECT_TRUE(report.msca.valid);  // the card's faults are the card certificate's
    EXPECT_TRUE(report.card.recovered);
    EXPECT_EQ(report.card.fault, c.fault);
    EXPECT_EQ(report.card.valid, c.fault == F::None);
    const FileVerdict files = c.fault == F::None ? FileVerdict::Valid : FileVerdict::Unverifiable;
    EXPECT_EQ(report.FilesWith(files).size(), report.files.size());
  }
}

TEST_F(Gen1Refusals, MemberStateCertificates) {
  ASSERT_TRUE(good.msca.valid);
  const uint32_t at = good.downloadTime;
  using F = CertificateFault;
  const struct {
    const char* what;
    void (*change)(CertificateContent&, uint32_t at);
    F fault;
  } cases[] = {
      {"as issued", [](CertificateContent&, uint32_t) {}, F::None},
      {"expired before the download",
       [](CertificateContent& c, uint32_t t) { c.endOfValidity = t - 1; }, F::Expired},
      {"a driver card's role",
       [](CertificateContent& c, uint32_t) { c.holderAuthorisation[6] = kCardDriver; },
       F::WrongRole},
      {"exponent even", [](CertificateContent& c, uint32_t) { c.key.e[7] = 0x02; }, F::WeakKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CertificateContent content = good.msca.content;
    c.change(content, at);
    const SignatureReport report = VerifyCardDownload(WithMemberState(content), TestRoot());
    EXPECT_EQ(report.msca.fault, c.fault);
    EXPECT_EQ(report.card.fault, c.fault == F::None ? F::None : F::NotChecked);
    // The card certificate names its signer in plain even when unchecked.
    EXPECT_EQ(report.card.signer, good.msca.content.holderReference);
  }
}

}  // namespace
}  // namespace velomir
