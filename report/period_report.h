// The driver's period report and the download protocol as plain values:
// who the card belongs to, the downloads they come from, and per day the
// activity line, the totals, the vehicles and the infringements. Built
// from a loaded card here, or from a merged period by the archive; the
// painters (report_painter.h) only draw what these hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "ddd/verification.h"
#include "records/activity_area.h"
#include "records/card_snapshot.h"
#include "records/vehicles_used.h"

namespace velomir::report {

struct Holder {
  std::string name;       // surname, then first names
  std::string birthDate;  // "dd.mm.yyyy"; "" where the card holds none (workshop card)
  std::string cardNumber;
  std::string nation;     // of the member state that issued the card: "RUS (0x2b)"
  std::string validFrom;  // "dd.mm.yyyy", or "нет данных"
  std::string validTo;
  uint8_t cardType = 0;  // 1 driver, 2 workshop
};

// One download a report is built from.
struct Source {
  std::string reader;         // the reader of a read; "" for a file opened
  std::string path;           // the file or folder opened; "" for a read
  bool folder = false;        // path is a folder of saved card files (no card file)
  std::string fileName;       // the card file's name
  std::string sha256;         // of the card file's bytes, lower-case hex; "" without a file
  uint32_t downloadTime = 0;  // TimeReal; 0 when the download gives none
  // The verification of its signatures; nothing when they were not verified
  // (a folder of saved files carries none).
  std::optional<SignatureReport> signatures;
  uint32_t firstDay = 0;  // the activity it holds (TimeReal of 00:00), 0 when none
  uint32_t lastDay = 0;
};

struct ReportDay {
  analysis::DayTotals totals;                   // totals.day is the date
  std::vector<analysis::ChangePeriod> periods;  // the day's line, for the chart
  std::vector<std::string> vehicles;            // registrations of the vehicles used that day
  std::vector<int> infringements;               // numbers (from 1) of the infringements on the day
};

// A fixed week and the fortnight that ends with it.
struct WeekRow {
  analysis::Minute monday = 0;
  int driving = 0;
  int work = 0;
  int rest = 0;
  int longestRest = 0;  // the longest rest that began in the week
  int twoWeekDriving = 0;
  int twoWeekWork = 0;
  int twoWeekRest = 0;
};

struct PeriodReport {
  Holder holder;
  uint32_t from = 0;  // the first and last day of the period, TimeReal of 00:00
  uint32_t to = 0;
  std::vector<Source> sources;
  bool noCardAsUnknown = false;
  uint32_t generatedAt = 0;
  std::vector<ReportDay> days;  // the days of the period with a record, oldest first
  std::vector<WeekRow> weeks;   // every fixed week with a day of the period
  std::vector<analysis::Infringement> infringements;  // that touch the period
  std::vector<uint32_t> missingDays;                  // days of the period without a record
  std::vector<analysis::Period> unknown;  // time of the period no record tells, cut to it
};

struct ReportOptions {
  std::optional<uint32_t> from;  // any time of the first and last day; the
  std::optional<uint32_t> to;    // days on the card when not given
  bool noCardAsUnknown = false;
  uint32_t generatedAt = 0;
};

// From the activity records (in any order; the newest of a date wins, as
// the analysis takes them) and the vehicles used: what a card holds, or
// what the archive merges from many downloads.
PeriodReport BuildPeriodReport(Holder holder, std::vector<Source> sources,
                               const std::vector<records::CardActivityDailyRecord>& activity,
                               const std::vector<records::CardVehicleRecord>& vehicles,
                               const ReportOptions& options);

// The holder of the loaded driver or workshop card.
Holder HolderOf(const CardData& data);
// The report of the loaded driver or workshop card; nothing for other types.
std::optional<PeriodReport> PeriodReportOfCard(const CardData& data, std::vector<Source> sources,
                                               const ReportOptions& options);
// The first and last day of the activity the loaded card holds (0, 0 when none).
std::pair<uint32_t, uint32_t> ActivitySpanOf(const CardData& data);

// The download protocol: one page for each download.
struct DownloadProtocol {
  Holder holder;
  std::vector<Source> downloads;
  uint32_t generatedAt = 0;
};

// A driver card's data are downloaded at least every 28 days (Commission
// Regulation (EU) No 581/2010, Article 1): the next download is due 28 days
// after this one; 0 when the download gives no time.
uint32_t NextDownloadDue(uint32_t downloadTime);

// "YYYY-MM-DD" to the TimeReal of its 00:00; nothing for another form or
// an impossible date.
std::optional<uint32_t> ParseIsoDate(const std::string& text);

}  // namespace velomir::report
