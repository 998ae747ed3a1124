// The reports of velomir-cli from outside: a sample driver card read
// through the fake PC/SC service with its card file, then the program
// itself (no display) opening that file. What pdftotext finds in the PDFs
// is held against the program's own screen JSON: the holder, every day's
// totals, every infringement, the page numbers; pdfinfo and pdffonts show
// the PDF/A identification, the metadata and the embedded fonts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "analysis/analysis.h"
#include "cli/cli_app.h"
#include "model/file_system.h"
#include "report/period_report.h"
#include "report/sha256.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"

namespace velomir {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// The fake PC/SC service is given this reader name, and the read protocol is expected to name it.
constexpr char kReader[] = "Virtual Tachograph Reader 00 00";

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program's standard output; the exit status in *status.
std::string Output(const std::string& command, int* status = nullptr) {
  std::string text;
  // Runs the command through the shell and collects its output in 4096-byte chunks until fread
  // returns 0. If popen fails, the text is empty and *status is left as the caller set it.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int result = ::pclose(pipe);
  // A child that did not exit normally, such as one killed by a signal, reports -1.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}

// Single quotes keep a path with spaces as one shell word.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The suite shares one temporary directory holding the root key file and every output file. Run
// calls the command-line code in process with the fake PC/SC service, while Program runs the built
// binary as a child process.
class ReportCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps parallel test processes apart, and remove_all clears
    // anything left from an earlier run with the same id.
    dir_ = fs::temp_directory_path() / ("velomir-report-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::vector<uint8_t> root = sim::TestRootKeyFile();
    // The trust root is written once per suite, and tests pass it with --trust-root when they want
    // the chain trusted.
    std::ofstream(dir_ / "root.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(root.data()),
               static_cast<std::streamsize>(root.size()));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static std::string Path(const std::string& name) { return (dir_ / name).string(); }

  int Run(std::vector<std::string> args) {
    // Clears err_ so each run's messages are checked on their own; standard output goes to a local
    // stream that is discarded.
    err_.str("");
    std::ostringstream out;
    CliServices services{pcsc_, files_, out, err_};
    return RunCli(args, services);
  }

  // The sample driver card read with its card file and both reports.
  void ReadSample() {
    // Each call inserts the sample card again, then writes card.ddd, the screen JSON, the report
    // and the protocol, which later steps reopen or compare against.
    pcsc_.InsertCard(kReader, sim::SampleDriverCard());
    ASSERT_EQ(Run({"read", "--trust-root", Path("root.bin"), "--ddd", Path("card.ddd"), "--screen",
                   Path("read.json"), "--report", Path("read.pdf"), "--protocol",
                   Path("read-protocol.pdf")}),
              kExitOk)
        << err_.str();
  }

  // velomir-cli itself, with no display and no platform named.
  static int Program(const std::string& arguments) {
    int status = -1;
    // env -u removes the display variables, so the program must run with no display and no
    // platform named. Its standard error goes to program.err, which failed assertions print.
    Output("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " VELOMIR_BINARY_DIR
           "/cli/velomir-cli " +
               arguments + " 2>" + Quoted(Path("program.err")),
           &status);
    return status;
  }

  static std::string Text(const std::string& pdf) {
    // With -layout a table row stays on one text line, so a day's totals can be matched in order;
    // "-" sends the text to standard output.
    return Output("pdftotext -layout " + Quoted(Path(pdf)) + " -");
  }

  sim::FakePcsc pcsc_;
  RealFileSystem files_;
  std::ostringstream err_;
  // Static because SetUpTestSuite, TearDownTestSuite, Path and Program are static.
  static fs::path dir_;
};

fs::path ReportCli::dir_;

// The lines of the text with the date at their start.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Leading spaces and form feeds are skipped; pdftotext puts a form feed at page breaks, so a
    // row that opens a page still matches.
    const std::size_t first = line.find_first_not_of(" \f");
    if (first != std::string::npos && line.compare(first, start.size(), start) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

// The row of a day in the day table: its date, then its weekday.
std::vector<std::string> DayRows(const std::string& text, const std::string& date) {
  std::vector<std::string> found;
  // The dots are escaped so they match only dots, and a weekday in whitespace must follow.
  // "15.04.2024" becomes ^\s*15\.04\.2024\s+(пн|…|вс)\s, so lines that mention the date elsewhere
  // do not count.
  const std::regex row("^\\s*" + std::regex_replace(date, std::regex("\\."), "\\.") +
                       "\\s+(пн|вт|ср|чт|пт|сб|вс)\\s");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, row)) found.push_back(line);
  }
  return found;
}

// Whether the parts stand in the line in this order.
bool InOrder(const std::string& line, const std::vector<std::string>& parts) {
  std::size_t at = 0;
  for (const std::string& part : parts) {
    // Each search starts after the end of the previous match, so the parts cannot overlap; an
    // empty list of parts counts as in order.
    at = line.find(part, at);
    if (at == std::string::npos) return false;
    at += part.size();
  }
  return true;
}

void ExpectEveryPageNumbered(const std::string& text, int pages) {
  std::vector<std::string> each;
  std::stringstream all(text);
  // Each page ends in a form feed, so the piece after the last one is dropped when it is blank.
  // Each page must then carry "Стр. i из n" and both signature captions.
  for (std::string page; std::getline(all, page, '\f');) each.push_back(page);
  if (!each.empty() && each.back().find_first_not_of(" \n") == std::string::npos) each.pop_back();
  ASSERT_EQ(static_cast<int>(each.size()), pages);
  for (int i = 0; i < pages; ++i) {
    EXPECT_THAT(each[i],
                HasSubstr("Стр. " + std::to_string(i + 1) + " из " + std::to_string(pages)));
    EXPECT_THAT(each[i], HasSubstr("Водитель"));
    EXPECT_THAT(each[i], HasSubstr("Ответственное лицо"));
  }
}

int PagesOf(const std::string& pdf) {
  std::smatch m;
  const std::string info = Output("pdfinfo " + Quoted(pdf));
  // -1 when pdfinfo prints no Pages line, which then fails the page count.
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

TEST_F(ReportCli, ReportOfAnOpenedFileHoldsWhatTheScreenJsonHas) {
  ReadSample();
  ASSERT_EQ(
      Program("open " + Quoted(Path("card.ddd")) + " --trust-root " + Quoted(Path("root.bin")) +
              " --screen " + Quoted(Path("open.json")) + " --report " + Quoted(Path("open.pdf"))),
      0)
      << ReadFile(Path("program.err"));
  const json screen = json::parse(ReadFile(Path("open.json")));
  const std::string text = Text("open.pdf");

  EXPECT_THAT(text, HasSubstr("Петров Сергей Николаевич"));
  EXPECT_THAT(text, HasSubstr(screen["cardNumber"].get<std::string>()));
  EXPECT_THAT(text, HasSubstr("Все даты и времена — UTC"));
  EXPECT_THAT(text, HasSubstr("подлинность подтверждена"));
  EXPECT_THAT(text, HasSubstr(report::Sha256Hex(ReadFile(Path("card.ddd")))));
  EXPECT_THAT(text, HasSubstr("время без карты считается отдыхом"));

  const json& analysis = screen["analysis"];
  // The card holds more than 28 days, so the check covers every row of a long table.
  ASSERT_GT(analysis["days"].size(), 28u);
  for (const json& day : analysis["days"]) {
    const std::vector<std::string> rows = DayRows(text, day["date"].get<std::string>());
    ASSERT_EQ(rows.size(), 1u) << day["date"];
    std::vector<std::string> totals;
    // The five durations in this column order, then the distance, must appear left to right in the
    // day's single row.
    for (const char* key : {"driving", "work", "availability", "rest", "nocard"}) {
      totals.push_back(analysis::DurationText(day[key].get<int>()));
    }
    totals.push_back(std::to_string(day["distance"].get<int>()) + " км");
    EXPECT_TRUE(InOrder(rows[0], totals)) << rows[0];
  }
  ASSERT_FALSE(analysis["infringements"].empty());
  int number = 0;
  for (const json& i : analysis["infringements"]) {
    // Infringements are numbered from 1 in JSON order. The trailing space keeps "1 " from matching
    // a line that starts with "10".
    const std::string row = std::to_string(++number) + " ";
    const std::vector<std::string> rows = LinesStartingWith(text, row);
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const std::string& line) {
      return InOrder(line, {i["start"].get<std::string>(), i["end"].get<std::string>(),
                            analysis::DurationText(i["value"].get<int>()),
                            analysis::DurationText(i["limit"].get<int>())});
    });
    EXPECT_TRUE(found) << i.dump();
    // Marked on its day's row.
    const std::string date = i["start"].get<std::string>().substr(0, 10);
    EXPECT_THAT(DayRows(text, date).at(0), HasSubstr("!" + std::to_string(number)));
  }
  ExpectEveryPageNumbered(text, PagesOf(Path("open.pdf")));
}

TEST_F(ReportCli, ProtocolsNameTheDownloadTheReaderOrFileAndTheNextDue) {
  ReadSample();
  ASSERT_EQ(Program("open " + Quoted(Path("card.ddd")) + " --protocol " + Quoted(Path("p.pdf"))), 0)
      << ReadFile(Path("program.err"));
  const std::string hash = report::Sha256Hex(ReadFile(Path("card.ddd")));
  const std::string opened = Text("p.pdf");
  const std::string read = Text("read-protocol.pdf");
  for (const std::string* text : {&opened, &read}) {
    EXPECT_THAT(*text, HasSubstr("Протокол выгрузки данных карты"));
    EXPECT_THAT(*text, HasSubstr(hash));
    EXPECT_THAT(*text, HasSubstr("Петров Сергей Николаевич"));
    EXPECT_THAT(*text, HasSubstr("EF_Identification"));
    // The download time's day and the day 28 days on.
    std::smatch m;
    // The download date is captured as DD.MM.YYYY and rearranged to ISO form for ParseIsoDate; the
    // due date shown must be 28 days later.
    ASSERT_TRUE(std::regex_search(*text, m,
                                  std::regex("Время выгрузки\\s+(\\d\\d)\\.(\\d\\d)\\.(\\d{4})")));
    const std::optional<uint32_t> day =
        report::ParseIsoDate(m[3].str() + "-" + m[2].str() + "-" + m[1].str());
    ASSERT_TRUE(day);
    EXPECT_THAT(*text, HasSubstr(DayText(*day + 28 * 86400) + " (28 дней"));
    ExpectEveryPageNumbered(*text, 1);
  }
  EXPECT_THAT(read, HasSubstr("Устройство чтения"));
  EXPECT_THAT(read, HasSubstr(kReader));
  EXPECT_THAT(read, HasSubstr(Path("card.ddd")));
  EXPECT_THAT(opened, HasSubstr("Открытый файл"));
  // Without the test root the chain is not trusted: not confirmed, and why.
  EXPECT_THAT(opened, HasSubstr("подлинность не подтверждена"));
  EXPECT_THAT(read, HasSubstr("подлинность подтверждена"));
}

TEST_F(ReportCli, PdfIsPdfA1bWithMetadataAndEveryFontEmbedded) {
  ReadSample();
  // A 28-day period: its file stays under 1 MB.
  ASSERT_EQ(Program("open " + Quoted(Path("card.ddd")) +
                    " --from 2024-04-15 --to 2024-05-12 --report " + Quoted(Path("28.pdf"))),
            0)
      << ReadFile(Path("program.err"));
  // The report of a 28-day period must stay under 1 MB.
  EXPECT_LT(fs::file_size(Path("28.pdf")), 1'000'000u);
  const std::string text = Text("28.pdf");
  EXPECT_THAT(text, HasSubstr("15.04.2024 – 12.05.2024"));
  // Days just outside --from and --to are absent, and both end days appear exactly once.
  EXPECT_EQ(DayRows(text, "14.04.2024").size(), 0u);
  EXPECT_EQ(DayRows(text, "13.05.2024").size(), 0u);
  EXPECT_EQ(DayRows(text, "15.04.2024").size(), 1u);
  EXPECT_EQ(DayRows(text, "12.05.2024").size(), 1u);

  const std::string info = Output("pdfinfo " + Quoted(Path("28.pdf")));
  EXPECT_THAT(
      info,
      HasSubstr("Title:           Отчёт о периоде работы водителя — Петров Сергей Николаевич"));
  EXPECT_THAT(info, HasSubstr("Creator:         Velomir"));
  EXPECT_THAT(info, HasSubstr("CreationDate:"));
  EXPECT_THAT(info, HasSubstr("Page size:       595 x 842 pts (A4)"));
  const std::string meta = Output("pdfinfo -meta " + Quoted(Path("28.pdf")));
  EXPECT_THAT(meta, HasSubstr("pdfaid:part=\"1\" pdfaid:conformance=\"B\""));
  EXPECT_THAT(meta,
              HasSubstr("<dc:creator><rdf:Seq><rdf:li>Velomir</rdf:li></rdf:Seq></dc:creator>"));

  const std::string fonts = Output("pdffonts " + Quoted(Path("28.pdf")));
  std::istringstream rows(fonts);
  int listed = 0;
  for (std::string row; std::getline(rows, row);) {
    // Skips pdffonts' header, its dashed rule and empty lines, so only font rows are checked.
    if (row.rfind("name", 0) == 0 || row.rfind("---", 0) == 0 || row.empty()) continue;
    ++listed;
    EXPECT_THAT(row, HasSubstr("DejaVuSans"));
    // Each row must have yes for emb and uni, with sub either yes or no.
    EXPECT_TRUE(std::regex_search(row, std::regex("\\s+yes\\s+(yes|no)\\s+yes\\s")))
        << row;  // emb, uni
  }
  EXPECT_GT(listed, 0);
}

TEST_F(ReportCli, ReportsOfWhatIsNotProvedSayItAndGapsAreListed) {
  ReadSample();
  std::string file = ReadFile(Path("card.ddd"));
  // Flipping one bit 300 bytes before the end makes signature checking fail even with the trusted
  // root.
  file[file.size() - 300] ^= 0x01;  // a byte of the last file's data or signature
  std::ofstream(Path("altered.ddd"), std::ios::binary) << file;
  ASSERT_EQ(
      Program("open " + Quoted(Path("altered.ddd")) + " --trust-root " + Quoted(Path("root.bin")) +
              " --no-card unknown --from 2024-04-01 --to 2024-04-12 --report " +
              Quoted(Path("altered.pdf"))),
      0)
      << ReadFile(Path("program.err"));
  const std::string text = Text("altered.pdf");
  EXPECT_THAT(text, HasSubstr("подлинность не подтверждена"));
  EXPECT_THAT(text, Not(HasSubstr("подлинность подтверждена")));
  // With --no-card unknown, time without a card is reported as unknown rather than as rest.
  EXPECT_THAT(text, HasSubstr("время без карты считается неизвестным"));
  // Days before the card's first (08.04.2024) are missing, not rest.
  EXPECT_TRUE(InOrder(text, {"Нет записи дня на карте", "01.04.2024", "07.04.2024", "7 дн."}));
  EXPECT_THAT(text, HasSubstr("Время неизвестно"));
}

TEST_F(ReportCli, RequestsThatCannotBeMetAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Each case must be refused with kExitUsage and its message. card-none does not exist, so the
  // argument checks alone must refuse these requests.
  const std::vector<Case> cases{
      {{"--report", Path("r.pdf"), "--from", "2024-4-1"},
       kExitUsage,
       "--from ждёт дату ГГГГ-ММ-ДД: 2024-4-1"},
      {{"--report", Path("r.pdf"), "--to", "2024-02-30"},
       kExitUsage,
       "--to ждёт дату ГГГГ-ММ-ДД: 2024-02-30"},
      {{"--report", Path("r.pdf"), "--from", "2024-05-02", "--to", "2024-05-01"},
       kExitUsage,
       "--from 2024-05-02 позже --to 2024-05-01"},
      {{"--from", "2024-05-01"}, kExitUsage, "--from и --to задают период отчёта (--report)"},
      {{"--report", Path("same.pdf"), "--protocol", Path("same.pdf")},
       kExitUsage,
       "тот же файл, что и --report"},
      {{"--report", Path("root.bin")}, kExitUsage, "это входной файл"},
      {{"--report", "-", "--screen", "-"},
       kExitUsage,
       "в стандартный вывод пишется только один вывод"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"open", Path("card-none"), "--trust-root", Path("root.bin")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.status) << c.message;
    EXPECT_THAT(err_.str(), HasSubstr(c.message));
  }
  // A control card has no activity to report on.
  pcsc_.InsertCard(kReader, sim::SampleControlCard());
  // A control card's read fails with kExitFailure and leaves no report file behind.
  EXPECT_EQ(Run({"read", "--report", Path("control.pdf")}), kExitFailure);
  EXPECT_THAT(err_.str(),
              HasSubstr("Отчёт и протокол строятся только для карт водителя и мастерской"));
  EXPECT_FALSE(fs::exists(Path("control.pdf")));
}

TEST_F(ReportCli, ReportGoesToTheStandardOutputAsOtherOutputsDo) {
  ReadSample();
  ASSERT_EQ(Program("open " + Quoted(Path("card.ddd")) + " --trust-root " +
                    Quoted(Path("root.bin")) + " --report - >" + Quoted(Path("out.pdf"))),
            0)
      << ReadFile(Path("program.err"));
  // With --report - the PDF goes to standard output, starting with its "%PDF-" header, and
  // standard error stays empty.
  EXPECT_EQ(ReadFile(Path("out.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(ReadFile(Path("program.err")), "");
}

}  // namespace
}  // namespace velomir
