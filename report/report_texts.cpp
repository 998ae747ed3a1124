/*
 * Turns a period report and a download protocol into the Russian texts the painter lays out. These
 * are label–value lines for the report header and the protocol, header and row cells for the day,
 * week, infringement and gap tables, and the page footer. Times are Unix seconds or analysis
 * minutes shown in UTC; UtcTimeText and PeriodText read zero as "нет данных". Signature verdicts
 * come from SummaryOf and AuthenticityOf on each source's SignatureReport and are reduced to one
 * confirmed or not-confirmed text.
 */
#include "report/report_texts.h"

#include "analysis/analysis.h"
#include "download/authenticity.h"
#include "model/encodings.h"

namespace velomir::report {

namespace {

using analysis::DurationText;
using analysis::Limit;

constexpr uint32_t kSecondsPerDay = 86400;
const char kNoData[] = "нет данных";
const char kConfirmed[] = "подлинность подтверждена";
const char kNotConfirmed[] = "подлинность не подтверждена";

std::string DateOfMinute(analysis::Minute minute) {
  // Minutes times 60 give the seconds DayText takes: minute 1440 becomes second 86400, the day
  // after the epoch.
  return DayText(static_cast<uint32_t>(minute * 60));
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  // The separator goes before every part but the first, so {"a","b","c"} with "; " gives "a; b;
  // c", and an empty list gives "".
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

// The status line without its "Подлинность данных: ".
std::string StatusWords(const SignatureReport& report) {
  const std::string line = SummaryOf(report).look.text;
  const std::string prefix = "Подлинность данных: ";
  // rfind at position 0 tests for the prefix only at the start; a line without it is returned
  // whole.
  return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
}

std::string OriginText(const Source& s) {
  // A non-empty reader wins over the path; otherwise the folder flag chooses between the two path
  // labels.
  if (!s.reader.empty()) return "чтение карты, устройство " + s.reader;
  return (s.folder ? "папка файлов карты " : "файл ") + s.path;
}

std::string HashText(const Source& s) {
  // A source without a hash, as a folder source is made, shows a dash with the reason in place of
  // the hash.
  return s.sha256.empty() ? std::string("— (нет файла карты)") : s.sha256;
}

std::string PeriodText(uint32_t from, uint32_t to) {
  // Both ends zero means no span was found; a single zero end still prints as a date range.
  if (from == 0 && to == 0) return kNoData;
  return DayText(from) + " – " + DayText(to);
}

}  // namespace

std::string WeekdayText(uint32_t timeReal) {
  static const char* const kDays[] = {"чт", "пт", "сб", "вс",
                                      "пн", "вт", "ср"};  // 01.01.1970: Thursday
  // Day 0 of the epoch was a Thursday, so whole UTC days modulo 7 index the table: second 345600
  // (day 4, 05.01.1970) gives index 4, "пн".
  return kDays[(timeReal / kSecondsPerDay) % 7];
}

std::string UtcTimeText(uint32_t timeReal) {
  // Zero is read as no time known, not as the epoch.
  if (timeReal == 0) return kNoData;
  const UtcTime t = UtcFromTimeReal(timeReal);
  return Format("%.2d.%.2d.%.4d %.2d:%.2d UTC", t.day, t.month, t.year, t.hour, t.minute);
}

std::string VerdictText(const Source& source) {
  // An absent signature report, as a folder source has, gives no verdict at all.
  if (!source.signatures) return "подписи не проверялись (данные без подписей карты)";
  if (SummaryOf(*source.signatures).verdict == Verdict::Valid) return kConfirmed;
  // Only Verdict::Valid is confirmed; any other verdict appends the status line's words after
  // "подлинность не подтверждена: ".
  return std::string(kNotConfirmed) + ": " + StatusWords(*source.signatures);
}

std::string VerdictText(const std::vector<Source>& sources) {
  if (sources.empty()) return std::string(kNotConfirmed) + ": нет источника данных";
  if (sources.size() == 1) return VerdictText(sources.front());
  std::vector<std::string> doubtful;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::string text = VerdictText(sources[i]);
    // Only sources that are not confirmed are listed, numbered from 1 in order: three sources with
    // the second unsigned give "… (источник 2 — подписи не проверялись …)".
    if (text != kConfirmed) doubtful.push_back(Format("источник %zu — ", i + 1) + text);
  }
  // When every source is confirmed, the plain confirmed text stands for all of them.
  if (doubtful.empty()) return kConfirmed;
  return std::string(kNotConfirmed) + " (" + Joined(doubtful, "; ") + ")";
}

std::string NoCardText(bool noCardAsUnknown) {
  return noCardAsUnknown ? "время без карты считается неизвестным"
                         : "время без карты считается отдыхом";
}

std::vector<Line> ReportHeaderLines(const PeriodReport& r) {
  const Holder& h = r.holder;
  std::vector<Line> lines{
      {h.cardType == kCardWorkshop ? "Владелец карты" : "Водитель", h.name},
  };
  if (!h.birthDate.empty()) lines.push_back({"Дата рождения", h.birthDate});
  lines.push_back({"Карта", h.cardNumber + ", страна выдачи " + h.nation});
  lines.push_back({"Срок действия карты", h.validFrom + " – " + h.validTo});
  lines.push_back({"Период", PeriodText(r.from, r.to)});
  for (std::size_t i = 0; i < r.sources.size(); ++i) {
    const Source& s = r.sources[i];
    // A single source is labelled "Источник", and several are numbered from 1. Each is followed by
    // indented lines with its download time and hash.
    lines.push_back(
        {r.sources.size() == 1 ? "Источник" : Format("Источник %zu", i + 1), OriginText(s)});
    lines.push_back({"  время выгрузки", UtcTimeText(s.downloadTime)});
    lines.push_back({"  SHA-256 файла", HashText(s)});
  }
  lines.push_back({"Проверка подписей", VerdictText(r.sources)});
  lines.push_back({"Время без карты", NoCardText(r.noCardAsUnknown)});
  lines.push_back({"Сформирован", UtcTimeText(r.generatedAt)});
  return lines;
}

Cells DayHeader() {
  // Eleven columns, matched one for one by DayCells; the third, the activity chart, gets no text
  // there and is left for the painter.
  return {"Дата", "Дн.",  "Активность 00–24 ч", "Упр.",   "Раб.",
          "Гот.", "Отд.", "Без карты",          "Пробег", "ТС",
          "Нар."};
}

Cells DayCells(const ReportDay& day) {
  const analysis::DayTotals& t = day.totals;
  std::vector<std::string> marks;
  // The day's infringement numbers become marks, e.g. {2, 5} gives "!2 !5".
  for (int number : day.infringements) marks.push_back(Format("!%d", number));
  return {DayText(t.day),
          WeekdayText(t.day),
          "",
          DurationText(t.driving),
          DurationText(t.work),
          DurationText(t.availability),
          DurationText(t.rest),
          DurationText(t.nocard),
          Format("%d км", t.distance),
          Joined(day.vehicles, "\n"),
          Joined(marks, " ")};
}

Cells WeekHeader() {
  return {"Неделя",      "Управление",  "Работа",      "Отдых",
          "Наиб. отдых", "Упр. 2 нед.", "Раб. 2 нед.", "Отд. 2 нед."};
}

std::vector<Cells> WeekRows(const PeriodReport& r) {
  std::vector<Cells> rows;
  for (const WeekRow& w : r.weeks) {
    rows.push_back(
        {DateOfMinute(w.monday) + " – " + DateOfMinute(w.monday + 6 * analysis::kMinutesPerDay),
         DurationText(w.driving), DurationText(w.work), DurationText(w.rest),
         DurationText(w.longestRest), DurationText(w.twoWeekDriving), DurationText(w.twoWeekWork),
         DurationText(w.twoWeekRest)});
  }
  return rows;
}

Cells InfringementHeader() {
  return {"№",     "Правило", "Начало", "Конец", "Знач.", "Предел", "Откл.", "Степень (2016/403)",
          "Статья"};
}

// Maps each limit to its article of Regulation 561/2006; a limit the switch does not list keeps an
// empty article and yields "561/2006, ".
std::string ArticleText(Limit limit) {
  const char* article = "";
  switch (limit) {
    case Limit::DailyDriving9h:
    case Limit::DailyDriving10h: article = "ст. 6(1)"; break;
    case Limit::WeeklyDriving: article = "ст. 6(2)"; break;
    case Limit::TwoWeekDriving: article = "ст. 6(3)"; break;
    case Limit::Break: article = "ст. 7"; break;
    case Limit::DailyRestRegular:
    case Limit::DailyRestReduced:
    case Limit::DailyRestSplit: article = "ст. 8(1), 8(2)"; break;
    case Limit::DailyRestCrew: article = "ст. 8(5)"; break;
    case Limit::WeeklyRestRegular:
    case Limit::WeeklyRestReduced:
    case Limit::WeeklyRestInterval: article = "ст. 8(6)"; break;
  }
  return std::string("561/2006, ") + article;
}

std::vector<Cells> InfringementRows(const PeriodReport& r) {
  std::vector<Cells> rows;
  for (std::size_t n = 0; n < r.infringements.size(); ++n) {
    const analysis::Infringement& i = r.infringements[n];
    // Rows are numbered from 1 in the order of r.infringements, with the excess over the limit
    // taken from Excess().
    rows.push_back({Format("%zu", n + 1), analysis::RuleName(i.rule), analysis::MinuteText(i.start),
                    analysis::MinuteText(i.end), DurationText(i.value), DurationText(i.limit),
                    DurationText(i.Excess()), analysis::SeverityName(i.severity),
                    ArticleText(i.limitKind)});
  }
  return rows;
}

Cells GapHeader() { return {"Что", "С", "По", "Длительность"}; }

std::vector<Cells> GapRows(const PeriodReport& r) {
  std::vector<Cells> rows;
  // Runs of consecutive missing days are merged: j advances while the next day is exactly 86400 s
  // later. Days 10, 11, 12 and 15 thus give a 10–12 row of "3 дн." and a 15–15 row of "1 дн.".
  // Days out of ascending order only break runs.
  for (std::size_t i = 0; i < r.missingDays.size();) {
    std::size_t j = i;
    while (j + 1 < r.missingDays.size() &&
           r.missingDays[j + 1] == r.missingDays[j] + kSecondsPerDay) {
      ++j;
    }
    rows.push_back({"Нет записи дня на карте", DayText(r.missingDays[i]), DayText(r.missingDays[j]),
                    Format("%zu дн.", j - i + 1)});
    i = j + 1;
  }
  // Unknown periods follow, one row each, their length cast to int for DurationText.
  for (const analysis::Period& p : r.unknown) {
    rows.push_back({"Время неизвестно", analysis::MinuteText(p.start), analysis::MinuteText(p.end),
                    DurationText(static_cast<int>(p.Length()))});
  }
  return rows;
}

// E.g. page 2 of 5 gives "Стр. 2 из 5".
std::string PageText(int page, int pages) { return Format("Стр. %d из %d", page, pages); }

std::vector<Line> ProtocolLines(const Holder& h, const Source& s, uint32_t generatedAt) {
  std::vector<Line> lines{
      {"Карта", h.cardNumber + ", страна выдачи " + h.nation},
      {h.cardType == kCardWorkshop ? "Владелец карты" : "Водитель", h.name},
  };
  if (!h.birthDate.empty()) lines.push_back({"Дата рождения", h.birthDate});
  lines.push_back({"Срок действия карты", h.validFrom + " – " + h.validTo});
  lines.push_back({"Время выгрузки", UtcTimeText(s.downloadTime)});
  // A read names its device; otherwise the folder flag chooses the label for the opened path.
  if (s.reader.empty()) {
    lines.push_back({s.folder ? "Открытая папка" : "Открытый файл", s.path});
  } else {
    lines.push_back({"Устройство чтения", s.reader});
  }
  // The file name wins. Without one, a folder says it has no signatures and any other source says
  // no file was written.
  lines.push_back({"Файл карты", !s.fileName.empty() ? s.fileName
                                 : s.folder ? std::string("— (папка файлов карты, без подписей)")
                                            : std::string("— (не записан)")});
  lines.push_back({"SHA-256", HashText(s)});
  lines.push_back({"Подлинность", VerdictText(s)});
  // The status line and its reasons appear only when signatures were checked, judged by
  // AuthenticityOf for the holder's card type.
  if (s.signatures) {
    const Authenticity a = AuthenticityOf(*s.signatures, h.cardType);
    lines.push_back({"Строка состояния", a.summary.text});
    for (const std::string& reason : a.reasons) lines.push_back({"Причина", reason});
  }
  lines.push_back({"Период данных", PeriodText(s.firstDay, s.lastDay)});
  // A due time of 0 shows "нет данных"; otherwise the date is followed by the 28-day rule it comes
  // from.
  const uint32_t due = NextDownloadDue(s.downloadTime);
  lines.push_back({"Следующая выгрузка не позднее",
                   due == 0 ? std::string(kNoData)
                            : DayText(due) + " (28 дней, Регламент (ЕС) № 581/2010, ст. 1)"});
  lines.push_back({"Сформирован", UtcTimeText(generatedAt)});
  return lines;
}

std::vector<Line> ProtocolFileVerdicts(const Holder& h, const Source& s) {
  std::vector<Line> rows;
  if (!s.signatures) return rows;
  const Authenticity a = AuthenticityOf(*s.signatures, h.cardType);
  for (const AuthenticityNode& node : a.tree) {
    // Tree nodes without verdict text give no row.
    if (node.verdict.text.empty()) continue;
    // A node whose parent exists and is neither "DF" nor "MF" is shown as "parent / node"; other
    // nodes show their own text only.
    const bool g2 =
        node.parent >= 0 && a.tree[node.parent].text != "DF" && a.tree[node.parent].text != "MF";
    rows.push_back(
        {(g2 ? a.tree[node.parent].text + " / " : std::string()) + node.text, node.verdict.text});
  }
  // Certificate rows follow the file rows, those of chain first, then those of g2Chain.
  for (const std::vector<CertificateRow>* chain : {&a.chain, &a.g2Chain}) {
    for (const CertificateRow& c : *chain) {
      // Each certificate shows its state, then its holder, nation and end of validity in brackets.
      rows.push_back({c.name, c.state.text + " (" + c.holder + ", " + c.nation + ", до " +
                                  c.endOfValidity + ")"});
    }
  }
  return rows;
}

}  // namespace velomir::report
