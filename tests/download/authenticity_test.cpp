// What the window shows of a verification: the word and colour of each
// verdict, the download tree with the verdict of every file node, the
// chain and the status line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

#include "ddd/card_download.h"
#include "ddd/signature_notices.h"
#include "download/authenticity.h"
#include "download_rig.h"
#include "model/encodings.h"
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
  for (const auto& [verdict, look] : cases)
    EXPECT_EQ(LookOf(verdict), look) << VerdictName(verdict);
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
        AuthenticityOf(VerifyCardFile(read.download, TestRoot()), read.download.cardType);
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
    EXPECT_EQ(shown.chain[0].holder, "RUS, ключ 1");  // 2B "RUS" 01 FF FF 01
    EXPECT_EQ(shown.chain[0].endOfValidity, "24.05.2035");
    EXPECT_EQ(shown.chain[1].nation, "RUS (0x2b)");  // of its signer
    EXPECT_EQ(shown.chain[1].state.text, "сертификат верен");
    EXPECT_TRUE(shown.reasons.empty());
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
  Authenticity shown = AuthenticityOf(VerifyCardFile(altered, TestRoot()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "данные изменены");
  EXPECT_EQ(NodeVerdict(shown, "EF_Vehicle_Used.bin"), "подпись верна");
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: данные изменены", C::Bad}));

  CardDownload unsignedFile = read.download;
  for (DownloadedFile& file : unsignedFile.files) {
    if (file.fileId == 0x0522) file.signature.reset();
  }
  shown = AuthenticityOf(VerifyCardFile(unsignedFile, TestRoot()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Specific_Conditions.bin"), "без подписи");
  EXPECT_EQ(shown.summary.text, "Подлинность данных: есть файлы без подписи");

  // The test chain under the European root: nothing of it is recovered.
  shown = AuthenticityOf(VerifyCardFile(read.download, EuropeanRootKey()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "проверка невозможна");
  EXPECT_EQ(NodeVerdict(shown, "EF_CA_Certificate.bin"), "сертификат не подтверждён");
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: проверка невозможна", C::Doubtful}));
  for (const CertificateRow& row : shown.chain) {
    EXPECT_EQ(row.state, (VerdictLook{"сертификат не подтверждён", C::Bad}));
    EXPECT_EQ(row.holder + row.nation + row.endOfValidity, "———");
  }

  // A file the card did not give has no block and no verdict.
  CardDownload missing = read.download;
  std::erase_if(missing.files,
                [](const DownloadedFile& f) { return f.fileId == 0x0522 || f.fileId == 0xC100; });
  shown = AuthenticityOf(VerifyCardFile(missing, TestRoot()), kCardDriver);
  EXPECT_EQ(NodeVerdict(shown, "EF_Specific_Conditions.bin"), "не прочитан");
  EXPECT_EQ(NodeVerdict(shown, "EF_Card_Certificate.bin"), "не прочитан");
  EXPECT_EQ(shown.summary,
            (VerdictLook{"Подлинность данных: неполные данные, нет файлов: EF_Specific_Conditions, "
                         "EF_Card_Certificate",
                         C::Doubtful}));
}

// The worst that applies decides: altered data, then a certificate out of
// its validity, then missing files, then data not verified; green only when
// every file of both generations is verified valid and none is missing.
TEST(Authenticity, TheStatusLineWeighsBothGenerationsAndTheMissingFiles) {
  using S = Standing;
  using V = Verdict;
  const char* const checked = "Подлинность данных: подписи верны";
  const char* const unchecked =
      "Подлинность данных: не проверено второе поколение (нет корневого сертификата), подписи "
      "первого поколения верны";
  const char* const noGen1 =
      "Подлинность данных: не проверено: нет подписанных файлов первого поколения";
  const char* const altered = "Подлинность данных: данные изменены";
  const char* const unsignedFiles = "Подлинность данных: есть файлы без подписи";
  const char* const impossible = "Подлинность данных: проверка невозможна";
  const char* const expired = "Подлинность данных: сертификат просрочен";
  const char* const incomplete = "Подлинность данных: неполные данные, нет файлов: EF_Places";
  const std::vector<std::string> none, places = {"EF_Places"};
  const struct {
    Standing gen1, gen2;
    const std::vector<std::string>& missing;
    Summary summary;
  } cases[] = {
      {S::Valid, S::Absent, none, {V::Valid, {checked, C::Good}}},
      {S::Valid, S::Valid, none, {V::Valid, {checked, C::Good}}},
      {S::Valid, S::NotChecked, none, {V::Unverified, {unchecked, C::Doubtful}}},
      {S::Absent, S::Valid, none, {V::Unverified, {noGen1, C::Doubtful}}},
      {S::Absent, S::NotChecked, none, {V::Unverified, {noGen1, C::Doubtful}}},
      {S::Absent, S::Absent, none, {V::Unverified, {noGen1, C::Doubtful}}},
      {S::Valid, S::Invalid, none, {V::Invalid, {altered, C::Bad}}},
      {S::Valid, S::Unsigned, none, {V::Unverified, {unsignedFiles, C::Doubtful}}},
      {S::Valid, S::Unverifiable, none, {V::Unverified, {impossible, C::Doubtful}}},
      {S::Invalid, S::Valid, none, {V::Invalid, {altered, C::Bad}}},
      {S::Invalid, S::NotChecked, none, {V::Invalid, {altered, C::Bad}}},
      {S::Unverifiable, S::NotChecked, none, {V::Unverified, {impossible, C::Doubtful}}},
      {S::Unsigned, S::NotChecked, none, {V::Unverified, {unsignedFiles, C::Doubtful}}},
      {S::Unverifiable, S::Invalid, none, {V::Invalid, {altered, C::Bad}}},
      {S::Unsigned, S::Absent, none, {V::Unverified, {unsignedFiles, C::Doubtful}}},
      {S::Expired, S::Absent, none, {V::Expired, {expired, C::Doubtful}}},
      {S::Valid, S::Expired, none, {V::Expired, {expired, C::Doubtful}}},
      {S::Expired, S::Invalid, none, {V::Invalid, {altered, C::Bad}}},
      {S::Valid, S::Absent, places, {V::Incomplete, {incomplete, C::Doubtful}}},
      {S::Valid, S::NotChecked, places, {V::Incomplete, {incomplete, C::Doubtful}}},
      {S::Absent, S::NotChecked, places, {V::Incomplete, {incomplete, C::Doubtful}}},
      {S::Expired, S::Absent, places, {V::Expired, {expired, C::Doubtful}}},
      {S::Invalid, S::Absent, places, {V::Invalid, {altered, C::Bad}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SummaryOf(c.gen1, c.gen2, c.missing), c.summary)
        << static_cast<int>(c.gen1) << " " << static_cast<int>(c.gen2) << " " << c.missing.size();
  }
  // Past three files the line counts the rest; the window names them all.
  EXPECT_EQ(SummaryOf(S::Valid, S::Absent,
                      {"EF_ICC", "EF_IC", "EF_Places", "EF_Faults_Data", "EF_Events_Data"})
                .look.text,
            "Подлинность данных: неполные данные, нет файлов: EF_ICC, EF_IC, EF_Places и ещё 2");
  const std::pair<Verdict, const char*> keys[] = {{V::Valid, "valid"},
                                                  {V::Unverified, "unverified"},
                                                  {V::Incomplete, "incomplete"},
                                                  {V::Expired, "expired"},
                                                  {V::Invalid, "invalid"}};
  for (const auto& [verdict, key] : keys) EXPECT_STREQ(VerdictKey(verdict), key);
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
  const Authenticity alone = AuthenticityOf(VerifyCardFile(gen1, TestRoot()), kCardDriver);
  const Authenticity shown =
      AuthenticityOf(VerifyCardFile(both, TrustRoots(TestRoot(), TestG2Root())), kCardDriver);

  // The small gen2 part lacks most files of the application.
  EXPECT_EQ(alone.summary, (VerdictLook{"Подлинность данных: подписи верны", C::Good}));
  EXPECT_THAT(
      shown.summary.text,
      ::testing::StartsWith("Подлинность данных: неполные данные, нет файлов: "
                            "G2/EF_Application_Identification_V2, G2/EF_Card_MA_Certificate, "
                            "G2/EF_Link_Certificate и ещё"));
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
  EXPECT_EQ(root.holder, "TST, ключ 2");  // FD "TST" 02 FF FF 01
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
      VerifyCardFile(read.download, TrustRoots(TestRoot(), TestG2Root())), kCardDriver);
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
      AuthenticityOf(VerifyCardFile(altered, TrustRoots(TestRoot(), TestG2Root())), kCardDriver);
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Places.bin"), "данные изменены");
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "подпись верна");  // the gen1 file
  EXPECT_EQ(G2NodeVerdict(shown, "EF_VehicleUnits_Used.bin"), "подпись верна");
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: данные изменены", C::Bad}));

  // Without a gen2 root: nothing of the gen2 part is checked, and the
  // certificates still show whom they name.
  shown = AuthenticityOf(VerifyCardFile(both, TestRoot()), kCardDriver);
  EXPECT_EQ(Gen2StandingOf(VerifyCardFile(both, TestRoot())), Standing::NotChecked);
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
  shown = AuthenticityOf(VerifyCardFile(both, TrustRoots(TestRoot(), otherRoot)), kCardDriver);
  EXPECT_EQ(Gen2StandingOf(VerifyCardFile(both, TrustRoots(TestRoot(), otherRoot))),
            Standing::Unverifiable);
  EXPECT_THAT(shown.reasons,
              ::testing::Contains(
                  "Сертификат органа выдачи второго поколения (G2/EF_CA_Certificate) не "
                  "подтверждён доверенным корнем TST, ключ 2: подпись сертификата не сходится с "
                  "его ключом"));
  EXPECT_EQ(shown.g2Chain[1].state.text, "сертификат не подтверждён");
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Places.bin"), "проверка невозможна");
}

// Every signature of DF Tachograph_G2 replaced by 64 bytes of noise.
CardDownload WithForgedG2Signatures(CardDownload download) {
  uint32_t noise = 12345;
  for (G2DownloadedFile& file : download.g2Files) {
    if (!file.signature) continue;
    file.signature->assign(64, 0);
    for (uint8_t& b : *file.signature)
      b = static_cast<uint8_t>((noise = noise * 1103515245 + 12345) >> 16);
  }
  return download;
}

// A forged second generation is never green: without a gen2 root it is
// not verified and says so in the warning colour, under the root it is
// altered; a download of that part alone has no first generation at all.
TEST(Authenticity, AForgedSecondGenerationIsNeverGreen) {
  const CardDownload forged = WithForgedG2Signatures(ReadCard(sim::SampleDriverG2Card()).download);
  const SignatureReport unrooted = VerifyCardFile(forged, TestRoot());
  ASSERT_TRUE(unrooted.AllValid());  // the gen1 part is the card's own
  Authenticity shown = AuthenticityOf(unrooted, kCardDriver);
  EXPECT_EQ(shown.summary,
            (VerdictLook{"Подлинность данных: не проверено второе поколение (нет корневого "
                         "сертификата), подписи первого поколения верны",
                         C::Doubtful}));
  EXPECT_EQ(SummaryOf(unrooted).verdict, Verdict::Unverified);
  EXPECT_EQ(G2NodeVerdict(shown, "EF_Border_Crossings.bin"), "не проверена");
  EXPECT_THAT(shown.reasons,
              ::testing::ElementsAre(
                  "Нет корневого сертификата второго поколения: сертификат органа выдачи "
                  "второго поколения (G2/EF_CA_Certificate) выдан корнем TST, ключ 2, подписи "
                  "второго поколения не проверены"));

  const SignatureReport rooted = VerifyCardFile(forged, TrustRoots(TestRoot(), TestG2Root()));
  EXPECT_EQ(SummaryOf(rooted),
            (Summary{Verdict::Invalid, {"Подлинность данных: данные изменены", C::Bad}}));

  // The sample driver card's own gen1 part with the forged gen2 part
  // appended, and the forged part alone.
  CardDownload appended = sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  appended.g2Files = forged.g2Files;
  EXPECT_EQ(SummaryOf(VerifyCardFile(appended, TestRoot())).look, shown.summary);
  CardDownload alone = forged;
  alone.files.clear();
  const SignatureReport onlyG2 = VerifyCardFile(alone, TestRoot());
  EXPECT_EQ(Gen1StandingOf(onlyG2), Standing::Absent);
  const Summary summary = SummaryOf(onlyG2);
  EXPECT_EQ(summary.verdict, Verdict::Incomplete);
  EXPECT_EQ(summary.look.colour, C::Doubtful);
  EXPECT_EQ(summary.look.text,
            "Подлинность данных: неполные данные, нет файлов: EF_ICC, EF_IC, "
            "EF_Application_Identification и ещё 13");
}

// A download that lacks any file of its card type's download is incomplete,
// named on the status line and in the window's reasons, however well the
// files it holds verify.
TEST(Authenticity, AnIncompleteDownloadNamesTheFilesItLacks) {
  const CardDownload driver = ReadCard(sim::SampleDriverCard()).download;
  const SignatureReport whole = VerifyCardFile(driver, TestRoot());
  EXPECT_TRUE(whole.completenessChecked);
  EXPECT_TRUE(whole.missing.empty());
  EXPECT_EQ(SummaryOf(whole).verdict, Verdict::Valid);
  const struct {
    uint16_t id;
    const char* name;
  } removed[] = {{0x0502, "EF_Events_Data"},    {0x0503, "EF_Faults_Data"},
                 {0x0506, "EF_Places"},         {0x0508, "EF_Control_Activity_Data"},
                 {0x0520, "EF_Identification"}, {0x050E, "EF_Driver_Card_Download"}};
  for (const auto& r : removed) {
    SCOPED_TRACE(r.name);
    CardDownload cut = driver;
    std::erase_if(cut.files, [&](const DownloadedFile& f) { return f.fileId == r.id; });
    const SignatureReport report = VerifyCardFile(cut, TestRoot());
    EXPECT_TRUE(report.AllValid());
    EXPECT_EQ(report.missing, std::vector<uint16_t>{r.id});
    const Authenticity shown = AuthenticityOf(report, kCardDriver);
    EXPECT_EQ(
        shown.summary,
        (VerdictLook{std::string("Подлинность данных: неполные данные, нет файлов: ") + r.name,
                     C::Doubtful}));
    EXPECT_THAT(
        shown.reasons,
        ::testing::ElementsAre(std::string("Неполные данные: в файле карты нет файлов ") + r.name));
  }

  // Cut after EF_Application_Identification: every later file is named.
  CardDownload cut = driver;
  cut.files.resize(3);
  ASSERT_EQ(cut.files.back().fileId, 0x0501);
  const SignatureReport report = VerifyCardFile(cut, TestRoot());
  EXPECT_EQ(report.missing,
            (std::vector<uint16_t>{0x0520, 0x0521, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x0507,
                                   0x0508, 0x0522, 0xC100, 0xC108, 0x050E}));
  EXPECT_EQ(SummaryOf(report).verdict, Verdict::Incomplete);

  // A workshop card's download has its calibrations.
  CardDownload workshop = ReadCard(sim::SampleWorkshopCard()).download;
  EXPECT_TRUE(VerifyCardFile(workshop, TestRoot()).missing.empty());
  std::erase_if(workshop.files, [](const DownloadedFile& f) { return f.fileId == 0x050A; });
  EXPECT_EQ(MissingNames(VerifyCardFile(workshop, TestRoot())),
            std::vector<std::string>{"EF_Calibration"});
}

// The gen2 part holds every file of its version: the files of version 2
// only when its identification says version 2.
TEST(Authenticity, TheSecondGenerationPartHoldsEveryFileOfItsVersion) {
  const CardDownload g2 = ReadCard(sim::SampleDriverG2Card()).download;
  const TrustRoots roots(TestRoot(), TestG2Root());
  EXPECT_TRUE(VerifyCardFile(g2, roots).g2Missing.empty());
  CardDownload noPlaces = g2;
  std::erase_if(noPlaces.g2Files, [](const G2DownloadedFile& f) { return f.fileId == 0x0506; });
  const SignatureReport report = VerifyCardFile(noPlaces, roots);
  EXPECT_EQ(MissingNames(report), std::vector<std::string>{"G2/EF_Places"});
  EXPECT_EQ(AuthenticityOf(report, kCardDriver).summary.text,
            "Подлинность данных: неполные данные, нет файлов: G2/EF_Places");

  // Of version 1 (minor byte of cardStructureVersion 0) the version-2 files
  // are not asked for.
  CardDownload version1 = g2;
  for (G2DownloadedFile& f : version1.g2Files) {
    if (f.fileId == 0x0501) f.bytes[2] = 0x00;
  }
  std::erase_if(version1.g2Files, [](const G2DownloadedFile& f) {
    return f.fileId == 0x0525 || (f.fileId >= 0x0526 && f.fileId <= 0x0530);
  });
  EXPECT_TRUE(VerifyCardFile(version1, roots).g2Missing.empty());
  // Of version 2 they are.
  CardDownload version2 = g2;
  std::erase_if(version2.g2Files, [](const G2DownloadedFile& f) { return f.fileId == 0x0528; });
  EXPECT_EQ(MissingNames(VerifyCardFile(version2, roots)),
            std::vector<std::string>{"G2/EF_Border_Crossings"});
}

// A card certificate that expired before the download makes its chain
// "сертификат просрочен", never green, and says when.
TEST(Authenticity, AnExpiredCertificateIsNotGreen) {
  CardDownload driver = ReadCard(sim::SampleDriverCard()).download;
  const SignatureReport good = VerifyCardFile(driver, TestRoot());
  CertificateContent content = good.card.content;
  content.endOfValidity = good.downloadTime - 1;
  driver.Put(
      DownloadedFile{0xC100, sim::IssueCertificate(content, sim::kTestMemberStateCaKeyPem), {}});
  const SignatureReport report = VerifyCardFile(driver, TestRoot());
  const Authenticity shown = AuthenticityOf(report, kCardDriver);
  EXPECT_EQ(SummaryOf(report).verdict, Verdict::Expired);
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: сертификат просрочен", C::Doubtful}));
  EXPECT_EQ(shown.chain[1].state, (VerdictLook{"сертификат просрочен", C::Doubtful}));
  EXPECT_EQ(shown.chain[1].endOfValidity, DateText(good.downloadTime - 1));
  EXPECT_EQ(NodeVerdict(shown, "EF_Card_Certificate.bin"), "сертификат просрочен");
  EXPECT_EQ(NodeVerdict(shown, "EF_Places.bin"), "проверка невозможна");
  ASSERT_EQ(shown.reasons.size(), 1u);
  EXPECT_EQ(shown.reasons[0],
            "Сертификат карты (EF_Card_Certificate): сертификат просрочен, "
            "срок действия истёк " +
                DateText(good.downloadTime - 1) + ", до выгрузки " +
                TimeTextMinutes(good.downloadTime));
}

// A card past its end of validity at the download is marked, whatever its
// signatures say; the verdict stays theirs.
TEST(Authenticity, AnExpiredCardIsMarkedBesideItsVerdict) {
  SignatureReport report = VerifyCardFile(ReadCard(sim::SampleDriverCard()).download, TestRoot());
  ASSERT_FALSE(report.cardExpired);
  EXPECT_EQ(AuthenticityOf(report, kCardDriver).cardExpiry, VerdictLook{});
  report.cardExpired = true;
  report.cardExpiryDate = report.downloadTime - 86400;
  const Authenticity shown = AuthenticityOf(report, kCardDriver);
  EXPECT_EQ(shown.cardExpiry, (VerdictLook{"срок действия карты истёк", C::Bad}));
  EXPECT_EQ(shown.summary, (VerdictLook{"Подлинность данных: подписи верны", C::Good}));
  EXPECT_THAT(
      shown.reasons,
      ::testing::ElementsAre("Срок действия карты истёк " + DateText(report.downloadTime - 86400) +
                             ", до выгрузки " + TimeTextMinutes(report.downloadTime)));
}

// The chain through a link certificate shows the link as a row of its own,
// named by where it came from; a forged link is refused and says why.
TEST(Authenticity, AChainThroughALinkShowsTheLink) {
  const sim::TestG2LinkChain chain = sim::MakeTestG2LinkChain();
  CardDownload both =
      sim::WithTestG2Part(sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  both.PutG2(G2DownloadedFile{0xC108, chain.memberState, {}});
  const auto link = [](const std::vector<uint8_t>& bytes) {
    return *ParseG2LinkCertificate(Bytes(bytes.data(), bytes.size()));
  };
  struct Case {
    const char* what;
    const std::vector<uint8_t>* cardLink;
    const std::vector<uint8_t>* givenLink;
    const char* row;
    VerdictLook state;
    const char* node;  // EF_Link_Certificate.bin in the tree
  };
  const Case cases[] = {
      {"the card's link",
       &chain.link,
       nullptr,
       "Сертификат связи (EF_Link_Certificate)",
       {"сертификат верен", C::Good},
       "сертификат верен"},
      {"a given link",
       nullptr,
       &chain.link,
       "Сертификат связи (файл доверия)",
       {"сертификат верен", C::Good},
       "не используется"},
      {"a forged link in the card",
       &chain.forgedLink,
       nullptr,
       "Сертификат связи (EF_Link_Certificate)",
       {"сертификат не подтверждён", C::Bad},
       "сертификат не подтверждён"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CardDownload d = both;
    if (c.cardLink) d.PutG2(G2DownloadedFile{0xC109, *c.cardLink, {}});
    TrustRoots roots(TestRoot(), TestG2Root());
    if (c.givenLink) roots.g2Links.push_back(link(*c.givenLink));
    const SignatureReport report = VerifyCardFile(d, roots);
    const Authenticity shown = AuthenticityOf(report, kCardDriver);
    ASSERT_EQ(shown.g2Chain.size(), 4u);
    EXPECT_EQ(shown.g2Chain[0].state, (VerdictLook{"доверенный", C::Good}));
    EXPECT_EQ(shown.g2Chain[0].holder, "TST, ключ 2");
    EXPECT_EQ(shown.g2Chain[1].name, c.row);
    EXPECT_EQ(shown.g2Chain[1].state, c.state);
    EXPECT_EQ(G2NodeVerdict(shown, "EF_Link_Certificate.bin"), c.node);
    const bool holds = c.state.colour == C::Good;
    EXPECT_EQ(Gen2StandingOf(report), holds ? Standing::Valid : Standing::Unverifiable);
    if (!holds) {
      EXPECT_THAT(shown.reasons,
                  ::testing::Contains("Сертификат связи (G2/EF_Link_Certificate) не подтверждён "
                                      "доверенным корнем TST, ключ 2: подпись сертификата не "
                                      "сходится с его ключом"));
    }
  }
}

}  // namespace
}  // namespace velomir::test
