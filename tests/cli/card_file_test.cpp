// velomir-cli with card download files: read --ddd / --ddd-dir, open FILE,
// --trust-root.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli_app.h"
#include "ddd/card_download.h"
#include "ddd/ddd_file.h"
#include "ddd/verification.h"
#include "model/encodings.h"
#include "model/file_system.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"
#include "tests/ddd/download_fixture.h"
#include "tests/support/temporary_folder.h"

namespace velomir {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

// The single reader name that every test inserts its card into and removes it from.
constexpr char kReader[] = "Virtual Tachograph Reader 00 00";

// Each test gets a fake PC/SC layer, the real file system, captured standard output and error, and
// a temporary folder that holds every file a test writes or reads by name.
class CardFileCli : public ::testing::Test {
 protected:
  // Writes the test root key as root.bin before every test, so any run can pass `--trust-root
  // Path("root.bin")` without preparing it.
  void SetUp() override {
    const std::vector<uint8_t> root = sim::TestRootKeyFile();
    Write("root.bin", std::string(root.begin(), root.end()));
  }

  // Both streams are emptied first so each run's messages are checked on their own; the services
  // share the same pcsc_ and files_, so a card inserted earlier stays in its reader across runs.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    CliServices services{pcsc_, files_, out_, err_};
    return RunCli(args, services);
  }
  // Every name resolves inside the temporary folder, so tests never reach files outside it.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Binary mode keeps key and .ddd bytes unchanged; an existing file of that name is truncated and
  // rewritten.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // Parses a screen file the CLI wrote; nlohmann throws on malformed JSON, which fails the test.
  json Screen(const std::string& name) const { return json::parse(Read(name)); }

  // Reads the card with its .ddd, export and screen.
  void ReadCard(sim::CardImage image) {
    // The read always writes card.ddd, read.xls and read.json, so a second call in the same test
    // first needs card.ddd removed: the CLI refuses to overwrite an existing file.
    pcsc_.InsertCard(kReader, std::move(image));
    ASSERT_EQ(Run({"read", "--trust-root", Path("root.bin"), "--ddd", Path("card.ddd"), "--export",
                   Path("read.xls"), "--screen", Path("read.json")}),
              kExitOk)
        << err_.str();
  }

  sim::FakePcsc pcsc_;
  RealFileSystem files_;
  std::ostringstream out_;
  std::ostringstream err_;
  test::TemporaryFolder temporary_;
  // Initialised from temporary_, which is declared just above and so is constructed first;
  // swapping the two declarations would read the path of an unconstructed folder.
  fs::path dir_{temporary_.path()};
};

TEST_F(CardFileCli, OpenOfTheFileShowsWhatTheReadShowed) {
  // The round trip from read to file to open must hold for both the driver and the workshop
  // sample.
  for (auto make : {sim::SampleDriverCard, sim::SampleWorkshopCard}) {
    ReadCard(make());
    EXPECT_EQ(err_.str(), "");
    ASSERT_EQ(Run({"open", Path("card.ddd"), "--trust-root", Path("root.bin"), "--export",
                   Path("open.xls"), "--screen", Path("open.json")}),
              kExitOk)
        << err_.str();
    EXPECT_EQ(err_.str(), "");
    // Both screens come from the same card, one live and one through its .ddd file.
    json read = Screen("read.json"), opened = Screen("open.json");
    // The reader's state (its list, the card in it, the indicator) is not
    // the card's; everything else is.
    for (json* s : {&read, &opened}) {
      (*s)["controls"].erase("ComboBox2");
      (*s)["controls"].erase("CardImage");
      (*s)["controls"]["visible"].erase("LedIcon");
    }
    // Once the reader-dependent entries are erased, the two screens must match in every remaining
    // control.
    EXPECT_EQ(opened["controls"], read["controls"]);
    EXPECT_EQ(opened["cardType"], read["cardType"]);
    EXPECT_EQ(opened["signatures"], read["signatures"]);
    // With only root.bin given, the gen1 chain from the member state certificate to the card
    // certificate verifies.
    EXPECT_EQ(read["signatures"]["chain"], (json{{"msca", true}, {"card", true}}));
    // Twelve signed files are reported for the sample, each with its own verdict.
    EXPECT_EQ(read["signatures"]["files"].size(), 12u);
    EXPECT_EQ(read["signatures"]["files"]["EF_Identification"], "valid");
    EXPECT_EQ(Read("open.xls"), Read("read.xls"));
    // The card is taken out and card.ddd deleted so the next sample can be inserted and written
    // under the same names.
    pcsc_.RemoveCard(kReader);
    fs::remove(Path("card.ddd"));
  }
}

TEST_F(CardFileCli, AnAlteredFileOpensWithTheNoticeAndExitZero) {
  ReadCard(sim::SampleDriverCard());
  std::string file = Read("card.ddd");
  // One bit flipped 200 bytes from the end changes data but leaves the file parseable, so opening
  // it still succeeds.
  file[file.size() - 200] ^= 0x01;  // inside the last signature block (EF_Specific_Conditions)
  Write("altered.ddd", file);
  EXPECT_EQ(Run({"open", Path("altered.ddd"), "--trust-root", Path("root.bin"), "--screen",
                 Path("s.json")}),
            kExitOk);
  // The warning names only the altered file: the signature does not match the data, so the data
  // was changed.
  EXPECT_EQ(err_.str(),
            "Внимание: Подпись не совпадает с данными, данные изменены: EF_Specific_Conditions\n");
  const json s = Screen("s.json");
  EXPECT_EQ(s["signatures"]["files"]["EF_Specific_Conditions"], "invalid");
  // The other files keep their verdicts, and the alteration produces no screen message, only the
  // stderr warning.
  EXPECT_EQ(s["signatures"]["files"]["EF_Places"], "valid");
  EXPECT_TRUE(s["messages"].empty());
}

TEST_F(CardFileCli, ATruncatedFileGivesTheMessageAndNoView) {
  ReadCard(sim::SampleDriverCard());
  const std::string file = Read("card.ddd");
  // Half the file leaves a block whose declared length runs past the end, so parsing fails before
  // any signature check.
  Write("short.ddd", file.substr(0, file.size() / 2));
  // No trust root is given because the failure comes from the file's structure, not from
  // verification.
  EXPECT_EQ(Run({"open", Path("short.ddd"), "--screen", Path("s.json")}), kExitFailure);
  // What it means first, the detail after, on one line.
  EXPECT_THAT(err_.str(), ::testing::StartsWith(
                              "Ошибка: Файл не является файлом карты тахографа или повреждён. " +
                              Path("short.ddd") + ": блок файла "));
  EXPECT_THAT(err_.str(), HasSubstr("выходит за конец файла"));
  const json s = Screen("s.json");
  // No view is built: the tab control stays empty, Panel3 is hidden and the screen has no
  // signatures key.
  EXPECT_TRUE(s["controls"]["TabControl1"].empty());
  EXPECT_FALSE(s["controls"]["visible"]["Panel3"]);
  EXPECT_FALSE(s.contains("signatures"));
}

TEST_F(CardFileCli, AnExistingFileIsNeverOverwritten) {
  Write("card.ddd", "keep");
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  // The run fails before writing, and the earlier contents stay byte for byte.
  EXPECT_EQ(Run({"read", "--ddd", Path("card.ddd")}), kExitFailure);
  EXPECT_THAT(err_.str(), HasSubstr("Файл уже существует, он не перезаписан: " + Path("card.ddd")));
  EXPECT_EQ(Read("card.ddd"), "keep");
}

TEST_F(CardFileCli, DddDirNamesTheFileByTheConvention) {
  pcsc_.InsertCard(kReader, sim::SampleWorkshopCard());
  // With --ddd-dir the CLI chooses the name, so the test lists the folder to find it.
  ASSERT_EQ(Run({"read", "--trust-root", Path("root.bin"), "--ddd-dir", Path("out")}), kExitOk)
      << err_.str();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Path("out"))) {
    names.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(names.size(), 1u);
  // Exactly one file: C_ prefix, eight digits, four digits, the holder's initial and surname, the
  // card number and a .DDD extension.
  EXPECT_THAT(names[0],
              ::testing::MatchesRegex("C_[0-9]{8}_[0-9]{4}_А_Кузнецов_RUM0000000318400\\.DDD"));
}

// The records of DF Tachograph_G2 in the screen JSON, the same from the
// read and from its card download file: the sample's events and faults
// that only the second generation records among them, and the analysis
// from the second application's days.
TEST_F(CardFileCli, Gen2RecordsInTheScreenOfTheReadAndOfItsFile) {
  ReadCard(sim::SampleDriverG2Card());
  ASSERT_EQ(Run({"open", Path("card.ddd"), "--trust-root", Path("root.bin"), "--screen",
                 Path("open.json")}),
            kExitOk);
  const json read = Screen("read.json"), opened = Screen("open.json");
  // The gen2 section and the analysis must come out the same from the live card and from its file.
  EXPECT_EQ(opened["g2"], read["g2"]);
  EXPECT_EQ(opened["analysis"], read["analysis"]);
  const json& g2 = read["g2"];
  // Collects column col of every row of a grid; each cell must be a JSON string for the conversion
  // to std::string.
  const auto column = [](const json& grid, int col) {
    std::vector<std::string> cells;
    for (const json& row : grid) cells.push_back(row[col]);
    return cells;
  };
  const auto firstColumn = [&column](const json& grid) { return column(grid, 0); };
  EXPECT_THAT(firstColumn(g2["events"]),
              ::testing::IsSupersetOf({"  011 - Конфликт времени (GNSS и внутренние часы БУ)",
                                       "  015 - Аномалия GNSS", "  003 - Нестыковка времени"}));
  EXPECT_THAT(firstColumn(g2["faults"]),
              ::testing::IsSupersetOf({"  054 - Неисправность внутреннего приемника GNSS",
                                       "  057 - Неисправность интерфейса ITS",
                                       "  058 - Неисправность внутреннего датчика"}));
  // One record a day, the newest first.
  ASSERT_EQ(g2["activityDays"].size(), read["analysis"]["days"].size());
  // The analysis lists days oldest first, so its last day is the gen2 list's first.
  EXPECT_EQ(g2["activityDays"][0]["date"], read["analysis"]["days"].back()["date"]);
  EXPECT_THAT(column(g2["conditions"], 1),
              ::testing::IsSupersetOf({"Паром/Поезд. Начало.", "Паром/Поезд. Конец."}));
  EXPECT_EQ(g2["identification"][8], (json{"Фамилия", "Петров"}));
  EXPECT_EQ(g2["licence"][2], (json{"Номер", "7711 482915"}));
  EXPECT_EQ(g2["control"][6], (json{"Проверка калибровки на дороге", "+"}));
  EXPECT_EQ(g2["cardDownload"][0][0], "Дата последней выгрузки данных");
  // The analysis took its days from the second application, not the first.
  EXPECT_EQ(read["analysis"]["daySource"], "g2");
}

// The gen2 part of a file is verified by a gen2 root certificate given
// beside the gen1 key, and only then; the gen1 verdicts stay as they were.
TEST_F(CardFileCli, Gen2FilesVerifyWithAGen2RootCertificate) {
  ReadCard(sim::SampleDriverG2Card());
  const std::string read = Read("card.ddd");
  // The written download is parsed back; a successful parse holds DddContents in the variant.
  const auto parsed =
      ParseDddFile(Bytes(reinterpret_cast<const uint8_t*>(read.data()), read.size()));
  ASSERT_TRUE(std::holds_alternative<DddContents>(parsed));
  const CardDownload download = std::get<DddContents>(parsed).download;
  // The parsed download is written again as g2.ddd, so the test opens a file produced by
  // WriteDddFile rather than by the read.
  Write("g2.ddd", WriteDddFile(download));
  const std::vector<uint8_t> g2Root = sim::TestG2RootCertificate();
  Write("g2root.bin", std::string(g2Root.begin(), g2Root.end()));
  // The gen1 verdicts from the live read are the reference for every open below.
  const json gen1Signatures = Screen("read.json")["signatures"];

  ASSERT_EQ(Run({"open", Path("g2.ddd"), "--trust-root", Path("root.bin"), "--screen",
                 Path("no-root.json")}),
            kExitOk);
  EXPECT_EQ(err_.str(),
            "Внимание: Нет корневого сертификата второго поколения: подписи файлов "
            "DF Tachograph_G2 не проверены\n");
  json s = Screen("no-root.json")["signatures"];
  EXPECT_EQ(s["chain"], gen1Signatures["chain"]);
  EXPECT_EQ(s["files"], gen1Signatures["files"]);
  // Without a gen2 root nothing in the gen2 chain verifies, so each gen2 file is "unverifiable",
  // not "invalid".
  EXPECT_EQ(s["g2"]["chain"], (json{{"root", false}, {"msca", false}, {"card", false}}));
  EXPECT_EQ(s["g2"]["files"]["EF_Places"], "unverifiable");
  // Not verified, whole.
  EXPECT_EQ(s["verdict"], "unverified");
  EXPECT_EQ(s["complete"], true);
  EXPECT_EQ(s["missing"], json::array());

  ASSERT_EQ(Run({"open", Path("g2.ddd"), "--trust-root", Path("g2root.bin"), "--trust-root",
                 Path("root.bin"), "--screen", Path("g2.json")}),
            kExitOk);
  EXPECT_EQ(err_.str(), "");
  s = Screen("g2.json")["signatures"];
  EXPECT_EQ(s["files"], gen1Signatures["files"]);
  EXPECT_EQ(s["g2"]["chain"], (json{{"root", true}, {"msca", true}, {"card", true}}));
  // Every signed gen2 file of the download gets a verdict once the gen2 root is known.
  EXPECT_EQ(s["g2"]["files"].size(), test::SignedG2Ids(download).size());
  EXPECT_EQ(s["g2"]["files"]["EF_Places"], "valid");
  EXPECT_EQ(s["g2"]["files"]["EF_Identification"], "valid");
  EXPECT_EQ(s["verdict"], "valid");

  CardDownload altered = download;
  // FindG2 gives the stored gen2 file for 0x0506; a copy is altered and PutG2 stores it back, so
  // only that file's byte 100 differs.
  G2DownloadedFile places = *altered.FindG2(0x0506);
  places.bytes[100] ^= 0x01;
  altered.PutG2(places);
  Write("altered.ddd", WriteDddFile(altered));
  ASSERT_EQ(Run({"open", Path("altered.ddd"), "--trust-root", Path("root.bin"), "--trust-root",
                 Path("g2root.bin"), "--screen", Path("altered.json")}),
            kExitOk);
  EXPECT_EQ(err_.str(),
            "Внимание: Подпись не совпадает с данными, данные изменены: G2/EF_Places\n");
  s = Screen("altered.json")["signatures"];
  EXPECT_EQ(s["g2"]["files"]["EF_Places"], "invalid");
  EXPECT_EQ(s["g2"]["files"]["EF_Identification"], "valid");
  EXPECT_EQ(s["files"], gen1Signatures["files"]);
  // One invalid gen2 file makes the whole verdict "invalid", though every gen1 verdict is
  // unchanged.
  EXPECT_EQ(s["verdict"], "invalid");
}

// A card file is "valid" only when whole and verified to a trusted root:
// one that lacks files, one whose gen2 part is forged (no gen2 root
// given), one whose card certificate expired before the download are not,
// in the screen's "signatures" and on standard error.
TEST_F(CardFileCli, IncompleteForgedAndExpiredFilesAreNeverValid) {
  ReadCard(sim::SampleDriverCard());
  EXPECT_EQ(Screen("read.json")["signatures"]["verdict"], "valid");
  EXPECT_EQ(Screen("read.json")["signatures"]["complete"], true);
  EXPECT_EQ(Screen("read.json")["signatures"]["missing"], json::array());
  const std::string read = Read("card.ddd");
  const auto parsed =
      ParseDddFile(Bytes(reinterpret_cast<const uint8_t*>(read.data()), read.size()));
  const CardDownload driver = std::get<DddContents>(parsed).download;

  CardDownload cut = driver;
  // Dropping 0x0506 and 0x0508 leaves the signatures intact but the file incomplete; the case
  // below names them EF_Places and EF_Control_Activity_Data.
  std::erase_if(cut.files,
                [](const DownloadedFile& f) { return f.fileId == 0x0506 || f.fileId == 0x0508; });
  CardDownload expired = driver;
  KeyIdentifier holder{};
  // Eight bytes from offset 1 of file 0x0002 become the certificate holder, so the replacement
  // certificate belongs to the same card.
  std::copy_n(driver.Find(0x0002)->bytes.begin() + 1, 8, holder.begin());
  // File 0xC100 is replaced by a test card certificate that, by the expected message, expired on
  // 01.01.1970.
  expired.Put(DownloadedFile{
      0xC100, sim::TestCardCertificate(sim::kTestDriverCardKeyPem, holder, kCardDriver, 1), {}});
  CardDownload forged = sim::SignedDownloadOf(sim::SampleDriverG2Card(), kCardDriver);
  for (G2DownloadedFile& file : forged.g2Files) {
    // Every gen2 signature present is replaced with 64 bytes of 0x5A; with no gen2 root given this
    // shows as "unverified", not "invalid".
    if (file.signature) file.signature->assign(64, 0x5A);
  }
  CardDownload onlyG2 = forged;
  // Keeping only the gen2 part leaves every gen1 file missing: 16 of them, checked after the loop.
  onlyG2.files.clear();
  const struct {
    const char* name;
    const CardDownload& download;
    const char* verdict;
    json missing;
    const char* stderrHas;
  } cases[] = {
      {"cut", cut, "incomplete", json{"EF_Places", "EF_Control_Activity_Data"},
       "Внимание: Неполные данные: в файле карты нет файлов EF_Places, "
       "EF_Control_Activity_Data\n"},
      {"expired", expired, "expired", json::array(),
       "Внимание: Сертификат карты (EF_Card_Certificate): сертификат просрочен, срок действия "
       "истёк 01.01.1970"},
      {"forged", forged, "unverified", json::array(),
       "Внимание: Нет корневого сертификата второго поколения"},
      {"only-g2", onlyG2, "incomplete", json::array(),
       "Неполные данные: в файле карты нет файлов EF_ICC, EF_IC, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(std::string(c.name) + ".ddd", WriteDddFile(c.download));
    ASSERT_EQ(Run({"open", Path(std::string(c.name) + ".ddd"), "--trust-root", Path("root.bin"),
                   "--screen", Path(std::string(c.name) + ".json")}),
              kExitOk);
    EXPECT_THAT(err_.str(), HasSubstr(c.stderrHas));
    const json s = Screen(std::string(c.name) + ".json")["signatures"];
    EXPECT_EQ(s["verdict"], c.verdict);
    // In every case "complete" is true exactly when the "missing" list is empty.
    EXPECT_EQ(s["complete"], s["missing"].empty());
    if (!c.missing.empty()) {
      EXPECT_EQ(s["missing"], c.missing);
    }
  }
  EXPECT_EQ(Screen("only-g2.json")["signatures"]["missing"].size(), 16u);
}

// A link certificate given with --trust-root leads from the gen2 root to
// the later root of the member state, and only a genuine one; a card past
// its end of validity at the download says so in "signatures" and on
// standard error.
TEST_F(CardFileCli, ALinkCertificateFileAndAnExpiredCard) {
  const sim::TestG2LinkChain chain = sim::MakeTestG2LinkChain();
  CardDownload linked = sim::SignedDownloadOf(sim::SampleDriverG2Card(), kCardDriver);
  // The member state certificate that the link leads to is stored in the gen2 part as file 0xC108.
  linked.PutG2(G2DownloadedFile{0xC108, chain.memberState, {}});
  Write("linked.ddd", WriteDddFile(linked));
  const std::vector<uint8_t> g2Root = sim::TestG2RootCertificate();
  Write("g2root.bin", std::string(g2Root.begin(), g2Root.end()));
  Write("link.bin", std::string(chain.link.begin(), chain.link.end()));
  Write("forged.bin", std::string(chain.forgedLink.begin(), chain.forgedLink.end()));
  const struct {
    const char* link;  // nullptr: none given
    json chain;
    const char* verdict;
  } cases[] = {
      {nullptr, {{"root", false}, {"msca", false}, {"card", false}}, "unverified"},
      {"link.bin", {{"root", true}, {"link", true}, {"msca", true}, {"card", true}}, "valid"},
      {"forged.bin",
       {{"root", true}, {"link", false}, {"msca", false}, {"card", false}},
       "unverified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link ? c.link : "no link");
    std::vector<std::string> args = {"open",           Path("linked.ddd"), "--trust-root",
                                     Path("root.bin"), "--trust-root",     Path("g2root.bin"),
                                     "--screen",       Path("linked.json")};
    // The link certificate goes in as a third --trust-root; with no link the chain stops at the
    // root.
    if (c.link) args.insert(args.end(), {"--trust-root", Path(c.link)});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    const json s = Screen("linked.json")["signatures"];
    EXPECT_EQ(s["g2"]["chain"], c.chain);
    EXPECT_EQ(s["verdict"], c.verdict);
    // None of these cards had expired at the download.
    EXPECT_EQ(s["cardExpired"], false);
  }

  // The sample driver card expired the day before its download, signed as
  // the card signs it.
  const sim::CardImage image = sim::ExpiredSampleDriverCard();
  // The expected message below is built from this download time: the card's validity ended one day
  // (86400 s) earlier.
  const uint32_t at = DownloadTimeOf(sim::SignedDownloadOf(image, kCardDriver));
  Write("expired.ddd", WriteDddFile(sim::SignedDownloadOf(image, kCardDriver)));
  ASSERT_EQ(Run({"open", Path("expired.ddd"), "--trust-root", Path("root.bin"), "--screen",
                 Path("expired.json")}),
            kExitOk);
  EXPECT_EQ(err_.str(), "Внимание: Срок действия карты истёк " + DateText(at - 86400) +
                            ", до выгрузки " + TimeTextMinutes(at) + "\n");
  const json s = Screen("expired.json")["signatures"];
  EXPECT_EQ(s["cardExpired"], true);
  // An expired card is reported but does not change the verdict.
  EXPECT_EQ(s["verdict"], "valid");  // the signatures hold all the same
}

TEST_F(CardFileCli, UnusableTrustRootAndCardTypesWithoutCardFiles) {
  // 143 bytes of 'k' are not a usable key file, so the read fails and the message names the file.
  Write("bad.bin", std::string(143, 'k'));
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  EXPECT_EQ(Run({"read", "--trust-root", Path("bad.bin")}), kExitFailure);
  EXPECT_THAT(err_.str(), HasSubstr("Файл ключа доверия " + Path("bad.bin")));
  // A gen2 certificate that is neither a self-signed root nor a link is no
  // trust root.
  const std::vector<uint8_t> msca = sim::TestG2MemberStateCertificate();
  Write("msca.bin", std::string(msca.begin(), msca.end()));
  Write("x.ddd", "a card file");
  // The contents of x.ddd are not a card file, but the expected failure is about the trust root: a
  // member state certificate is neither a gen2 root nor a link.
  EXPECT_EQ(Run({"open", Path("x.ddd"), "--trust-root", Path("msca.bin")}), kExitFailure);
  EXPECT_THAT(err_.str(),
              HasSubstr("корневым сертификатом или сертификатом связи второго поколения"));
  pcsc_.RemoveCard(kReader);
  pcsc_.InsertCard(kReader, sim::SampleControlCard());
  // A control card cannot be saved as a .ddd, and no file is created for it.
  EXPECT_EQ(Run({"read", "--ddd", Path("c.ddd")}), kExitFailure);
  EXPECT_THAT(err_.str(), HasSubstr("только для карт водителя и мастерской"));
  EXPECT_FALSE(fs::exists(Path("c.ddd")));
}

}  // namespace
}  // namespace velomir
