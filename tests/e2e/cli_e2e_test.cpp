// velomir-cli through the real stack: pcscd with the vpcd driver and
// velomir-vcard serving the sample cards. What it saves, exports and shows
// must equal the same read on the fake PC/SC service in process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "card/system_pcsc.h"
#include "cli/cli_app.h"
#include "ddd/ddd_file.h"
#include "ddd/verification.h"
#include "download/read_workflow.h"
#include "model/file_names.h"
#include "model/file_system.h"
#include "records/card_files.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"
#include "tests/e2e/vcard_process.h"
#include "tests/support/temporary_folder.h"

namespace velomir::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::TemporaryFolder;
using test::TreeOf;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of a folder by name.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return files;
}

// The download of a card download file; nothing when it does not parse.
std::optional<CardDownload> ParsedCardFile(const std::string& file) {
  auto parsed = ParseDddFile(Bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  if (!std::holds_alternative<DddContents>(parsed)) return std::nullopt;
  return std::move(std::get<DddContents>(parsed).download);
}

// A failed read's screen: a file of the tree crossed out, no card shown.
void ExpectFailedReadScreen(const json& screen) {
  bool crossed = false;
  for (const auto& node : screen["download"]) crossed = crossed || node["image"] == 3;
  EXPECT_TRUE(crossed);
  EXPECT_TRUE(screen["controls"]["TabControl1"].empty());
}

struct CliRun {
  int status = -1;
  std::string err;
};

// Runs the built velomir-cli with the arguments (no blanks in them).
CliRun RunCliProcess(const std::string& args, const fs::path& errFile,
                     const std::string& environment = "") {
  const std::string command =
      environment + " " VELOMIR_BINARY_DIR "/cli/velomir-cli " + args + " 2>" + errFile.string();
  const int raw = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFile(errFile);
  return run;
}

class CliEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(access.OpenContext(), kScardSuccess); }
  void TearDown() override { access.CloseContext(); }

  // The same read on the fake service, in this process.
  json InProcessRead(const sim::CardImage& image, const std::string& reader, int status) {
    sim::FakePcsc fake;
    fake.InsertCard(reader, image);
    RealFileSystem files;
    std::ostringstream out, err;
    CliServices services{fake, files, out, err};
    const std::string raw = (dir / "inproc-raw").string();
    EXPECT_EQ(RunCli({"read", "--save-raw", raw, "--export", (dir / "inproc.xls").string(),
                      "--screen", (dir / "inproc.json").string()},
                     services),
              status)
        << err.str();
    return json::parse(ReadFile(dir / "inproc.json"));
  }

  // Writes the test roots of both generations to the folder; the options
  // that trust them.
  std::string TrustRootOptions() {
    std::string options;
    for (const auto& [name, bytes] : {std::pair{"root.bin", sim::TestRootKeyFile()},
                                      std::pair{"g2root.bin", sim::TestG2RootCertificate()}}) {
      std::ofstream(dir / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      options += " --trust-root " + (dir / name).string();
    }
    return options;
  }

  TemporaryFolder temporary;
  fs::path dir{temporary.path()};
  SystemPcsc pcsc;
  CardData data;
  CardAccess access{pcsc, data};
};

TEST_F(CliEndToEnd, EveryCardTypeReadsLikeTheInProcessRead) {
  const struct {
    const char* name;
    sim::CardImage (*make)();
    bool rawFiles;
    int status;  // control and company cards refuse the export
  } cards[] = {
      {"driver", sim::SampleDriverCard, true, kExitOk},
      {"workshop", sim::SampleWorkshopCard, true, kExitOk},
      {"control", sim::SampleControlCard, false, kExitFailure},
      {"company", sim::SampleCompanyCard, false, kExitFailure},
  };
  for (const auto& card : cards) {
    SCOPED_TRACE(card.name);
    const sim::CardImage image = card.make();
    const fs::path imageDir = dir / card.name;
    fs::create_directories(imageDir);
    ASSERT_TRUE(sim::SaveCardImage(image, imageDir.string()));
    VcardProcess vcard(imageDir.string(), {});
    ASSERT_TRUE(ServesItsCard(vcard, access));
    const std::string reader = access.SelectedReaderName();

    const fs::path raw = dir / (std::string(card.name) + "-raw");
    const CliRun run =
        RunCliProcess("read --reader '" + reader + "' --save-raw " + raw.string() + " --export " +
                          (dir / "real.xls").string() + " --screen " + (dir / "real.json").string(),
                      dir / "err.txt");
    EXPECT_EQ(run.status, card.status) << run.err;
    const json real = json::parse(ReadFile(dir / "real.json"));
    const json inproc = InProcessRead(image, reader, card.status);

    EXPECT_EQ(real["cardType"], inproc["cardType"]);
    EXPECT_EQ(real["cardNumber"], inproc["cardNumber"]);
    EXPECT_EQ(real["messages"], inproc["messages"]);
    EXPECT_EQ(real["download"], inproc["download"]);
    json realControls = real["controls"], inprocControls = inproc["controls"];
    realControls.erase("ComboBox2");  // the daemon lists its second virtual reader too
    inprocControls.erase("ComboBox2");
    EXPECT_EQ(realControls, inprocControls);
    EXPECT_EQ(ReadFile(dir / "real.xls"), ReadFile(dir / "inproc.xls"));

    // Raw files: exactly the card's files, byte for byte, for driver and
    // workshop cards; nothing for the others.
    const std::string number = real["cardNumber"];
    const auto saved = FolderFiles(raw / number);
    if (card.rawFiles) {
      EXPECT_EQ(saved.size(), 16u);
      auto cardFiles = FolderFiles(imageDir);
      cardFiles.erase(sim::kSigningKeyFileName);  // the virtual card's key, not a card file
      EXPECT_EQ(saved, cardFiles);
    } else {
      EXPECT_TRUE(saved.empty());
    }
    fs::remove(dir / "real.xls");
    fs::remove(dir / "inproc.xls");
    fs::remove_all(dir / "inproc-raw");
    EXPECT_EQ(vcard.Stop(), 0);
    EXPECT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
  }
}

// The signed download through the real stack: the card download file
// verifies with the test roots, holds the card's files (of both
// generations on the gen2 card) byte for byte, and opens to what the read
// showed.
TEST_F(CliEndToEnd, CardDownloadFileOfEachSampleVerifiesAndOpensAsRead) {
  const std::string trust = TrustRootOptions();
  const std::vector<uint8_t> root = sim::TestRootKeyFile();
  const std::vector<uint8_t> g2Root = sim::TestG2RootCertificate();
  const TrustRoots roots(*ParseEuropeanPublicKey(Bytes(root.data(), root.size())),
                         ParseCvCertificate(Bytes(g2Root.data(), g2Root.size())));
  for (auto make : {sim::SampleDriverCard, sim::SampleWorkshopCard, sim::SampleDriverG2Card,
                    sim::SampleWorkshopG2Card}) {
    const sim::CardImage image = make();
    const fs::path imageDir = dir / "card";
    fs::create_directories(imageDir);
    ASSERT_TRUE(sim::SaveCardImage(image, imageDir.string()));
    VcardProcess vcard(imageDir.string(), {});
    ASSERT_TRUE(ServesItsCard(vcard, access));
    const CliRun run =
        RunCliProcess("read --reader '" + access.SelectedReaderName() + "'" + trust + " --ddd " +
                          (dir / "card.ddd").string() + " --export " + (dir / "read.xls").string() +
                          " --screen " + (dir / "read.json").string(),
                      dir / "err.txt");
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.err, "");

    const std::optional<CardDownload> parsed = ParsedCardFile(ReadFile(dir / "card.ddd"));
    ASSERT_TRUE(parsed);
    const CardDownload& download = *parsed;
    EXPECT_EQ(download.files.size(), image.files.size());
    for (const DownloadedFile& f : download.files) {
      EXPECT_EQ(f.bytes, image.files.at(f.fileId).bytes) << std::hex << f.fileId;
    }
    EXPECT_EQ(download.g2Files.size(), image.g2Files.size());
    for (const G2DownloadedFile& f : download.g2Files) {
      EXPECT_EQ(f.bytes, image.g2Files.at(f.fileId).bytes) << std::hex << f.fileId;
    }
    const SignatureReport report = VerifyCardDownload(download, roots);
    EXPECT_TRUE(report.AllValid());
    EXPECT_EQ(report.g2.has_value(), !image.g2Files.empty());
    if (report.g2) {
      EXPECT_TRUE(report.g2->card.valid);
      EXPECT_EQ(report.g2->FilesWith(FileVerdict::Valid).size(), report.g2->files.size());
    }

    const CliRun open =
        RunCliProcess("open " + (dir / "card.ddd").string() + trust + " --export " +
                          (dir / "open.xls").string() + " --screen " + (dir / "open.json").string(),
                      dir / "err.txt");
    EXPECT_EQ(open.status, kExitOk) << open.err;
    json read = json::parse(ReadFile(dir / "read.json"));
    json opened = json::parse(ReadFile(dir / "open.json"));
    for (json* s : {&read, &opened}) {  // the reader's state is not the card's
      (*s)["controls"].erase("ComboBox2");
      (*s)["controls"].erase("CardImage");
      (*s)["controls"]["visible"].erase("LedIcon");
    }
    EXPECT_EQ(opened["controls"], read["controls"]);
    EXPECT_EQ(opened["g2"], read["g2"]);
    // The gen2 workshop card's calibrations, read past offset 32767 of
    // their file, shown as read.
    if (make == sim::SampleWorkshopG2Card) {
      EXPECT_EQ(read["g2"]["calibrations"].size(), 1u + 12u + 1u);  // the header, 12, empty
      EXPECT_EQ(read["g2"]["calibrations"], opened["g2"]["calibrations"]);
    }
    EXPECT_EQ(opened["signatures"], read["signatures"]);
    EXPECT_EQ(read["signatures"]["chain"], (json{{"msca", true}, {"card", true}}));
    EXPECT_EQ(ReadFile(dir / "open.xls"), ReadFile(dir / "read.xls"));
    for (const char* name : {"card.ddd", "read.xls", "open.xls"}) fs::remove(dir / name);
    fs::remove_all(imageDir);
    EXPECT_EQ(vcard.Stop(), 0);
    EXPECT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
  }
}

// The card knows it was downloaded, through the real stack: a whole read
// verified valid writes the download's time into EF_Driver_Card_Download
// of both applications, and the next read of the same card gives it back;
// that read's card download file still holds what the card had before.
// A read with --no-card-update leaves the card as it was.
TEST_F(CliEndToEnd, AValidReadMarksTheCardAndTheNextReadSeesIt) {
  const sim::CardImage image = sim::SampleDriverG2Card();
  const fs::path imageDir = dir / "driver-g2";
  ASSERT_TRUE(sim::SaveCardImage(image, imageDir.string()));
  VcardProcess vcard(imageDir.string(), {});
  ASSERT_TRUE(ServesItsCard(vcard, access));
  const std::string read =
      "read --reader '" + access.SelectedReaderName() + "'" + TrustRootOptions();
  // LastCardDownload in both applications, as a read with raw files saves them.
  const auto readMarks = [&](const std::string& options, bool quiet) {
    const fs::path raw = dir / "raw";
    fs::remove_all(raw);
    const CliRun run = RunCliProcess(read + " --save-raw " + raw.string() + options + " --screen " +
                                         (dir / "read.json").string(),
                                     dir / "err.txt");
    EXPECT_EQ(run.status, kExitOk) << run.err;
    if (quiet) {
      EXPECT_EQ(run.err, "");
    }
    const std::string number = json::parse(ReadFile(dir / "read.json"))["cardNumber"];
    return std::pair{ReadFile(raw / number / FileNameOf(ef::Driver_Card_Download)),
                     ReadFile(raw / number / G2FileNameOf(ef::Driver_Card_Download))};
  };
  const std::vector<uint8_t>& gen1Before = image.files.at(ef::Driver_Card_Download).bytes;
  const std::vector<uint8_t>& g2Before = image.g2Files.at(ef::Driver_Card_Download).bytes;
  const auto bytesOf = [](const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  ASSERT_EQ(readMarks(" --no-card-update", true),
            std::pair(bytesOf(gen1Before), bytesOf(g2Before)));

  const uint32_t before = SystemTimeNow();
  const CliRun marking =
      RunCliProcess(read + " --ddd-dir " + (dir / "ddd").string(), dir / "err.txt");
  const uint32_t after = SystemTimeNow();
  ASSERT_EQ(marking.status, kExitOk) << marking.err;
  const std::map<std::string, std::string> cardFiles = FolderFiles(dir / "ddd");
  ASSERT_EQ(cardFiles.size(), 1u);
  const std::optional<CardDownload> parsed = ParsedCardFile(cardFiles.begin()->second);
  ASSERT_TRUE(parsed);
  const CardDownload& download = *parsed;
  EXPECT_EQ(download.Find(ef::Driver_Card_Download)->bytes, gen1Before);
  EXPECT_EQ(download.FindG2(ef::Driver_Card_Download)->bytes, g2Before);

  // The sample's certificates ended before today, which the card's new
  // LastCardDownload now tells the verification: that read warns of it.
  const auto [gen1, g2] = readMarks("", false);
  EXPECT_EQ(gen1, g2);
  ASSERT_EQ(gen1.size(), 4u);
  const uint32_t marked = static_cast<uint32_t>(static_cast<uint8_t>(gen1[0])) << 24 |
                          static_cast<uint32_t>(static_cast<uint8_t>(gen1[1])) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(gen1[2])) << 8 |
                          static_cast<uint8_t>(gen1[3]);
  EXPECT_GE(marked, before);
  EXPECT_LE(marked, after);
  // The card holds the time that names the card download file of the read.
  const std::time_t markedTime = marked;
  std::tm utc{};
  gmtime_r(&markedTime, &utc);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "_%Y%m%d_%H%M_", &utc);
  EXPECT_NE(cardFiles.begin()->first.find(stamp), std::string::npos) << cardFiles.begin()->first;
  EXPECT_EQ(vcard.Stop(), 0);
  EXPECT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
}

TEST_F(CliEndToEnd, CardPulledOutMidDownloadFailsWithoutViews) {
  const fs::path imageDir = dir / "driver";
  fs::create_directories(imageDir);
  ASSERT_TRUE(sim::SaveCardImage(sim::SampleDriverCard(), imageDir.string()));
  VcardProcess vcard(imageDir.string(), {"--remove-after", "60"});
  ASSERT_TRUE(ServesItsCard(vcard, access));

  const CliRun run = RunCliProcess(
      "read --reader '" + access.SelectedReaderName() + "' --screen " + (dir / "s.json").string(),
      dir / "err.txt");
  EXPECT_EQ(run.status, kExitFailure) << run.err;
  const json s = json::parse(ReadFile(dir / "s.json"));
  ExpectFailedReadScreen(s);
  EXPECT_FALSE(s["controls"]["visible"]["Panel3"]);
  EXPECT_EQ(vcard.WaitForExit(10s), 0);
}

// SIGINT (Ctrl+C) or SIGTERM in the middle of a read through the real
// stack, raised by a preloaded library once the 40th exchange has its
// answer: the read stops there, saves no card folder and no card file, and
// exits with 128 + the signal, saying so in Russian. The card is left as
// after any read: the next one runs whole.
TEST_F(CliEndToEnd, ASignalStopsTheReadAndSavesNothing) {
  const fs::path imageDir = dir / "driver";
  fs::create_directories(imageDir);
  ASSERT_TRUE(sim::SaveCardImage(sim::SampleDriverCard(), imageDir.string()));
  VcardProcess vcard(imageDir.string(), {});
  ASSERT_TRUE(ServesItsCard(vcard, access));
  const std::string read = "read --reader '" + access.SelectedReaderName() + "' --save-raw ";

  for (const auto& [signal, status] : {std::pair<std::string, int>{"INT", 128 + SIGINT},
                                       std::pair<std::string, int>{"TERM", 128 + SIGTERM}}) {
    SCOPED_TRACE(signal);
    const fs::path upload = dir / ("upload-" + signal);
    const fs::path ddd = dir / (signal + ".ddd");
    const CliRun run =
        RunCliProcess(read + upload.string() + " --ddd " + ddd.string(), dir / "err.txt",
                      "LD_PRELOAD=" VELOMIR_SIGNAL_AT_TRANSMIT_LIBRARY
                      " VELOMIR_SIGNAL_AT_TRANSMIT=40 VELOMIR_SIGNAL=" +
                          signal);
    EXPECT_EQ(run.status, status) << run.err;
    EXPECT_NE(run.err.find("Внимание: Чтение карты отменено\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Ошибка: Чтение прервано сигналом SIG" + signal + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(TreeOf(upload.string()).empty());
    EXPECT_FALSE(fs::exists(ddd));
  }
  EXPECT_EQ(RunCliProcess(read + (dir / "whole").string(), dir / "err.txt").status, kExitOk);
  EXPECT_EQ(vcard.Stop(), 0);
}

// velomir-cli read --save-raw killed with SIGKILL before each step that
// changes the card folder's parent or the folder (a preloaded library
// counts mkdir, link, rename, unlink and rmdir calls and kills the process
// at the N-th), for every N until the read runs to its end: the card
// folder is always the earlier whole set or the new one, and what the
// next read's recovery leaves is one of them with nothing beside it.
TEST_F(CliEndToEnd, ReadKilledAtEveryStepOfItsSaveLeavesOneWholeCardFolder) {
  const sim::CardImage image = sim::SampleDriverCard();
  const fs::path imageDir = dir / "driver";
  fs::create_directories(imageDir);
  ASSERT_TRUE(sim::SaveCardImage(image, imageDir.string()));
  VcardProcess vcard(imageDir.string(), {});
  ASSERT_TRUE(ServesItsCard(vcard, access));
  const std::string read = "read --reader '" + access.SelectedReaderName() + "' --save-raw ";

  const fs::path first = dir / "first";
  ASSERT_EQ(RunCliProcess(read + first.string() + " --screen " + (dir / "s.json").string(),
                          dir / "err.txt")
                .status,
            kExitOk);
  const std::string number = json::parse(ReadFile(dir / "s.json"))["cardNumber"];
  ASSERT_FALSE(number.empty());
  const auto fresh = [&] {
    auto tree = TreeOf(first / number);
    tree["notes.txt"] = "the user's notes";
    return tree;
  }();
  // The earlier folder: other bytes in every card file, and a file of the
  // user's that the new folder keeps.
  auto writeEarlier = [&](const fs::path& card) {
    fs::create_directories(card);
    for (const auto& [name, bytes] : TreeOf(first / number)) {
      std::ofstream(card / name, std::ios::binary) << "earlier " << name;
    }
    std::ofstream(card / "notes.txt", std::ios::binary) << "the user's notes";
  };

  int killPoints = 0;
  int keptEarlier = 0;
  for (int killAt = 1;; ++killAt) {
    const fs::path upload = dir / ("upload-" + std::to_string(killAt));
    const fs::path card = upload / number;
    writeEarlier(card);
    const auto earlier = TreeOf(card);
    const CliRun run =
        RunCliProcess(read + upload.string(), dir / "err.txt",
                      "LD_PRELOAD=" VELOMIR_KILL_AT_STEP_LIBRARY " VELOMIR_KILL_AT_STEP=" +
                          std::to_string(killAt));
    if (run.status == kExitOk) {
      EXPECT_EQ(TreeOf(card), fresh);
      EXPECT_EQ(std::distance(fs::directory_iterator(upload), fs::directory_iterator()), 1);
      break;
    }
    ASSERT_EQ(run.status, 128 + SIGKILL) << "step " << killAt << ": " << run.err;
    ++killPoints;
    const auto killed = TreeOf(card);
    EXPECT_TRUE(killed == earlier || killed == fresh) << "killed before step " << killAt;
    {
      RealFileSystem disk;
      disk.StageFiles(card.string());  // what the next read does first
    }
    const auto recovered = TreeOf(card);
    EXPECT_TRUE(recovered == earlier || recovered == fresh) << "killed before step " << killAt;
    if (killed == fresh) {
      EXPECT_EQ(recovered, fresh) << killAt;
    }
    keptEarlier += recovered == earlier;
    EXPECT_EQ(std::distance(fs::directory_iterator(upload), fs::directory_iterator()), 1) << killAt;
    fs::remove_all(upload);
    ASSERT_LT(killAt, 500);
  }
  std::printf("%d kill points: %d left the earlier folder, %d the new one\n", killPoints,
              keptEarlier, killPoints - keptEarlier);
  EXPECT_GT(killPoints, 30);
  EXPECT_GT(keptEarlier, 0);
  EXPECT_LT(keptEarlier, killPoints);
  EXPECT_EQ(vcard.Stop(), 0);
}

// Every file under a folder, by its path inside it.
std::map<std::string, std::string> TreeFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

// The second-generation card pulled out inside DF Tachograph_G2, through
// the real stack: at its SELECT, in the middle, and before the last APDU.
// Each read fails as a read of a first-generation file does: exit status 1,
// the files not read named on standard error, and the card folder, the
// export and the card download files of the earlier complete read as they
// were, with no new card download file.
TEST_F(CliEndToEnd, SecondGenerationCardPulledInsideItsApplicationFailsTheRead) {
  const sim::CardImage image = sim::SampleDriverG2Card();
  const fs::path imageDir = dir / "driver-g2";
  ASSERT_TRUE(sim::SaveCardImage(image, imageDir.string()));

  // Where the application's part of the read lies, from the same read on
  // the fake service.
  std::size_t g2Select = 0, total = 0;
  {
    sim::FakePcsc fake;
    fake.InsertCard("Reader", image);
    RealFileSystem files;
    std::ostringstream out, err;
    CliServices services{fake, files, out, err};
    ASSERT_EQ(RunCli({"read", "--save-raw", (dir / "probe-raw").string()}, services), kExitOk)
        << err.str();
    const auto& log = fake.log();
    const std::vector<uint8_t> selectG2 = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF,
                                           0x53, 0x4D, 0x52, 0x44, 0x54};
    while (g2Select < log.size() && log[g2Select].command != selectG2) ++g2Select;
    ASSERT_LT(g2Select, log.size());
    total = log.size();
    fs::remove_all(dir / "probe-raw");
  }

  const fs::path raw = dir / "raw", cards = dir / "ddd";
  const std::string outputs = " --save-raw " + raw.string() + " --ddd-dir " + cards.string() +
                              " --export " + (dir / "read.xls").string() + " --screen " +
                              (dir / "read.json").string();
  {
    VcardProcess vcard(imageDir.string(), {});
    ASSERT_TRUE(ServesItsCard(vcard, access));
    const CliRun run = RunCliProcess(
        "read --reader '" + access.SelectedReaderName() + "'" + outputs, dir / "err.txt");
    ASSERT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(vcard.Stop(), 0);
    ASSERT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
  }
  const auto rawBefore = TreeFiles(raw);
  const auto cardFilesBefore = TreeFiles(cards);
  const std::string exportBefore = ReadFile(dir / "read.xls");
  ASSERT_EQ(rawBefore.size(), image.files.size() + image.g2Files.size());
  ASSERT_EQ(cardFilesBefore.size(), 1u);

  for (const std::size_t answered : {g2Select, (g2Select + total) / 2, total - 1}) {
    SCOPED_TRACE("removed after " + std::to_string(answered) + " of " + std::to_string(total));
    VcardProcess vcard(imageDir.string(), {"--remove-after", std::to_string(answered)});
    ASSERT_TRUE(ServesItsCard(vcard, access));
    const CliRun run = RunCliProcess(
        "read --reader '" + access.SelectedReaderName() + "'" + outputs, dir / "err.txt");
    EXPECT_EQ(run.status, kExitFailure) << run.err;
    EXPECT_NE(run.err.find("Не прочитано: "), std::string::npos) << run.err;
    EXPECT_EQ(TreeFiles(raw), rawBefore);
    EXPECT_EQ(TreeFiles(cards), cardFilesBefore);
    EXPECT_EQ(ReadFile(dir / "read.xls"), exportBefore);
    ExpectFailedReadScreen(json::parse(ReadFile(dir / "read.json")));
    EXPECT_EQ(vcard.WaitForExit(10s), 0);
    ASSERT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
  }
}

// The sample second-generation card through the real stack: every record
// type of DF Tachograph_G2 shows in the screen JSON as the in-process read
// shows it, and the application's files are saved byte for byte in G2/.
TEST_F(CliEndToEnd, SecondGenerationCardShowsEveryNewRecordType) {
  const sim::CardImage image = sim::SampleDriverG2Card();
  const fs::path imageDir = dir / "driver-g2";
  ASSERT_TRUE(sim::SaveCardImage(image, imageDir.string()));
  VcardProcess vcard(imageDir.string(), {});
  ASSERT_TRUE(ServesItsCard(vcard, access));
  const std::string reader = access.SelectedReaderName();
  const fs::path raw = dir / "g2-raw";
  const CliRun run =
      RunCliProcess("read --reader '" + reader + "' --save-raw " + raw.string() + " --export " +
                        (dir / "real.xls").string() + " --screen " + (dir / "real.json").string(),
                    dir / "err.txt");
  EXPECT_EQ(run.status, kExitOk) << run.err;
  const json real = json::parse(ReadFile(dir / "real.json"));
  const json inproc = InProcessRead(image, reader, kExitOk);
  EXPECT_EQ(real["download"], inproc["download"]);
  ASSERT_TRUE(real.contains("g2"));
  EXPECT_EQ(real["g2"], inproc["g2"]);
  EXPECT_EQ(real["g2"]["version2"], true);
  for (const char* grid :
       {"vehicles", "vehicleUnits", "positions", "borderCrossings", "loadUnload", "loadTypes"}) {
    // A header row, records, and the closing empty row.
    EXPECT_GT(real["g2"][grid].size(), 2u) << grid;
  }
  EXPECT_EQ(ReadFile(dir / "real.xls"), ReadFile(dir / "inproc.xls"));
  const std::string number = real["cardNumber"];
  auto g2Files = FolderFiles(imageDir / kG2Folder);
  g2Files.erase(sim::kSigningKeyFileName);  // the virtual card's gen2 key, not a card file
  EXPECT_EQ(FolderFiles(raw / number / kG2Folder), g2Files);
  EXPECT_EQ(vcard.Stop(), 0);
}

TEST_F(CliEndToEnd, NoPcscServiceIsAClearFailure) {
  const CliRun run = RunCliProcess("readers", dir / "err.txt",
                                   "PCSCLITE_CSOCK_NAME=" + (dir / "no-such-socket").string());
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err,
            "Критическая ошибка: Не удалось получить контекст менеджера ресурсов  "
            "приложение будет закрыто\n");
}

}  // namespace
}  // namespace velomir::e2e
