// Verification of whole card downloads of the sample cards: the chain, and
// one verdict per signed file.
#include <gtest/gtest.h>

#include "ddd/verification.h"
#include "sim/sample_cards.h"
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
                [&] { auto b = driver.Find(0xC100)->bytes; b[10] ^= 1; return b; }()),
       true, false, FileVerdict::Unverifiable},
      // A valid certificate of another card under the same authority: the
      // chain holds, the signatures are not that card's.
      {"another card's certificate", withFile(driver, 0xC100, workshop.Find(0xC100)->bytes),
       true, true, FileVerdict::Invalid},
      {"no CA certificate",
       [&] { CardDownload d = driver; std::erase_if(d.files, [](auto& f) { return f.fileId == 0xC108; }); return d; }(),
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

}  // namespace
}  // namespace velomir
