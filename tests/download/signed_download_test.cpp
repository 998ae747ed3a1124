// The signed download of driver and workshop cards: the commands each
// signed file adds, the card download it yields, and its file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "ddd/ddd_file.h"
#include "download/card_file_open.h"
#include "download_rig.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"
#include "views/g2_calibration_view.h"
#include "views/g2_view.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Apdu = std::vector<uint8_t>;
const Apdu kHash = {0x80, 0x2A, 0x90, 0x00};
const Apdu kSign = {0x00, 0x2A, 0x9E, 0x9A, 0x80};

EuropeanPublicKey TestRoot() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  return *ParseEuropeanPublicKey(Bytes(file.data(), file.size()));
}

// Opens the bytes of a card download file as the window opens one.
std::variant<OpenedCardFile, Message> OpenFile(const std::string& file, const TrustRoots& roots,
                                               CardData& data, Screen& screen) {
  EventLog events;
  RecordingDisplay display(events);
  return OpenCardDownloadBytes(Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                               "card.ddd", roots, data, screen, display);
}

struct Sample {
  const char* name;
  sim::CardImage (*make)();
  uint8_t cardType;
};
const Sample kSamples[] = {{"driver", sim::SampleDriverCard, kCardDriver},
                           {"workshop", sim::SampleWorkshopCard, kCardWorkshop}};

TEST(SignedDownload, EverySignedFileIsHashedReadAndSigned) {
  for (const Sample& sample : kSamples) {
    for (const bool saveToDisk : {false, true}) {
      SCOPED_TRACE(std::string(sample.name) + (saveToDisk ? ", both probes" : ", type probe"));
      Rig rig;
      rig.settings.saveToDisk = saveToDisk;
      rig.workflow.SetTrustRoot(TestRoot());
      const sim::CardImage image = sample.make();
      rig.Insert(image);
      rig.workflow.ReadCommand();
      ASSERT_THAT(rig.messages.shown, IsEmpty());

      // The blocks are the card's files byte for byte, each signed file with a
      // signature; the certificates and the master files without.
      const CardDownload& download = rig.workflow.cardDownload();
      ASSERT_EQ(download.files.size(), image.files.size());
      for (const DownloadedFile& file : download.files) {
        EXPECT_EQ(file.bytes, image.files.at(file.fileId).bytes) << std::hex << file.fileId;
        EXPECT_EQ(file.signature.has_value(), CarriesSignature(file.fileId)) << file.fileId;
      }
      ASSERT_TRUE(rig.workflow.signatures());
      EXPECT_TRUE(rig.workflow.signatures()->AllValid());
      EXPECT_EQ(rig.workflow.signatures()->files.size(), 12u);

      // Per signed file: one SELECT, PERFORM HASH, its READ BINARYs, PSO:
      // COMPUTE DIGITAL SIGNATURE, the probes' files included.
      // EF_Application_Identification, whose type byte tells that the
      // download is signed, is hashed after its read.
      const auto& log = rig.pcsc.log();
      // The read's own commands: the three of the card's mark that end a
      // read verified valid (see card_mark_test.cpp) are left out.
      ASSERT_GE(log.size(), 3u);
      ASSERT_EQ(log.back().command[1], 0xD6);
      const std::size_t readEnd = log.size() - 3;
      std::size_t hashes = 0, signatures = 0;
      std::map<uint16_t, int> selects;
      uint16_t selected = 0;
      for (std::size_t i = 1; i < readEnd; ++i) {
        const Apdu& command = log[i].command;
        if (command.size() == 7 && command[1] == 0xA4 && command[2] == 0x02) {
          selected = static_cast<uint16_t>(command[5] << 8 | command[6]);
          ++selects[selected];
        }
        const bool afterRead = selected == 0x0501;
        if (command == kHash) {
          ++hashes;
          EXPECT_EQ(log[i].response, (Apdu{0x90, 0x00}));
          EXPECT_EQ(log[i - 1].command[1], afterRead ? 0xB0 : 0xA4) << std::hex << selected;
          ASSERT_LT(i + 1, log.size());
          EXPECT_EQ(log[i + 1].command[1], afterRead ? 0x2A : 0xB0) << std::hex << selected;
        }
        if (command == kSign) {
          ++signatures;
          if (afterRead) {
            EXPECT_EQ(log[i - 1].command, kHash);
          } else {
            EXPECT_EQ(log[i - 1].command[1], 0xB0);
          }
          EXPECT_EQ(log[i].response.size(), 130u);
        }
      }
      for (const auto& [fileId, file] : image.files) {
        if (CarriesSignature(fileId)) {
          EXPECT_EQ(selects[fileId], 1) << std::hex << fileId;
        }
      }
      EXPECT_EQ(hashes, 12u);
      EXPECT_EQ(signatures, 12u);
    }
  }
}

TEST(SignedDownload, ACardThatRefusesToSignStillGivesItsData) {
  Rig rig;
  sim::CardImage image = sim::SampleDriverCard();
  image.signingKeyPem.clear();
  rig.Insert(image);
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.messages.shown, IsEmpty());
  EXPECT_THAT(rig.events,
              ElementsAre("show window", "show window", "hide window", "display driver"));
  const CardDownload& download = rig.workflow.cardDownload();
  EXPECT_EQ(download.files.size(), 16u);
  for (const auto& file : download.files) EXPECT_FALSE(file.signature);
  ASSERT_TRUE(rig.workflow.signatures());
  EXPECT_EQ(rig.workflow.signatures()->FilesWith(FileVerdict::Unsigned).size(), 12u);
}

TEST(SignedDownload, ControlCardsAreNotSignedDownloads) {
  Rig rig;
  rig.Insert(sim::SampleControlCard());
  rig.workflow.ReadCommand();
  EXPECT_FALSE(rig.workflow.signatures());
  for (const auto& apdu : rig.pcsc.log()) EXPECT_NE(apdu.command, kHash);
}

constexpr uint32_t kDownloadTime = 1797325500u;  // 15.12.2026 09:05 UTC
const std::string kDriverFolder = "/upload/RUD0000017543200";
const std::string kDriverCardFile =
    kDriverFolder + "/C_20261215_0905_С_Петров_RUD0000017543200.DDD";

std::vector<uint8_t> FileOf(const CardDownload& download) {
  const std::string bytes = WriteDddFile(download);
  return {bytes.begin(), bytes.end()};
}

void Reinsert(Rig& rig, sim::CardImage image) {
  rig.pcsc.RemoveCard(kReader);
  rig.workflow.PollCardPresence();
  rig.Insert(std::move(image));
}

// The card download file is one file of the read's set: it lands with the
// raw files when the read succeeds, not at all when it fails, and a second
// read in the same minute adds a file of its own beside the first.
TEST(CardFileStore, LandsWithTheRawFilesOfTheReadAndNeverOverAFile) {
  Rig rig;
  rig.settings.saveToDisk = true;
  rig.settings.saveCardFile = true;
  rig.workflow.clock = [] { return kDownloadTime; };
  rig.Insert(sim::SampleDriverCard());
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.messages.shown, IsEmpty());
  EXPECT_EQ(rig.workflow.storedCardFile(), kDriverCardFile);
  ASSERT_EQ(rig.files.files.count(kDriverCardFile), 1u);
  EXPECT_EQ(rig.files.files.at(kDriverCardFile), FileOf(rig.workflow.cardDownload()));
  EXPECT_EQ(rig.files.files.size(), 17u);
  const auto firstRead = rig.files.files;

  Reinsert(rig, sim::SampleDriverCard());
  rig.pcsc.removeCardAfter = rig.pcsc.transmitCount() + 40;  // pulled out half way
  rig.workflow.ReadCommand();
  EXPECT_EQ(rig.files.files, firstRead);
  EXPECT_EQ(rig.workflow.storedCardFile(), "");

  rig.pcsc.removeCardAfter.reset();
  Reinsert(rig, sim::SampleDriverCard());
  rig.workflow.ReadCommand();
  const std::string second = kDriverFolder + "/C_20261215_0905_С_Петров_RUD0000017543200_2.DDD";
  EXPECT_EQ(rig.workflow.storedCardFile(), second);
  EXPECT_EQ(rig.files.files.at(kDriverCardFile), firstRead.at(kDriverCardFile));
  EXPECT_EQ(rig.files.files.count(second), 1u);
  EXPECT_EQ(rig.files.files.size(), 18u);
}

// Without raw files the card download file goes into the folder the raw
// files of the same card use (named from the card's own number bytes, a
// hostile number included), and the raw files of an earlier read stay.
TEST(CardFileStore, WithoutRawFilesGoesIntoTheSameCardFolder) {
  Rig rig;
  rig.settings.saveToDisk = true;
  sim::CardImage image = DriverImage();
  SetCardNumber(image, "../x");
  rig.Insert(image);
  rig.workflow.ReadCommand();
  ASSERT_EQ(rig.files.files.size(), 16u);
  const std::string folder = ParentOf(rig.files.files.begin()->first);
  ASSERT_THAT(folder, ::testing::StartsWith("/upload/.._x-"));

  rig.settings.saveToDisk = false;
  rig.settings.saveCardFile = true;
  Reinsert(rig, image);
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.messages.shown, IsEmpty());
  EXPECT_EQ(ParentOf(rig.workflow.storedCardFile()), folder);
  EXPECT_EQ(rig.files.files.size(), 17u);
  EXPECT_EQ(rig.data.CardNumberText, "");  // the screen's card number is not probed
}

TEST(CardFileStore, AFolderThatCannotBeMadeGivesTheMessage) {
  Rig rig;
  rig.settings.saveCardFile = true;
  rig.settings.uploadFolder = "/missing";
  rig.Insert(sim::SampleWorkshopCard());
  rig.workflow.ReadCommand();
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_THAT(rig.messages.shown[0].text,
              ::testing::MatchesRegex("Файлы карты не сохранены в папке /missing/RUM0000000318400\n"
                                      "Невозможно создать файл: C_.*\\.DDD"));
  EXPECT_EQ(rig.workflow.storedCardFile(), "");
}

// Opening the file gives the card data of the read.
TEST(CardFileOpen, FillsTheSlotsAsTheReadDid) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    Rig rig;
    rig.settings.saveToDisk = true;
    rig.Insert(sample.make());
    rig.workflow.ReadCommand();
    CardData opened;
    Screen screen = NewScreen();
    auto result = OpenFile(WriteDddFile(rig.workflow.cardDownload()), TestRoot(), opened, screen);
    ASSERT_TRUE(std::holds_alternative<OpenedCardFile>(result));
    EXPECT_TRUE(std::get<OpenedCardFile>(result).signatures.AllValid());
    EXPECT_EQ(std::memcmp(&opened.snapshot, &rig.data.snapshot, sizeof opened.snapshot), 0);
    EXPECT_EQ(opened.CardNumberText, rig.data.CardNumberText);
    EXPECT_EQ(opened.counts.cardType, sample.cardType);
  }
}

TrustRoots TestRoots() {
  const std::vector<uint8_t> root = sim::TestG2RootCertificate();
  return TrustRoots(TestRoot(), ParseCvCertificate(Bytes(root.data(), root.size())));
}

// DF Tachograph_G2 signs its files with its own key, an ECDSA signature
// whose length the command leaves to the card; its certificates come
// unsigned. Its card download file opens to the read's card and screen,
// for a driver card and for a workshop card, whose calibrations of 45394
// bytes the odd READ BINARY reads past offset 32767.
TEST(SignedDownload, SecondGenerationFilesAreSignedAndOpenAsTheyWereRead) {
  for (const auto make : {sim::SampleDriverG2Card, sim::SampleWorkshopG2Card}) {
    Rig rig;
    rig.settings.saveToDisk = true;
    rig.workflow.SetTrustRoot(TestRoots());
    const sim::CardImage image = make();
    SCOPED_TRACE(image.files.count(0x050A) ? "workshop" : "driver");
    rig.Insert(image);
    rig.workflow.ReadCommand();
    ASSERT_THAT(rig.messages.shown, IsEmpty());

    const CardDownload& download = rig.workflow.cardDownload();
    EXPECT_EQ(download.files.size(), image.files.size());
    ASSERT_EQ(download.g2Files.size(), image.g2Files.size());
    for (const G2DownloadedFile& file : download.g2Files) {
      EXPECT_EQ(file.bytes, image.g2Files.at(file.fileId).bytes) << std::hex << file.fileId;
      EXPECT_EQ(file.signature.has_value(), G2CarriesSignature(file.fileId)) << file.fileId;
    }
    ASSERT_TRUE(rig.workflow.signatures());
    const SignatureReport& report = *rig.workflow.signatures();
    EXPECT_TRUE(report.AllValid());
    ASSERT_TRUE(report.g2);
    EXPECT_TRUE(report.g2->msca.valid);
    EXPECT_TRUE(report.g2->card.valid);
    EXPECT_FALSE(report.g2->link.present);  // the unused link certificate file
    EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid).size(), image.g2Files.size() - 4);
    EXPECT_EQ(report.g2->files.size(), image.g2Files.size() - 4);

    const Apdu g2Sign = {0x00, 0x2A, 0x9E, 0x9A, 0x00};
    std::size_t g2Signatures = 0;
    for (const auto& apdu : rig.pcsc.log()) {
      if (apdu.command != g2Sign) continue;
      ++g2Signatures;
      EXPECT_EQ(apdu.response.size(), 64u + 2u);  // r and s of brainpoolP256r1
    }
    EXPECT_EQ(g2Signatures, image.g2Files.size() - 4);

    CardData opened;
    Screen screen = NewScreen();
    auto result = OpenFile(WriteDddFile(download), TestRoots(), opened, screen);
    ASSERT_TRUE(std::holds_alternative<OpenedCardFile>(result));
    const SignatureReport& reopened = std::get<OpenedCardFile>(result).signatures;
    ASSERT_TRUE(reopened.g2);
    EXPECT_EQ(reopened.g2->FilesWith(FileVerdict::Valid), report.g2->FilesWith(FileVerdict::Valid));
    EXPECT_EQ(std::memcmp(&opened.snapshot, &rig.data.snapshot, sizeof opened.snapshot), 0);
    Screen read = NewScreen();
    for (auto* show : {ShowG2Records, ShowG2Calibrations}) {
      show(read, rig.data);
      show(screen, opened);
    }
    EXPECT_TRUE(screen.g2.version2);
    EXPECT_TRUE(screen.g2 == read.g2);
    EXPECT_EQ(screen.g2.calibrations, image.files.count(0x050A) == 1);
  }
}

// What the message says first: that the file is no card file or is
// damaged, then the file and the detail; a control card's download is a
// card file, of a card that is not opened.
TEST(CardFileOpen, AMalformedFileChangesNothing) {
  const char kNotACardFile[] = "Файл не является файлом карты тахографа или повреждён.\n";
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  } cases[] = {
      {"truncated block",
       {0x00, 0x02, 0x00, 0x00, 0x19, 0x01},
       kNotACardFile + std::string("/tmp/x.ddd: блок файла 0002 длиной 25 байт выходит")},
      {"empty", {}, kNotACardFile + std::string("/tmp/x.ddd: файл пуст")},
      {"vehicle unit", {0x76, 0x01, 0x00}, kNotACardFile + std::string("/tmp/x.ddd: это выгрузка")},
      {"control card",
       {0x05, 0x01, 0x00, 0x00, 0x01, kCardControl},
       "Файл карты /tmp/x.ddd: карта типа 3: открываются файлы карт водителя и мастерской"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CardData data;
    data.counts.cardType = 7;
    Screen screen = NewScreen();
    screen.Edit2.text = "kept";
    EventLog events;
    RecordingDisplay display(events);
    auto result = OpenCardDownloadBytes(Bytes(c.bytes.data(), c.bytes.size()), "/tmp/x.ddd",
                                        EuropeanRootKey(), data, screen, display);
    ASSERT_TRUE(std::holds_alternative<Message>(result));
    EXPECT_THAT(std::get<Message>(result).text, ::testing::StartsWith(c.message));
    EXPECT_EQ(std::get<Message>(result).title, "Ошибка");
    EXPECT_EQ(data.counts.cardType, 7);
    EXPECT_EQ(screen.Edit2.text, "kept");
    EXPECT_THAT(events, IsEmpty());
  }
}

}  // namespace
}  // namespace velomir::test
