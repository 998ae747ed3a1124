// What the window shows of a verification: the word and colour of each
// verdict, the download tree with the verdict of every file node, the
// chain and the status line.
#include <gmock/gmock.h>
#include <map>
#include <gtest/gtest.h>

#include "ddd/card_download.h"
#include "download/authenticity.h"
#include "download_rig.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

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
    EXPECT_TRUE(shown.g2Chain.empty());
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

// The worse generation decides; a second generation without its root is
// said to be unchecked and leaves a valid first generation valid.
TEST(Authenticity, TheStatusLineWeighsBothGenerations) {
  using S = Standing;
  const char* const checked = "Подлинность данных: подписи верны";
  const char* const unchecked =
      "Подлинность данных: подписи верны, второе поколение не проверено (нет корневого "
      "сертификата)";
  const char* const altered = "Подлинность данных: данные изменены";
  const char* const unsignedFiles = "Подлинность данных: есть файлы без подписи";
  const char* const impossible = "Подлинность данных: проверка невозможна";
  const struct {
    Standing gen1, gen2;
    VerdictLook look;
  } cases[] = {
      {S::Valid, S::Absent, {checked, C::Good}},
      {S::Valid, S::Valid, {checked, C::Good}},
      {S::Valid, S::NotChecked, {unchecked, C::Good}},
      {S::Valid, S::Invalid, {altered, C::Bad}},
      {S::Valid, S::Unsigned, {unsignedFiles, C::Doubtful}},
      {S::Valid, S::Unverifiable, {impossible, C::Doubtful}},
      {S::Invalid, S::Valid, {altered, C::Bad}},
      {S::Invalid, S::NotChecked, {altered, C::Bad}},
      {S::Unverifiable, S::NotChecked, {impossible, C::Doubtful}},
      {S::Unsigned, S::NotChecked, {unsignedFiles, C::Doubtful}},
      {S::Unverifiable, S::Invalid, {altered, C::Bad}},
      {S::Unsigned, S::Absent, {unsignedFiles, C::Doubtful}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummaryOf(c.gen1, c.gen2), c.look)
        << static_cast<int>(c.gen1) << " " << static_cast<int>(c.gen2);
  }
}

CvCertificate TestG2Root() {
  const std::vector<uint8_t> root = sim::TestG2RootCertificate();
  return *ParseG2RootCertificate(Bytes(root.data(), root.size()));
}

// The files of a node under "DF Tachograph_G2", by name.
std::string G2NodeVerdict(const Authenticity& shown, const std::string& node) {
  int application = -1;
  for (int i = 0; i < static_cast<int>(shown.tree.size()); ++i) {
    if (shown.tree[i].text == "DF Tachograph_G2") application = i;
    if (application >= 0 && shown.tree[i].parent == application && shown.tree[i].text == node) {
      return shown.tree[i].verdict.text;
    }
  }
  return "no G2 node " + node;
}

// A download with a gen2 part shows its chain and its branch of files; the
// first generation's rows and nodes stay as they are.
TEST(Authenticity, TheSecondGenerationHasItsChainAndItsBranch) {
  const CardDownload gen1 = sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  const CardDownload both = sim::WithTestG2Part(gen1);
  const Authenticity alone = AuthenticityOf(VerifyCardDownload(gen1, TestRoot()), kCardDriver);
  const Authenticity shown =
      AuthenticityOf(VerifyCardDownload(both, TrustRoots(TestRoot(), TestG2Root())), kCardDriver);

  EXPECT_EQ(shown.summary, alone.summary);
  ASSERT_EQ(shown.chain.size(), alone.chain.size());
  for (std::size_t i = 0; i < alone.chain.size(); ++i) {
    EXPECT_EQ(shown.chain[i].holder, alone.chain[i].holder);
    EXPECT_EQ(shown.chain[i].state, alone.chain[i].state);
  }
  ASSERT_GT(shown.tree.size(), alone.tree.size());
  for (std::size_t i = 0; i < alone.tree.size(); ++i) {
    EXPECT_EQ(shown.tree[i].text, alone.tree[i].text);
    EXPECT_EQ(shown.tree[i].verdict, alone.tree[i].verdict);
  }
  const AuthenticityNode& application = shown.tree[alone.tree.size()];
  EXPECT_EQ(application.text, "DF Tachograph_G2");
  EXPECT_EQ(application.parent, 0);  // beside "DF", under "MF"

  // The test root (FD "TST"), the test member state "RUS" and the card's
  // signing key named by the card's serial number, under "RUS".
  ASSERT_EQ(shown.g2Chain.size(), 3u);  // no link certificate
  const CertificateRow& root = shown.g2Chain[0];
  EXPECT_EQ(root.holder, "FD 54 53 54 02 FF FF 01");
  EXPECT_EQ(root.state, (VerdictLook{"доверенный", C::Good}));
  EXPECT_EQ(shown.g2Chain[1].name, "Сертификат органа выдачи (EF_CA_Certificate)");
  EXPECT_EQ(shown.g2Chain[1].nation, "RUS (0x2b)");
  EXPECT_EQ(shown.g2Chain[1].state, (VerdictLook{"сертификат верен", C::Good}));
  const CertificateRow& card = shown.g2Chain[2];
  EXPECT_EQ(card.name, "Сертификат подписи карты (EF_CardSignCertificate)");
  EXPECT_EQ(card.nation, "RUS (0x2b)");
  EXPECT_EQ(card.endOfValidity, "24.05.2035");
  EXPECT_EQ(card.state.text, "сертификат верен");

  EXPECT_EQ(G2NodeVerdict(shown, "EF_Places.bin"), "подпись верна");
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Border_Crossings.bin"), "подпись верна");
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Driving_Licence_Info.bin"), "не прочитан");
  // A file of version 2 that the download does not hold has no node.
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Load_Unload_Operations.bin"),
            "no G2 node EF_Load_Unload_Operations.bin");
}

// A read of the second-generation card: its tree is the download window's
// with both branches, every signed file valid under the two test roots.
TEST(Authenticity, AReadOfTheGen2CardShowsTheDownloadTreeWithBothBranches) {
  const Read read = ReadCard(sim::SampleDriverG2Card());
  const Authenticity shown = AuthenticityOf(
      VerifyCardDownload(read.download, TrustRoots(TestRoot(), TestG2Root())), kCardDriver);
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: подписи верны", C::Good}));
  ASSERT_EQ(shown.tree.size(), read.tree.size());
  for (std::size_t i = 0; i < shown.tree.size(); ++i) {
    EXPECT_EQ(shown.tree[i].text, read.tree[i].text);
    EXPECT_EQ(shown.tree[i].parent, read.tree[i].parent);
  }
  const std::map<std::string, std::string> certificates = {
      {"EF_Card_MA_Certificate.bin", "не подписывается"},
      {"EF_Card_Sign_Certificate.bin", "сертификат верен"},
      {"EF_CA_Certificate.bin", "сертификат верен"},
      {"EF_Link_Certificate.bin", "не используется"},  // its file holds zeros
  };
  int files = 0;
  for (const auto& [name, verdict] : certificates) EXPECT_EQ(G2NodeVerdict(shown, name), verdict);
  for (const AuthenticityNode& node : shown.tree) {
    if (node.parent <= 0 || shown.tree[node.parent].text != "DF Tachograph_G2") continue;
    ++files;
    if (!certificates.contains(node.text)) {
      EXPECT_EQ(node.verdict.text, "подпись верна") << node.text;
    }
  }
  EXPECT_EQ(files, 24);  // version 2: every file of the application
  EXPECT_EQ(shown.g2Chain.size(), 3u);
}

TEST(Authenticity, AnAlteredGen2FileFailsTheWholeVerdictAndNoRootChecksNothing) {
  const CardDownload both =
      sim::WithTestG2Part(sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  CardDownload altered = both;
  for (G2DownloadedFile& file : altered.g2Files) {
    if (file.fileId == 0x0506) file.bytes[5] ^= 0x01;
  }
  Authenticity shown =
      AuthenticityOf(VerifyCardDownload(altered, TrustRoots(TestRoot(), TestG2Root())), kCardDriver);
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Places.bin"), "данные изменены");
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "подпись верна");  // the gen1 file
  EXPECT_EQ(G2NodeVerdict(shown, "EF_VehicleUnits_Used.bin"), "подпись верна");
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: данные изменены", C::Bad}));

  // Without a gen2 root: nothing of the gen2 part is checked, and the
  // certificates still show whom they name.
  shown = AuthenticityOf(VerifyCardDownload(both, TestRoot()), kCardDriver);
  EXPECT_EQ(shown.summary.colour, C::Good);
  EXPECT_THAT(shown.summary.text, ::testing::HasSubstr("второе поколение не проверено"));
  EXPECT_EQ(shown.g2Chain[0].state, (VerdictLook{"нет корневого сертификата", C::Doubtful}));
  EXPECT_EQ(shown.g2Chain[0].holder, "—");
  for (std::size_t i = 1; i < shown.g2Chain.size(); ++i) {
    EXPECT_EQ(shown.g2Chain[i].state, (VerdictLook{"не проверен", C::Doubtful}));
    EXPECT_EQ(shown.g2Chain[i].nation, "RUS (0x2b)");
  }
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Places.bin"), "не проверена");

  // Under a root that did not issue the chain the files are unverifiable,
  // a failure of the chain, not of the root's absence.
  sim::CvCertificateFields fields;
  const std::string otherKey = sim::NewEcKeyPem(EcCurve::BrainpoolP256r1);
  fields.authorityReference = fields.holderReference = sim::TestG2RootReference();
  fields.holderAuthorisation = sim::G2Authorisation(kEquipmentEuropeanRoot);
  fields.key = *sim::EcPublicKeyOfPem(otherKey);
  const std::vector<uint8_t> other = sim::IssueCvCertificate(fields, otherKey);
  const CvCertificate otherRoot = *ParseG2RootCertificate(Bytes(other.data(), other.size()));
  shown = AuthenticityOf(VerifyCardDownload(both, TrustRoots(TestRoot(), otherRoot)), kCardDriver);
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: проверка невозможна", C::Doubtful}));
  EXPECT_EQ(shown.g2Chain[1].state.text, "сертификат не подтверждён");
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Places.bin"), "проверка невозможна");
}

}  // namespace
}  // namespace velomir::test
