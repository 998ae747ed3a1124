// The texts of the period report and of the download protocol, as the
// painters lay them out: the header's label and value lines, the cells of
// each table row, the footer. Russian; every time is UTC and says so.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/period_report.h"

namespace velomir::report {

using Line = std::pair<std::string, std::string>;  // label, value
using Cells = std::vector<std::string>;

inline constexpr char kReportTitle[] = "Отчёт о периоде работы водителя";
inline constexpr char kProtocolTitle[] = "Протокол выгрузки данных карты";
inline constexpr char kUtcNote[] = "Все даты и времена — UTC";

// "пн" to "вс" of a TimeReal's day.
std::string WeekdayText(uint32_t timeReal);
// "dd.mm.yyyy hh:mm UTC"; "нет данных" for 0.
std::string UtcTimeText(uint32_t timeReal);

// The verdict of the signatures of one download: "подлинность
// подтверждена" only when every file was verified valid to a trusted root
// and the download is whole, else "подлинность не подтверждена" and the
// status line's words for why; "подписи не проверялись" without a
// verification.
std::string VerdictText(const Source& source);
// Of all the sources: confirmed only when each of them is.
std::string VerdictText(const std::vector<Source>& sources);
// How the check reads time without the card.
std::string NoCardText(bool noCardAsUnknown);

// Holder, card, validity, period, sources, verdict, time without the card,
// generated at.
std::vector<Line> ReportHeaderLines(const PeriodReport& report);

// The day table: date, weekday, the chart's column (empty), driving, work,
// availability, rest, no card, distance, vehicles, infringement marks.
Cells DayHeader();
Cells DayCells(const ReportDay& day);
// The chart column's index in the day table.
inline constexpr std::size_t kChartColumn = 2;

Cells WeekHeader();
std::vector<Cells> WeekRows(const PeriodReport& report);

// №, rule, start, end, value, limit, excess, band (2016/403), article.
Cells InfringementHeader();
std::vector<Cells> InfringementRows(const PeriodReport& report);
// "561/2006, ст. 7": the article of Regulation (EC) No 561/2006 that sets
// the limit (the table's title names the regulation).
std::string ArticleText(analysis::Limit limit);

// Runs of missing days ("08.04.2024 – 10.04.2024", "3 дн."), then the
// unknown time (start, end, length).
Cells GapHeader();
std::vector<Cells> GapRows(const PeriodReport& report);

// "Стр. N из M".
std::string PageText(int page, int pages);
// The labels of the signature lines at the foot of every page.
inline constexpr char kDriverSignature[] = "Водитель";
inline constexpr char kResponsibleSignature[] = "Ответственное лицо";
inline constexpr char kSignatureDate[] = "Дата";

// One page of the protocol: the card and holder, the download, the file,
// the verdicts of the download and of its chain, the period, the next due.
std::vector<Line> ProtocolLines(const Holder& holder, const Source& source, uint32_t generatedAt);
// The files of the download with their verdicts ("EF_Identification",
// "подпись верна"), then the certificates of the chains with theirs.
std::vector<Line> ProtocolFileVerdicts(const Holder& holder, const Source& source);

}  // namespace velomir::report
