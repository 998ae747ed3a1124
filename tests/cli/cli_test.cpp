// The command-line front end on the fake PC/SC service: usage, outputs,
// exit statuses, and a saved card opened again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli/cli_app.h"
#include "model/cp1251.h"
#include "model/file_system.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "tests/support/temporary_folder.h"

namespace velomir {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char kReader[] = "Virtual PCD 00 00";

class CliTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    CliServices services{pcsc_, files_, out_, err_};
    return RunCli(args, services);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  json Screen(const std::string& name) { return json::parse(ReadFile(Path(name))); }

  sim::FakePcsc pcsc_;
  RealFileSystem files_;
  std::ostringstream out_;
  std::ostringstream err_;
  test::TemporaryFolder temporary_;
  fs::path dir_{temporary_.path()};
};

// Every usage error names what was wrong, then the usage follows.
TEST_F(CliTest, UsageErrorsNameTheirCauseAndExitWithTwo) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "не указана команда"},
      {{"fly"}, "неизвестная команда: fly"},
      {{"--fly"}, "неизвестный параметр: --fly"},
      {{"readers", "extra"}, "команда readers не принимает аргументов: extra"},
      {{"read", "--export"}, "параметру --export нужно значение"},
      {{"read", "--bogus", "x"}, "неизвестный параметр команды read: --bogus"},
      {{"read", "stray"}, "лишний аргумент: stray"},
      {{"read", "--help"}, "неизвестный параметр команды read: --help"},
      {{"open"}, "команде open нужна папка или файл карты"},
      {{"open", "--screen", "x"}, "команде open нужна папка или файл карты"},
      {{"read", "--ddd", "a", "--ddd-dir", "b"}, "--ddd и --ddd-dir нельзя указать вместе"},
      {{"open", "f.ddd", "--ddd", "x"}, "неизвестный параметр команды open: --ddd"},
      {{"open", "dir", "--reader", "x"}, "неизвестный параметр команды open: --reader"},
      {{"read", "--no-card"}, "параметру --no-card нужно значение"},
      {{"open", "dir", "--no-card", "maybe"}, "--no-card принимает rest или unknown: maybe"},
      {{"open", "dir", "--no-card-update"}, "неизвестный параметр команды open: --no-card-update"},
  };
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(Run(args), kExitUsage) << ::testing::PrintToString(args);
    EXPECT_EQ(err_.str().rfind("velomir-cli: " + error + "\nusage: velomir-cli", 0), 0u)
        << err_.str();
    EXPECT_EQ(out_.str(), "");
  }
}

TEST_F(CliTest, HelpAndVersionGoToTheOutputAndSucceed) {
  for (const char* help : {"--help", "-h"}) {
    EXPECT_EQ(Run({help}), kExitOk);
    EXPECT_EQ(out_.str().rfind("usage: velomir-cli readers\n", 0), 0u);
    EXPECT_NE(out_.str().find("--export FILE"), std::string::npos);
    EXPECT_EQ(err_.str(), "");
  }
  EXPECT_EQ(Run({"--version"}), kExitOk);
  EXPECT_EQ(out_.str(), std::string("velomir-cli ") + VELOMIR_TEST_VERSION + "\n");
}

TEST_F(CliTest, NoPcscServiceIsTheCriticalError) {
  pcsc_.establishContextResult = kScardENoService;
  EXPECT_EQ(Run({"readers"}), kExitFailure);
  EXPECT_EQ(err_.str(),
            "Критическая ошибка: Не удалось получить контекст менеджера ресурсов  "
            "приложение будет закрыто\n");
  EXPECT_EQ(Run({"read", "--screen", Path("s.json")}), kExitFailure);
  EXPECT_EQ(Screen("s.json")["messages"][0]["title"], "Критическая ошибка");
}

TEST_F(CliTest, ReadersListsEveryReader) {
  pcsc_.AddReader("Built-in reader");
  pcsc_.AddReader(kReader);
  EXPECT_EQ(Run({"readers"}), kExitOk);
  EXPECT_EQ(out_.str(), std::string("Built-in reader\n") + kReader + "\n");
}

TEST_F(CliTest, ReadsTheDriverCardOnTheNamedReader) {
  pcsc_.AddReader("Built-in reader");
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  ASSERT_EQ(
      Run({"read", "--reader", kReader, "--screen", Path("s.json"), "--export", Path("card.txt")}),
      kExitOk)
      << err_.str();
  // The sample card's test chain does not verify with the European root.
  EXPECT_EQ(err_.str(),
            "Внимание: Сертификат органа выдачи не подтверждён корневым ключом: подписи не "
            "проверены\n");
  json s = Screen("s.json");
  EXPECT_EQ(s["cardType"], 1);
  EXPECT_EQ(s["signatures"]["chain"], (json{{"msca", false}, {"card", false}}));
  EXPECT_EQ(s["signatures"]["files"]["EF_Events_Data"], "unverifiable");
  EXPECT_EQ(s["cardNumber"], "");  // saving off: no number probe
  EXPECT_EQ(s["controls"]["TabControl1"].size(), 6u);
  EXPECT_EQ(s["controls"]["StringGrid8"].size(), 20u);
  EXPECT_TRUE(s["controls"]["visible"]["Panel3"]);
  ASSERT_EQ(s["download"].size(), 18u);
  EXPECT_EQ(s["download"][0], (json{{"text", "MF"}, {"parent", -1}, {"image", 1}}));
  EXPECT_EQ(s["download"][17]["text"], "EF_Driver_Card_Download.bin");
  // Exactly the named file, no ".xls" added; Windows-1251 text.
  const std::string bytes = ReadFile(Path("card.txt"));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.substr(0, 4), "\t\t\r\n");
  EXPECT_NE(bytes.find(Utf8ToCp1251("\r\rДеятельность:\t")), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("card.txt.xls")));
}

// A read verified valid marks the card as downloaded (one UPDATE BINARY
// of its EF_Card_Download in DF Tachograph, with the download's time);
// --no-card-update, anywhere among the options, sends none and leaves the
// card as it was.
TEST_F(CliTest, NoCardUpdateLeavesTheCardAsItWas) {
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  std::ofstream(Path("root.bin"), std::ios::binary)
      .write(reinterpret_cast<const char*>(key.data()), static_cast<std::streamsize>(key.size()));
  const std::vector<uint8_t> before = sim::SampleDriverCard().files.at(0x050E).bytes;
  const struct {
    std::vector<std::string> args;
    bool marked;
  } cases[] = {
      {{"read", "--trust-root", Path("root.bin"), "--screen", Path("s.json")}, true},
      {{"read", "--no-card-update", "--trust-root", Path("root.bin"), "--screen", Path("s.json")},
       false},
      {{"read", "--trust-root", Path("root.bin"), "--screen", Path("s.json"), "--no-card-update"},
       false},
  };
  std::vector<json> screens;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    pcsc_.RemoveCard(kReader);
    pcsc_.InsertCard(kReader, sim::SampleDriverCard());
    pcsc_.ClearLog();
    ASSERT_EQ(Run(c.args), kExitOk) << err_.str();
    EXPECT_EQ(err_.str(), "");
    std::size_t updates = 0;
    for (const auto& apdu : pcsc_.log()) updates += apdu.command[1] == 0xD6 ? 1 : 0;
    EXPECT_EQ(updates, c.marked ? 1u : 0u);
    const std::vector<uint8_t>& after = pcsc_.CardIn(kReader)->image().files.at(0x050E).bytes;
    EXPECT_EQ(after == before, !c.marked);
    screens.push_back(Screen("s.json"));
  }
  // What the read shows is the same whether the card was marked or not.
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(screens[0], screens[2]);
}

// --no-card chooses how the analysis reads time without the card; the
// screen JSON and the workbook say which reading was used.
TEST_F(CliTest, NoCardReadsTimeWithoutTheCardAsRestOrUnknown) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  ASSERT_EQ(Run({"read", "--save-raw", Path("raw"), "--screen", Path("read.json")}), kExitOk)
      << err_.str();
  const std::string folder =
      Path("raw") + "/" + Screen("read.json")["cardNumber"].get<std::string>();
  std::map<std::string, json> analyses;
  for (const char* reading : {"", "rest", "unknown"}) {
    std::vector<std::string> args{"open",         folder,     "--screen",
                                  Path("s.json"), "--export", Path("s.xlsx")};
    if (*reading != 0) args.insert(args.end(), {"--no-card", reading});
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
    analyses[reading] = Screen("s.json")["analysis"];
    const std::string book = ReadFile(Path("s.xlsx"));
    EXPECT_FALSE(book.empty());
  }
  EXPECT_EQ(analyses[""]["noCard"], "rest");
  EXPECT_EQ(analyses[""], analyses["rest"]);
  EXPECT_EQ(analyses["unknown"]["noCard"], "unknown");
  EXPECT_EQ(analyses["unknown"]["days"], analyses["rest"]["days"]);
  EXPECT_NE(analyses["unknown"]["infringements"], analyses["rest"]["infringements"]);
}

TEST_F(CliTest, UnknownReaderFails) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  EXPECT_EQ(Run({"read", "--reader", "Other"}), kExitFailure);
  EXPECT_EQ(err_.str(), "Ошибка: Устройство чтения не найдено: Other\n");
}

TEST_F(CliTest, EmptyReaderStopsWithTheWorkflowMessages) {
  pcsc_.AddReader(kReader);
  EXPECT_EQ(Run({"read"}), kExitFailure);
  EXPECT_EQ(err_.str(),
            "Внимание: В считывающем устройстве карты не обнаружено\n"
            "Внимание: Нет связи с картой\n");
}

TEST_F(CliTest, ControlCardExportIsRefusedButTheScreenIsWritten) {
  pcsc_.InsertCard(kReader, sim::SampleControlCard());
  EXPECT_EQ(Run({"read", "--export", Path("x.xls"), "--screen", Path("s.json")}), kExitFailure);
  EXPECT_NE(err_.str().find("Ошибка: Поддерживаются только карточки водителей и мастерской - "
                            "загрузите данные!"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(Path("x.xls")));
  json s = Screen("s.json");
  EXPECT_EQ(s["cardType"], 3);
  EXPECT_EQ(s["controls"]["TabControl1"], json::array({"Инспектирование"}));
}

// What a read saved, opened again, shows the same grids as the read.
TEST_F(CliTest, OpenShowsWhatTheReadSaved) {
  for (auto make : {sim::SampleDriverCard, sim::SampleWorkshopCard}) {
    pcsc_.InsertCard(kReader, make());
    const std::string raw = Path("raw");
    ASSERT_EQ(Run({"read", "--save-raw", raw, "--screen", Path("read.json"), "--export",
                   Path("read.xls")}),
              kExitOk)
        << err_.str();
    json read = Screen("read.json");
    const std::string number = read["cardNumber"];
    ASSERT_FALSE(number.empty());
    ASSERT_EQ(Run({"open", raw + "/" + number, "--screen", Path("open.json"), "--export",
                   Path("open.xls")}),
              kExitOk)
        << err_.str();
    json opened = Screen("open.json");
    for (const char* grid : {"StringGrid1", "StringGrid2", "StringGrid3", "StringGrid4",
                             "StringGrid5", "StringGrid6", "StringGrid7", "StringGrid8",
                             "StringGrid9", "StringGrid10", "ComboBox3", "TabControl1"}) {
      EXPECT_EQ(opened["controls"][grid], read["controls"][grid]) << grid;
    }
    EXPECT_EQ(ReadFile(Path("open.xls")), ReadFile(Path("read.xls")));
    fs::remove_all(raw);
  }
}

// A card pulled out half way: every file not read is named, the export
// and the card folder of an earlier read stay as they were, and the screen
// shows the failed read.
TEST_F(CliTest, FailedReadNamesTheUnreadFilesAndWritesNoExport) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  const std::string raw = Path("raw");
  ASSERT_EQ(Run({"read", "--save-raw", raw, "--export", Path("good.xls")}), kExitOk) << err_.str();
  const std::string goodExport = ReadFile(Path("good.xls"));
  std::map<std::string, std::string> saved;
  for (const auto& entry : fs::recursive_directory_iterator(raw)) {
    if (entry.is_regular_file()) saved[entry.path().string()] = ReadFile(entry.path().string());
  }
  ASSERT_EQ(saved.size(), 16u);

  pcsc_.removeCardAfter = pcsc_.transmitCount() + 60;
  EXPECT_EQ(
      Run({"read", "--save-raw", raw, "--export", Path("good.xls"), "--screen", Path("s.json")}),
      kExitFailure);
  const json s = Screen("s.json");
  std::string unread;
  for (const auto& node : s["download"]) {
    if (node["image"] == 3) unread += "Не прочитано: " + node["text"].get<std::string>() + "\n";
  }
  ASSERT_FALSE(unread.empty());
  EXPECT_EQ(err_.str(), unread);
  EXPECT_EQ(ReadFile(Path("good.xls")), goodExport);
  std::map<std::string, std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(raw)) {
    if (entry.is_regular_file()) after[entry.path().string()] = ReadFile(entry.path().string());
  }
  EXPECT_EQ(after, saved);
  EXPECT_TRUE(s["controls"]["TabControl1"].empty());
}

// A card service that raises a signal while it handles transmission number
// `at` (0-based): the signal comes at a known exchange of the read.
class SignallingPcsc : public sim::FakePcsc {
 public:
  PcscResult Transmit(PcscHandle card, const uint8_t* send, std::size_t sendLength,
                      uint8_t* receive, std::size_t* receiveLength) override {
    const bool raiseNow = transmitCount() == at;
    const PcscResult result = FakePcsc::Transmit(card, send, sendLength, receive, receiveLength);
    if (raiseNow) std::raise(signal);
    return result;
  }
  std::size_t at = 0;
  int signal = SIGINT;
};

// SIGINT or SIGTERM stops the read before its next exchange, in the probes
// or in the plan: nothing saved, no card file, no export; the message says
// so in Russian, the status is 128 + the signal, and the signal's own
// handling is back after the read.
TEST_F(CliTest, ASignalStopsTheReadBeforeItsNextExchange) {
  struct Case {
    const char* name;
    int signal;
    std::size_t at;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {"SIGINT in the type probe", SIGINT, 1, 130, "SIGINT"},
      {"SIGTERM in the plan", SIGTERM, 40, 143, "SIGTERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignallingPcsc pcsc;
    pcsc.InsertCard(kReader, sim::SampleDriverCard());
    pcsc.signal = c.signal;
    pcsc.at = c.at;
    const std::string raw = Path(std::string("raw-") + c.text);
    const std::string ddd = Path(std::string("card-") + c.text + ".ddd");
    const std::string exported = Path(std::string("card-") + c.text + ".xls");
    std::ostringstream out, err;
    CliServices services{pcsc, files_, out, err};
    EXPECT_EQ(RunCli({"read", "--save-raw", raw, "--ddd", ddd, "--export", exported}, services),
              c.status);
    EXPECT_EQ(pcsc.transmitCount(), c.at + 1);
    EXPECT_NE(err.str().find("Внимание: Чтение карты отменено\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(std::string("Ошибка: Чтение прервано сигналом ") + c.text + "\n"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(fs::is_empty(raw));
    EXPECT_FALSE(fs::exists(ddd));
    EXPECT_FALSE(fs::exists(exported));
    struct sigaction now {};
    sigaction(c.signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

TEST_F(CliTest, DashWritesToTheStandardOutput) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  ASSERT_EQ(Run({"read", "--export", Path("card.xls"), "--screen", "-"}), kExitOk) << err_.str();
  const json screen = json::parse(out_.str());
  EXPECT_EQ(screen["cardType"], 1);
  ASSERT_EQ(Run({"read", "--export", "-"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), ReadFile(Path("card.xls")));
  EXPECT_FALSE(fs::exists("-"));
}

TEST_F(CliTest, AReadOnlyExportIsRefusedWithItsName) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  const std::string path = Path("fixed.xls");
  { std::ofstream(path) << "kept"; }
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Run({"read", "--export", path}), kExitFailure);
  // After the notice that the sample's test chain does not verify.
  EXPECT_EQ(err_.str(),
            "Внимание: Сертификат органа выдачи не подтверждён корневым ключом: подписи не "
            "проверены\nОшибка: Файл доступен только для чтения: " +
                path + "\n");
  EXPECT_EQ(ReadFile(path), "kept");
}

// A FIFO where a card file should be is not read (it could hang the
// program): the folder is refused by that file's name. The FIFO here holds
// bytes and has a writer, so a reader that did read it would not hang.
TEST_F(CliTest, OpenRefusesAFolderWithAFileThatIsNoRegularFile) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  const std::string raw = Path("raw");
  ASSERT_EQ(Run({"read", "--save-raw", raw, "--screen", Path("read.json")}), kExitOk);
  const std::string card = raw + "/" + Screen("read.json")["cardNumber"].get<std::string>();
  const std::string fifo = card + "/EF_Events_Data.bin";
  fs::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(end, 0);
  const std::string bytes(30000, '\x01');
  ASSERT_EQ(::write(end, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));

  EXPECT_EQ(Run({"open", card, "--screen", Path("open.json")}), kExitFailure);
  EXPECT_EQ(err_.str(), "Ошибка: Не является файлом карты: " + fifo + "\n");
  EXPECT_EQ(Screen("open.json")["cardType"], 0);
  ::close(end);
}

TEST_F(CliTest, OpenOfAFolderThatIsNoSavedCardFails) {
  fs::create_directories(Path("empty"));
  EXPECT_EQ(Run({"open", Path("empty")}), kExitFailure);
  EXPECT_EQ(err_.str(), "Ошибка: В папке нет сохранённых данных карты: " + Path("empty") + "\n");
}

// An output that is an input or another output of the same command is a
// usage error, refused before anything is read or written: by device and
// inode where the file exists (another name or a hard link of it), by the
// normalised path where it does not. "-" is the standard output for one
// output at most, and no folder.
TEST_F(CliTest, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
  const std::string card = Path("card.ddd");
  const std::string root = Path("root.bin");
  const std::string saved = Path("saved");
  fs::create_directories(saved + "/G2");
  for (const std::string& file :
       {card, root, Path("a.xls"), saved + "/EF_ICC.bin", saved + "/G2/EF_Places.bin"}) {
    std::ofstream(file) << "kept " << file;
  }
  fs::create_hard_link(Path("a.xls"), Path("b.json"));
  const std::string absent = Path("new.xls");
  const std::string sameAbsent = dir_.string() + "/./sub/../new.xls";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"open", card, "--export", card},
       "--export " + card +
           ": это входной файл (открываемый файл или папка), он не будет "
           "перезаписан"},
      {{"open", card, "--screen", dir_.string() + "/../" + dir_.filename().string() + "/card.ddd"},
       "--screen " + dir_.string() + "/../" + dir_.filename().string() +
           "/card.ddd: это входной файл (открываемый файл или папка), он не будет "
           "перезаписан"},
      {{"open", saved, "--export", saved + "/EF_ICC.bin"},
       "--export " + saved +
           "/EF_ICC.bin: это входной файл (файл открываемой карты), он не "
           "будет перезаписан"},
      {{"open", saved, "--screen", saved + "/G2/EF_Places.bin"},
       "--screen " + saved +
           "/G2/EF_Places.bin: это входной файл (файл открываемой карты), "
           "он не будет перезаписан"},
      {{"open", saved, "--export", saved},
       "--export " + saved +
           ": это входной файл (открываемый файл или папка), он не будет "
           "перезаписан"},
      {{"read", "--trust-root", root, "--ddd", root},
       "--ddd " + root + ": это входной файл (--trust-root), он не будет перезаписан"},
      {{"read", "--export", Path("a.xls"), "--screen", Path("b.json")},
       "--screen " + Path("b.json") + ": тот же файл, что и --export"},
      {{"read", "--export", absent, "--screen", sameAbsent},
       "--screen " + sameAbsent + ": тот же файл, что и --export"},
      {{"read", "--ddd", absent, "--export", absent},
       "--ddd " + absent + ": тот же файл, что и --export"},
      {{"read", "--save-raw", saved, "--export", saved},
       "--save-raw " + saved + ": тот же файл, что и --export"},
      {{"read", "--export", "-", "--screen", "-"},
       "--export - и --screen -: в стандартный вывод пишется только один вывод"},
      {{"read", "--screen", "-", "--ddd", "-"},
       "--screen - и --ddd -: в стандартный вывод пишется только один вывод"},
      {{"read", "--save-raw", "-"}, "--save-raw -: стандартный вывод не может быть папкой"},
      {{"read", "--ddd-dir", "-"}, "--ddd-dir -: стандартный вывод не может быть папкой"},
  };
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(Run(args), kExitUsage) << ::testing::PrintToString(args);
    EXPECT_EQ(err_.str().rfind("velomir-cli: " + error + "\nusage: velomir-cli", 0), 0u)
        << err_.str();
    EXPECT_EQ(out_.str(), "");
  }
  for (const std::string& file :
       {card, root, Path("a.xls"), saved + "/EF_ICC.bin", saved + "/G2/EF_Places.bin"}) {
    EXPECT_EQ(ReadFile(file), "kept " + file);
  }
  EXPECT_FALSE(fs::exists(absent));
  EXPECT_EQ(pcsc_.transmitCount(), 0u);  // nothing was read
}

// "-" is the standard output for the card download file too, as for the
// export and the screen; no file named "-" is made.
TEST_F(CliTest, DashIsTheStandardOutputForTheCardFile) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  ASSERT_EQ(Run({"read", "--ddd", Path("card.ddd")}), kExitOk) << err_.str();
  ASSERT_EQ(Run({"read", "--ddd", "-", "--screen", Path("s.json")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), ReadFile(Path("card.ddd")));
  EXPECT_FALSE(fs::exists("-"));
  EXPECT_FALSE(fs::exists(Path("-")));
}

// What a path given to open is, when it is no folder and no card file, is
// named; nothing is said about a folder.
TEST_F(CliTest, OpenNamesWhatThePathIs) {
  const std::string fifo = Path("fifo.ddd");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Path("none.ddd"), "не существует"},
      {Path("none/card.ddd"), "не существует"},
      {fifo, "канал (FIFO)"},
      {"/dev/null", "устройство"},
  };
  for (const auto& [path, what] : cases) {
    EXPECT_EQ(Run({"open", path, "--screen", Path("s.json")}), kExitFailure) << path;
    EXPECT_EQ(err_.str(), "Ошибка: Невозможно открыть " + path + " — " + what + "\n");
    EXPECT_EQ(Screen("s.json")["cardType"], 0);
  }
}

// A FIFO that no process reads is given up after the wait with a message;
// one with a reader gets the output. The wait is no part of the test: it
// is nil here, so the first answer (ENXIO: no reader) decides.
TEST_F(CliTest, AFifoWithoutAReaderIsGivenUp) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  const std::string fifo = Path("out.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  RealFileSystem noWait(std::chrono::milliseconds(0));
  CliServices services{pcsc_, noWait, out_, err_};
  EXPECT_EQ(RunCli({"read", "--export", fifo}, services), kExitFailure);
  EXPECT_NE(
      err_.str().find("Ошибка: Канал (FIFO) никто не читает, вывод не записан: " + fifo + "\n"),
      std::string::npos)
      << err_.str();

  err_.str("");
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string received;
  std::atomic<bool> written{false};
  std::thread drain([&] {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(reader, buffer, sizeof buffer);
      if (got > 0) {
        received.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 && written) {
        break;  // the writer has closed it and all is read
      } else {
        std::this_thread::yield();
      }
    }
  });
  const int status = RunCli({"read", "--screen", fifo}, services);
  written = true;
  drain.join();
  ::close(reader);
  EXPECT_EQ(status, kExitOk) << err_.str();
  EXPECT_EQ(json::parse(received)["cardType"], 1);
}

// A file output that cannot be written is told in Russian, naming the
// path and what is wrong with it.
TEST_F(CliTest, AnOutputThatCannotBeWrittenIsToldInRussian) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  fs::create_directories(Path("folder"));
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"read", "--screen", Path("folder")}, "Невозможно записать " + Path("folder") + " — папка"},
      {{"read", "--export", Path("folder")}, "Невозможно записать " + Path("folder") + " — папка"},
      {{"read", "--screen", Path("missing/s.json")},
       "Невозможно создать файл: " + Path("missing/s.json")},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(Run(args), kExitFailure) << ::testing::PrintToString(args);
    EXPECT_NE(err_.str().find("Ошибка: " + message + "\n"), std::string::npos) << err_.str();
  }
}

// A --save-raw or --ddd-dir that is no folder and cannot be made one fails
// the command before the card is read.
TEST_F(CliTest, ASaveFolderThatIsNoFolderFailsTheRead) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  { std::ofstream(Path("file")) << "a file"; }
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"read", "--save-raw", Path("file")}, Path("file") + " — файл"},
      {{"read", "--save-raw", Path("a/b")},
       Path("a/b") + " — не существует и не может быть создана"},
      {{"read", "--ddd-dir", Path("file")}, Path("file") + " — файл"},
  };
  for (const auto& [args, what] : cases) {
    EXPECT_EQ(Run(args), kExitFailure) << ::testing::PrintToString(args);
    EXPECT_EQ(err_.str(), "Ошибка: Файлы карты не сохранены: " + what + "\n");
  }
  EXPECT_EQ(pcsc_.transmitCount(), 0u);
  EXPECT_EQ(ReadFile(Path("file")), "a file");
}

// Runs `check` as a user who owns none of the test's files (nobody) when
// this process is root, which may read any file; as itself otherwise.
// True when the check held.
bool AsAnotherUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A saved folder with a card file that is there but cannot be read, an
// unreadable card file and a card folder that may not be written fail with
// the file and "нет доступа", rather than showing the card without it.
TEST_F(CliTest, NoAccessFailsNamingTheFile) {
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  const std::string raw = Path("raw");
  ASSERT_EQ(
      Run({"read", "--save-raw", raw, "--ddd", Path("card.ddd"), "--screen", Path("read.json")}),
      kExitOk)
      << err_.str();
  const std::string card = raw + "/" + Screen("read.json")["cardNumber"].get<std::string>();
  const std::string vehicles = card + "/EF_Vehicle_Used.bin";
  ASSERT_TRUE(fs::exists(vehicles));
  fs::permissions(vehicles, fs::perms::owner_write);
  fs::permissions(Path("card.ddd"), fs::perms::owner_write);
  // The upload folder takes no new entry, from the user of the check.
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  fs::permissions(raw, readOnly);
  // The other user reaches the files through the test's folder.
  fs::permissions(dir_, fs::perms::owner_all | readOnly);

  const bool held = AsAnotherUser([&] {
    bool ok = true;
    auto expect = [&](std::vector<std::string> args, const std::string& text) {
      const int status = Run(std::move(args));
      const bool found = err_.str().find(text) != std::string::npos;
      if (status != kExitFailure || !found) {
        std::fprintf(stderr, "status %d, error stream: %s\n", status, err_.str().c_str());
        ok = false;
      }
    };
    expect({"open", card}, "Ошибка: Невозможно прочитать файл " + vehicles + ": нет доступа\n");
    expect({"open", Path("card.ddd")},
           "Ошибка: Невозможно открыть " + Path("card.ddd") + " — нет доступа\n");
    expect({"read", "--save-raw", raw}, " (нет доступа)\n");
    return ok;
  });
  EXPECT_TRUE(held);
  fs::permissions(raw, fs::perms::owner_all);
}

}  // namespace
}  // namespace velomir
