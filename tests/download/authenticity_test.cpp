// What the window shows of a verification: the word and colour of each
// verdict, the download tree with the verdict of every file node, the
// chain and the status line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ddd/card_download.h"
#include "download/authenticity.h"
#include "download_rig.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"

namespace velomir::test {
namespace {

using C = VerdictColour;

EuropeanPublicKey TestRoot() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  return *ParseEuropeanPublicKey(Bytes(file.data(), file.size()));
}

TEST(Authenticity, EachVerdictHasItsWordAndColour) {
  const std::pair<FileVerdict, VerdictLook> cases[] = {
      {FileVerdict::Valid, {"подпись верна", C::Good}},
      {FileVerdict::Invalid, {"данные изменены", C::Bad}},
      {FileVerdict::Unsigned, {"без подписи", C::Doubtful}},
      {FileVerdict::Unverifiable, {"проверка невозможна", C::Doubtful}},
  };
  for (const auto& [verdict, look] : cases) EXPECT_EQ(LookOf(verdict), look) << VerdictName(verdict);
}

struct Read {
  CardDownload download;
  std::vector<ProgressNode> tree;  // the download window's
};

Read ReadCard(sim::CardImage image) {
  Rig rig;
  rig.Insert(std::move(image));
  rig.workflow.ReadCommand();
  return {rig.workflow.cardDownload(), rig.workflow.tree()};
}

std::string NodeVerdict(const Authenticity& shown, const std::string& node) {
  for (const AuthenticityNode& n : shown.tree) {
    if (n.text == node) return n.verdict.text;
  }
  return "no node " + node;
}

// The tree is the download window's, node for node, for both card types.
TEST(Authenticity, TheTreeIsTheDownloadTreeWithAVerdictOnEveryFileNode) {
  for (auto make : {sim::SampleDriverCard, sim::SampleWorkshopCard}) {
    const Read read = ReadCard(make());
    const Authenticity shown =
        AuthenticityOf(VerifyCardDownload(read.download, TestRoot()), read.download.cardType);
    ASSERT_EQ(shown.tree.size(), read.tree.size());
    for (std::size_t i = 0; i < shown.tree.size(); ++i) {
      SCOPED_TRACE(shown.tree[i].text);
      EXPECT_EQ(shown.tree[i].text, read.tree[i].text);
      EXPECT_EQ(shown.tree[i].parent, read.tree[i].parent);
      const bool folder = shown.tree[i].text == "MF" || shown.tree[i].text == "DF";
      EXPECT_EQ(shown.tree[i].verdict.text.empty(), folder);
    }
    EXPECT_EQ(NodeVerdict(shown, "EF_ICC.bin"), "не подписывается");
    EXPECT_EQ(NodeVerdict(shown, "EF_CA_Certificate.bin"), "сертификат верен");
    EXPECT_EQ(NodeVerdict(shown, "EF_Card_Certificate.bin"), "сертификат верен");
    EXPECT_EQ(NodeVerdict(shown, "EF_Identification.bin"), "подпись верна");
    EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: подписи верны", C::Good}));
    ASSERT_EQ(shown.chain.size(), 2u);
    EXPECT_EQ(shown.chain[0].nation, "RUS (0x2b)");
    EXPECT_EQ(shown.chain[0].holder, "2B 52 55 53 01 FF FF 01");
    EXPECT_EQ(shown.chain[0].endOfValidity, "24.05.2035");
    EXPECT_EQ(shown.chain[1].nation, "RUS (0x2b)");  // of its signer
    EXPECT_EQ(shown.chain[1].state.text, "сертификат верен");
  }
}

// One altered file is told on its node only; the worst verdict makes the
// status line.
TEST(Authenticity, AlteredUnsignedAndUnverifiableDownloads) {
  const Read read = ReadCard(sim::SampleDriverCard());

  CardDownload altered = read.download;
  for (DownloadedFile& file : altered.files) {
    if (file.fileId == 0x0506) file.bytes[3] ^= 0x01;
  }
  Authenticity shown = AuthenticityOf(VerifyCardDownload(altered, TestRoot()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "данные изменены");
  EXPECT_EQ(NodeVerdict(shown, "EF_Vehicle_Used.bin"), "подпись верна");
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: данные изменены", C::Bad}));

  CardDownload unsignedFile = read.download;
  for (DownloadedFile& file : unsignedFile.files) {
    if (file.fileId == 0x0522) file.signature.reset();
  }
  shown = AuthenticityOf(VerifyCardDownload(unsignedFile, TestRoot()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Specific_Conditions.bin"), "без подписи");
  EXPECT_EQ(shown.summary.text, "Подлинность данных: есть файлы без подписи");

  // The test chain under the European root: nothing of it is recovered.
  shown = AuthenticityOf(VerifyCardDownload(read.download, EuropeanRootKey()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "проверка невозможна");
  EXPECT_EQ(NodeVerdict(shown, "EF_CA_Certificate.bin"), "сертификат не подтверждён");
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: проверка невозможна", C::Doubtful}));
  for (const CertificateRow& row : shown.chain) {
    EXPECT_EQ(row.state, (VerdictLook{"сертификат не подтверждён", C::Bad}));
    EXPECT_EQ(row.holder + row.nation + row.endOfValidity, "———");
  }

  // A file the card did not give has no block and no verdict.
  CardDownload missing = read.download;
  std::erase_if(missing.files, [](const DownloadedFile& f) { return f.fileId == 0x0522 || f.fileId == 0xC100; });
  shown = AuthenticityOf(VerifyCardDownload(missing, TestRoot()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Specific_Conditions.bin"), "не прочитан");
  EXPECT_EQ(NodeVerdict(shown, "EF_Card_Certificate.bin"), "не прочитан");
}

}  // namespace
}  // namespace velomir::test
