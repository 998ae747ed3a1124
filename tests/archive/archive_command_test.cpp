// velomir-cli archive on both engines: the answers of each subcommand, the
// exit statuses, the merged period found by show, read --archive.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/archive_command.h"
#include "cli/cli_app.h"
#include "model/encodings.h"
#include "model/file_system.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "tests/archive/archive_fixture.h"

namespace velomir::archive {
namespace {

using nlohmann::json;

constexpr uint32_t kDay = 86400;

class ArchiveCommandTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    const std::vector<uint8_t> root = sim::TestRootKeyFile();
    rootFile_ = WriteFile("root.bin", std::string(root.begin(), root.end()));
  }

  // archive SUBCOMMAND ... --archive TARGET at the test's clock.
  int Archive(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    args.push_back("--archive");
    args.push_back(Target());
    CliServices cli{pcsc_, files_, out_, err_};
    ArchiveServices services{cli, [this] { return now_; }, false, std::nullopt, std::nullopt};
    return RunArchive(args, services);
  }
  int Cli(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    CliServices cli{pcsc_, files_, out_, err_};
    return RunCli(args, cli);
  }
  json Out() { return json::parse(out_.str()); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::vector<std::string> RulesOf(const json& screen) {
    std::vector<std::string> rules;
    for (const json& i : screen["analysis"]["infringements"]) rules.push_back(i["rule"]);
    return rules;
  }

  sim::FakePcsc pcsc_;
  RealFileSystem files_;
  std::ostringstream out_;
  std::ostringstream err_;
  uint32_t now_ = Day2024(6, 20);
  std::string rootFile_;
};

// Files of any case of the four extensions are found in folders walked
// recursively; a duplicate is no error, a bad file is named and skipped
// while the rest goes on, and makes the exit status 1.
TEST_P(ArchiveCommandTest, AddWalksFoldersAndReportsEachFile) {
  const std::string first = WriteFile("in/a/first.DDD", CardFile(FirstOfTwo()));
  WriteFile("in/b/c/second.esm", CardFile(SecondOfTwo()));
  WriteFile("in/b/notes.txt", "not looked at");
  const std::string bad = WriteFile("in/b/broken.c1b", "broken");
  ASSERT_EQ(Archive({"add", Path("in"), "--json", "--trust-root", rootFile_}), 1) << err_.str();
  const json added = Out();
  ASSERT_EQ(added.size(), 3u) << added.dump(1);
  EXPECT_EQ(added[0]["path"], first);
  EXPECT_EQ(added[0]["status"], "added");
  EXPECT_EQ(added[0]["card"], kTwoDownloadsCard);
  EXPECT_EQ(added[0]["sha256"], Sha256Hex(BytesOf(Read(first))));
  EXPECT_EQ(added[1]["path"], bad);
  EXPECT_EQ(added[1]["status"], "refused");
  EXPECT_EQ(added[1]["card"], "");
  EXPECT_EQ(added[2]["status"], "added");
  const std::string refusal =
      "Ошибка: " + bad + ": Файл не является файлом карты тахографа или повреждён: ";
  EXPECT_EQ(err_.str().rfind(refusal, 0), 0u) << err_.str();
  EXPECT_TRUE(err_.str().ends_with("; пропущен\n")) << err_.str();

  ASSERT_EQ(Archive({"add", first}), 0);
  EXPECT_EQ(out_.str(), first + ": уже в архиве (карта " + kTwoDownloadsCard +
                            ")\nДобавлено: 0, уже в архиве: 1, отклонено: 0\n");
  ASSERT_EQ(Archive({"add", first, "--json"}), 0);
  EXPECT_EQ(Out()[0]["status"], "duplicate");
  EXPECT_EQ(Out()[0]["message"], "уже в архиве");
}

// More files than one batch holds: each reported in its order, the ones
// refused (unreadable, no card file) among them in both batches, the rest
// all in the archive.
TEST_P(ArchiveCommandTest, AddOfMoreFilesThanABatchReportsEachInItsOrder) {
  const std::size_t count = archive::kBatchFiles + 4;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = Format("in/%02zu.ddd", i);
    if (i == 1 || i == count - 2) {
      WriteFile(name, "broken");
      expected.push_back("refused");
      continue;
    }
    sim::DriverVariant v = FirstOfTwo();
    v.cardNumber = Format("RUD000006%05zu00", i);
    WriteFile(name, CardFile(v));
    expected.push_back("added");
  }
  ASSERT_EQ(Archive({"add", Path("in"), "--json", "--trust-root", rootFile_}), 1) << err_.str();
  const json added = Out();
  ASSERT_EQ(added.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(added[i]["path"], Path(Format("in/%02zu.ddd", i))) << i;
    EXPECT_EQ(added[i]["status"], expected[i]) << i;
    if (expected[i] == "added") {
      EXPECT_EQ(added[i]["card"], Format("RUD000006%05zu00", i)) << i;
    }
  }
  ASSERT_EQ(Archive({"holders", "--json"}), 0);
  EXPECT_EQ(Out().size(), count - 2);
}

// nextDue is the last download plus 28 days; overdue holders come first.
TEST_P(ArchiveCommandTest, HoldersGiveTheDueDateOverdueFirst) {
  sim::DriverVariant recent = FirstOfTwo();
  recent.cardNumber = "RUD0000044556600";
  recent.surname = "Иванов";
  recent.lastCardDownload = Day2024(6, 18) + 3600;
  WriteFile("old.ddd", CardFile(FirstOfTwo()));  // downloaded 5 June 18:00
  WriteFile("recent.ddd", CardFile(recent));
  ASSERT_EQ(Archive({"add", Path("recent.ddd"), Path("old.ddd")}), 0) << err_.str();
  const struct {
    uint32_t now;
    bool overdue;
  } cases[] = {{Day2024(6, 5) + 27 * kDay, false},
               {Day2024(6, 5) + 28 * kDay, false},
               {Day2024(6, 5) + 29 * kDay, true}};
  for (const auto& c : cases) {
    now_ = c.now;
    ASSERT_EQ(Archive({"holders", "--json"}), 0);
    const json holders = Out();
    ASSERT_EQ(holders.size(), 2u);
    const json& old = holders[0];  // due first, and overdue first when it is
    EXPECT_EQ(old["card"], kTwoDownloadsCard);
    EXPECT_EQ(old["nextDue"], "2024-07-03");
    EXPECT_EQ(old["overdue"], c.overdue);
    EXPECT_EQ(old["lastDownload"], "2024-06-05T18:00:00Z");
    EXPECT_EQ(holders[1]["nextDue"], "2024-07-16");
    EXPECT_EQ(holders[1]["overdue"], false);
  }
  EXPECT_EQ(Out()[0].dump(), json::parse(R"({"card":"RUD0000022334400","nation":"RUS",
      "surname":"Смирнов","firstNames":"Сергей Николаевич","downloads":1,
      "lastDownload":"2024-06-05T18:00:00Z","nextDue":"2024-07-03","overdue":true,
      "oldestDay":"2024-05-31","newestDay":"2024-06-05"})")
                                 .dump());
  // The order of the members as the answer gives them.
  EXPECT_EQ(out_.str().find("\"card\""), out_.str().find('{') + 6);
  ASSERT_EQ(Archive({"holders", "--due-days", "14"}), 0);
  EXPECT_NE(out_.str().find("следующая — не позднее 19.06.2024  ПРОСРОЧЕНА"), std::string::npos)
      << out_.str();
}

// A weekly rest due within six 24-hour periods spans the two downloads:
// show finds it on the merged period, open of neither file does; the day
// both hold comes from the newer one.
TEST_P(ArchiveCommandTest, ShowFindsTheInfringementAcrossTheDownloadBoundary) {
  const std::string first = WriteFile("first.ddd", CardFile(FirstOfTwo()));
  const std::string second = WriteFile("second.ddd", CardFile(SecondOfTwo()));
  for (const std::string& file : {first, second}) {
    ASSERT_EQ(Cli({"open", file, "--screen", Path("one.json")}), 0) << err_.str();
    const std::vector<std::string> rules = RulesOf(json::parse(Read(Path("one.json"))));
    EXPECT_EQ(std::count(rules.begin(), rules.end(), "weekly_rest"), 0) << file;
  }
  ASSERT_EQ(Archive({"add", second, first}), 0) << err_.str();
  ASSERT_EQ(Archive({"show", "--card", kTwoDownloadsCard, "--screen", Path("merged.json"),
                     "--export", Path("merged.xlsx")}),
            0)
      << err_.str();
  const json merged = json::parse(Read(Path("merged.json")));
  EXPECT_EQ(merged["cardNumber"], kTwoDownloadsCard);
  const json& days = merged["analysis"]["days"];
  ASSERT_EQ(days.size(), 11u);
  EXPECT_EQ(days[0]["date"], "31.05.2024");
  EXPECT_EQ(days[10]["date"], "10.06.2024");
  EXPECT_EQ(days[5]["distance"], kSecondDistanceOfJune5);
  const json& found = merged["analysis"]["infringements"];
  ASSERT_EQ(found.size(), 1u) << found.dump(1);
  EXPECT_EQ(found[0]["rule"], "weekly_rest");
  // Six 24-hour periods from the end of the weekly rest on 2 June 06:00
  // end on 8 June 06:00; the next rest of 24 hours never comes.
  EXPECT_EQ(found[0]["start"], "02.06.2024 06:00");
  EXPECT_EQ(found[0]["limit"], 144 * 60);
  EXPECT_FALSE(merged.contains("signatures"));
  EXPECT_TRUE(std::filesystem::file_size(Path("merged.xlsx")) > 0);

  // A period that ends before the sixth day holds no such infringement.
  ASSERT_EQ(Archive({"show", "--card", kTwoDownloadsCard, "--from", "2024-06-01", "--to",
                     "2024-06-07", "--screen", "-"}),
            0);
  const json part = Out();
  EXPECT_EQ(part["analysis"]["days"].size(), 7u);
  EXPECT_TRUE(RulesOf(part).empty());
}

// The merged card shows the events, faults, vehicles, places and
// conditions of both downloads, each once; a period shows those of its
// days only.
TEST_P(ArchiveCommandTest, ShowHoldsTheRecordsOfEveryDownload) {
  ASSERT_EQ(Archive({"add", WriteFile("a.ddd", CardFileWith(FirstOfTwo(), HistoryA())),
                     WriteFile("b.ddd", CardFileWith(SecondOfTwo(), HistoryB()))}),
            0)
      << err_.str();
  ASSERT_EQ(Archive({"show", "--card", kTwoDownloadsCard, "--screen", "-"}), 0) << err_.str();
  const std::string whole = out_.str();
  ASSERT_EQ(Archive({"show", "--card", kTwoDownloadsCard, "--from", "2024-06-06", "--to",
                     "2024-06-10", "--screen", "-"}),
            0)
      << err_.str();
  const std::string late = out_.str();
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  };
  for (const char* own : {"ARCH-A0", "ARCH-A1", "ARCH-B1"}) {
    EXPECT_GT(count(whole, own), 0u) << own;
  }
  EXPECT_EQ(count(late, "ARCH-A0") + count(late, "ARCH-A1"), 0u) << late;
  EXPECT_GT(count(late, "ARCH-B1"), 0u);
  // The shared event and vehicle once each, as the second download alone
  // shows them.
  ASSERT_EQ(Cli({"open", Path("b.ddd"), "--screen", Path("b.json")}), 0) << err_.str();
  EXPECT_EQ(count(whole, "ARCH-AB"), count(Read(Path("b.json")), "ARCH-AB")) << whole;
}

// pdftotext's text of the PDF's pages, one string each.
std::vector<std::string> PdfPages(const std::string& pdf) {
  std::string text;
  if (FILE* pipe = ::popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
  }
  std::vector<std::string> pages;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\f', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pages.push_back(text.substr(start, end - start));
  }
  return pages;
}

std::string Joined(const std::vector<std::string>& pages) {
  std::string all;
  for (const std::string& page : pages) all += page;
  return all;
}

// The report of the merged period names the holder, the period and each
// download it comes from with that file's own verdict, and finds the
// infringement across the download boundary; the protocol has one page
// for each download of the period.
TEST_P(ArchiveCommandTest, ShowWritesThePeriodReportAndAProtocolPagePerDownload) {
  const std::string first = WriteFile("first.ddd", CardFile(FirstOfTwo()));
  const std::string second = WriteFile("second.ddd", CardFile(SecondOfTwo()));
  const std::string sha1 = Sha256Hex(BytesOf(Read(first)));
  const std::string sha2 = Sha256Hex(BytesOf(Read(second)));
  ASSERT_EQ(Archive({"add", second, first}), 0) << err_.str();
  ASSERT_EQ(Archive({"show", "--card", kTwoDownloadsCard, "--report", Path("r.pdf"), "--protocol",
                     Path("p.pdf"), "--trust-root", rootFile_}),
            0)
      << err_.str();
  const std::string report = Joined(PdfPages(Path("r.pdf")));
  for (const std::string& want :
       {std::string("Смирнов Сергей Николаевич"), std::string(kTwoDownloadsCard), sha1, sha2,
        std::string("31.05.2024 – 10.06.2024"), std::string("подлинность подтверждена"),
        std::string("10.06.2024"), std::string("Стр. 1 из")}) {
    EXPECT_NE(report.find(want), std::string::npos) << want << "\n" << report;
  }
  EXPECT_EQ(report.find("Нарушений в периоде не найдено"), std::string::npos) << report;

  const std::vector<std::string> protocol = PdfPages(Path("p.pdf"));
  ASSERT_EQ(protocol.size(), 2u) << Joined(protocol);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_NE(protocol[i].find("Протокол выгрузки данных карты"), std::string::npos);
    EXPECT_NE(protocol[i].find("Стр. " + std::to_string(i + 1) + " из 2"), std::string::npos);
    EXPECT_NE(protocol[i].find(i == 0 ? sha1 : sha2), std::string::npos) << protocol[i];
    EXPECT_EQ(protocol[i].find(i == 0 ? sha2 : sha1), std::string::npos) << protocol[i];
    // The file imported: its path wraps on the page wherever the length of
    // the temporary folder puts the break, so it is looked for without the
    // blanks and line breaks.
    std::string unbroken = protocol[i];
    std::erase_if(unbroken, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(unbroken.find(i == 0 ? "/first.ddd" : "/second.ddd"), std::string::npos)
        << protocol[i];
  }

  // 7 to 10 June: the second download only.
  ASSERT_EQ(Archive({"show", "--card", kTwoDownloadsCard, "--from", "2024-06-07", "--to",
                     "2024-06-10", "--protocol", Path("late.pdf")}),
            0)
      << err_.str();
  const std::vector<std::string> late = PdfPages(Path("late.pdf"));
  ASSERT_EQ(late.size(), 1u);
  EXPECT_NE(late[0].find(sha2), std::string::npos);
  // Without the test root the same file is not proved authentic.
  EXPECT_NE(late[0].find("подлинность не подтверждена"), std::string::npos) << late[0];
}

TEST_P(ArchiveCommandTest, DownloadsGetAndCheck) {
  const std::string first = WriteFile("first.ddd", CardFile(FirstOfTwo()));
  ASSERT_EQ(Archive({"add", first, "--trust-root", rootFile_}), 0);
  ASSERT_EQ(Archive({"downloads", "--json", "--card", kTwoDownloadsCard}), 0);
  const json downloads = Out();
  ASSERT_EQ(downloads.size(), 1u);
  const std::string sha = downloads[0]["sha256"];
  EXPECT_EQ(downloads[0]["downloadTime"], "2024-06-05T18:00:00Z");
  EXPECT_EQ(downloads[0]["verdict"], "valid");
  EXPECT_EQ(downloads[0]["complete"], true);
  EXPECT_EQ(downloads[0]["sources"][0]["kind"], "import");
  EXPECT_EQ(downloads[0]["sources"][0]["place"], first);
  EXPECT_EQ(downloads[0]["sources"][0]["at"], "2024-06-20T00:00:00Z");

  ASSERT_EQ(Archive({"get", "--sha256", sha, Path("back.ddd")}), 0) << err_.str();
  EXPECT_EQ(Read(Path("back.ddd")), Read(first));
  EXPECT_EQ(Archive({"get", "--sha256", sha, first}), 1);
  EXPECT_NE(err_.str().find("файл уже существует, он не будет перезаписан"), std::string::npos);
  EXPECT_EQ(Archive({"get", "--sha256", std::string(64, '0'), Path("none.ddd")}), 1);
  EXPECT_EQ(Archive({"get", "--sha256", "12", Path("none.ddd")}), 2);

  ASSERT_EQ(Archive({"check", "--json"}), 0);
  EXPECT_EQ(Out(), json::parse(R"({"files":1,"problems":[]})"));
  EXPECT_EQ(Archive({"downloads", "--card", "RUD0000000000000"}), 1);
  EXPECT_EQ(err_.str(), "Ошибка: карта RUD0000000000000 не найдена в архиве\n");
}

TEST_P(ArchiveCommandTest, UsageErrorsExitWithTwo) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"fly"}, "неизвестная подкоманда archive: fly"},
      {{"add"}, "команде archive add нужен файл или папка"},
      {{"holders", "--card", "x"}, "неизвестный параметр команды archive holders: --card"},
      {{"downloads"}, "команде archive downloads нужен --card N"},
      {{"show", "--card", "x"},
       "команде archive show нужен --screen FILE, --export FILE, --report FILE или --protocol "
       "FILE"},
      {{"show", "--card", "x", "--screen", "a", "--report", "a"},
       "--screen и --report называют один файл"},
      {{"get", "x"}, "команде archive get нужны --sha256 H и один файл"},
      {{"check", "extra"}, "лишний аргумент: extra"},
      {{"holders", "--due-days", "0"}, "--due-days принимает число дней от 1 до 366: 0"},
  };
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(Archive(args), 2) << ::testing::PrintToString(args);
    EXPECT_EQ(err_.str().rfind("velomir-cli: " + error + "\n", 0), 0u) << err_.str();
  }
  EXPECT_EQ(Archive({"show", "--card", "x", "--from", "2024-02-30", "--screen", "-"}), 2);
}

// read --archive keeps what was read, with the reader as its source and
// the time of the read as the download's.
TEST_P(ArchiveCommandTest, ReadArchivesTheDownloadItRead) {
  const char kReader[] = "Virtual PCD 00 00";
  pcsc_.AddReader(kReader);
  pcsc_.InsertCard(kReader, sim::SampleDriverCard());
  ASSERT_EQ(Cli({"read", "--trust-root", rootFile_, "--archive", Target()}), 0) << err_.str();
  EXPECT_NE(err_.str().find("Архив: Выгрузка сохранена в архив; следующая — не позднее "),
            std::string::npos)
      << err_.str();
  ASSERT_EQ(Archive({"downloads", "--json", "--card", "RUD0000017543200"}), 0);
  const json downloads = Out();
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0]["verdict"], "valid");
  EXPECT_EQ(downloads[0]["sources"][0]["kind"], "read");
  EXPECT_EQ(downloads[0]["sources"][0]["place"], kReader);

  // A control card has no card download to keep.
  pcsc_.InsertCard(kReader, sim::SampleControlCard());
  EXPECT_EQ(Cli({"read", "--archive", Target()}), 1);
  EXPECT_NE(
      err_.str().find("Ошибка: В архив сохраняются только выгрузки карт водителя и мастерской"),
      std::string::npos)
      << err_.str();
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveCommandTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace velomir::archive
