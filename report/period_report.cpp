/*
 * Builds PeriodReport values from activity and vehicle records. BuildPeriodReport analyses all the
 * activity once, then cuts the results to the period as minutes from its first midnight up to the
 * midnight after its last day. The cut yields the infringements touching the period, one ReportDay
 * per recorded day, the missing days, the unknown periods clipped to the period, and the week
 * rows. The card helpers decode the holder and record slots from CardData and feed
 * BuildPeriodReport. NextDownloadDue and ParseIsoDate are standalone date helpers.
 */
#include "report/period_report.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "model/encodings.h"
#include "model/reference_tables.h"
#include "records/identification.h"
#include "views/card_views.h"
#include "views/identification_rows.h"

namespace velomir::report {

namespace {

constexpr uint32_t kSecondsPerDay = 86400;
// A week in minutes: 7 × 1440 = 10080.
constexpr analysis::Minute kWeek = 7 * analysis::kMinutesPerDay;

// Cuts a time back to its day's 00:00, e.g. 90061 → 90061 − 3661 = 86400.
uint32_t Midnight(uint32_t time) { return time - time % kSecondsPerDay; }
// Seconds to whole minutes, e.g. 86400 → 1440.
analysis::Minute MinuteOf(uint32_t time) { return static_cast<analysis::Minute>(time) / 60; }

// "RUS А123ВС77": where the vehicle was registered and its number.
std::string RegistrationText(const records::CardVehicleRecord& v) {
  std::string number = TrimmedText(v.vehicleRegistrationNumber);
  std::string nation = NationAbbreviation(v.vehicleRegistrationNation);
  while (!nation.empty() && nation.back() == ' ') nation.pop_back();
  return nation.empty() ? number : nation + " " + number;
}

// The registrations of the vehicles whose use overlaps the day, each once,
// in the order of their first use. A use still running has no end yet.
std::vector<std::string> VehiclesOfDay(const std::vector<const records::CardVehicleRecord*>& byUse,
                                       uint32_t day) {
  std::vector<std::string> found;
  // Computed in 64 bits so that a day near the top of uint32_t cannot wrap.
  const uint64_t dayEnd = uint64_t{day} + kSecondsPerDay;
  for (const records::CardVehicleRecord* v : byUse) {
    // A last use of 0 or kStillInUseTime is treated as still running, so only the first use limits
    // it.
    const bool open = v->vehicleLastUse == 0 || v->vehicleLastUse == records::kStillInUseTime;
    // Skips uses that start at or after the day's end, or that ended before its 00:00; e.g. day
    // 86400 with first use 172800 is skipped.
    if (v->vehicleFirstUse >= dayEnd || (!open && v->vehicleLastUse < day)) continue;
    std::string text = RegistrationText(*v);
    // Empty registrations and repeats are dropped, keeping the position of the first occurrence.
    if (!text.empty() && std::find(found.begin(), found.end(), text) == found.end()) {
      found.push_back(std::move(text));
    }
  }
  return found;
}

// Every fixed week with a day of the period, with the totals of all its
// days that the card holds (the rules count whole weeks) and of the
// fortnight ending with it.
std::vector<WeekRow> WeekRowsOf(const analysis::CardAnalysis& whole,
                                const std::vector<analysis::Period>& line, analysis::Minute from,
                                analysis::Minute to) {
  // Keyed by week start, so the later loop walks the weeks in time order; it is filled from all
  // the card's days, not only the period's.
  std::map<analysis::Minute, WeekRow> weeks;
  for (const analysis::DayTotals& d : whole.days) {
    WeekRow& w = weeks[analysis::WeekStart(MinuteOf(d.day))];
    w.driving += d.driving;
    w.work += d.work;
    w.rest += d.rest;
  }
  for (const analysis::Period& p : line) {
    if (p.kind != analysis::Kind::Rest) continue;
    auto week = weeks.find(analysis::WeekStart(p.start));
    // A rest starting in a week with no day totals is ignored.
    if (week == weeks.end()) continue;
    week->second.longestRest = std::max(week->second.longestRest, static_cast<int>(p.Length()));
  }
  std::vector<WeekRow> rows;
  for (auto& [monday, w] : weeks) {
    w.monday = monday;
    w.twoWeekDriving = w.driving;
    w.twoWeekWork = w.work;
    w.twoWeekRest = w.rest;
    // The fortnight adds the previous week only if it has days; a week without records adds
    // nothing.
    if (auto before = weeks.find(monday - kWeek); before != weeks.end()) {
      w.twoWeekDriving += before->second.driving;
      w.twoWeekWork += before->second.work;
      w.twoWeekRest += before->second.rest;
    }
    // Keeps weeks that overlap [from, to); e.g. a week starting at minute 0 with from = 10080 ends
    // exactly at from and is dropped.
    if (monday + kWeek > from && monday < to) rows.push_back(w);
  }
  return rows;
}

}  // namespace

PeriodReport BuildPeriodReport(Holder holder, std::vector<Source> sources,
                               const std::vector<records::CardActivityDailyRecord>& activity,
                               const std::vector<records::CardVehicleRecord>& vehicles,
                               const ReportOptions& options) {
  PeriodReport r;
  r.holder = std::move(holder);
  r.sources = std::move(sources);
  r.noCardAsUnknown = options.noCardAsUnknown;
  r.generatedAt = options.generatedAt;
  analysis::AnalysisSettings settings;
  settings.noCardAsUnknown = options.noCardAsUnknown;
  const std::vector<const records::CardActivityDailyRecord*> days =
      analysis::DaysOldestFirst(activity);
  const analysis::CardAnalysis whole = analysis::AnalyseActivity(activity, settings);
  const std::vector<analysis::Period> line = analysis::BuildTimeline(days, settings);

  // With no activity and no given bounds, the period is the single day 0.
  const uint32_t first = days.empty() ? 0 : Midnight(days.front()->day);
  const uint32_t last = days.empty() ? 0 : Midnight(days.back()->day);
  r.from = options.from ? Midnight(*options.from) : first;
  r.to = options.to ? Midnight(*options.to) : last;
  const analysis::Minute from = MinuteOf(r.from);
  // to is exclusive: the minute after the last day, e.g. r.to 86400 → 1440 + 1440 = 2880.
  const analysis::Minute to = MinuteOf(r.to) + analysis::kMinutesPerDay;

  for (const analysis::Infringement& i : whole.infringements) {
    // Keeps every infringement overlapping [from, to), including those that only partly fall
    // inside.
    if (i.end > from && i.start < to) r.infringements.push_back(i);
  }
  std::vector<const records::CardVehicleRecord*> byUse;
  for (const records::CardVehicleRecord& v : vehicles) {
    // Vehicles with no first use are left out; the stable sort keeps the input order of equal
    // first uses.
    if (v.vehicleFirstUse != 0) byUse.push_back(&v);
  }
  std::stable_sort(byUse.begin(), byUse.end(), [](const auto* a, const auto* b) {
    return a->vehicleFirstUse < b->vehicleFirstUse;
  });

  std::size_t next = 0;  // whole.days and days run in step
  // The r.to >= r.from test makes a reversed period produce no days and no missing days.
  for (uint64_t day = r.from; day <= r.to && r.to >= r.from; day += kSecondsPerDay) {
    while (next < days.size() && Midnight(days[next]->day) < day) ++next;
    // When no record has this midnight, the day is listed as missing and gets no ReportDay.
    if (next == days.size() || Midnight(days[next]->day) != day) {
      r.missingDays.push_back(static_cast<uint32_t>(day));
      continue;
    }
    ReportDay shown;
    shown.totals = whole.days[next];
    shown.periods = analysis::ChangePeriodsOfDay(*days[next]);
    shown.vehicles = VehiclesOfDay(byUse, static_cast<uint32_t>(day));
    const analysis::Minute midnight = MinuteOf(static_cast<uint32_t>(day));
    // Numbers are 1-based positions in r.infringements; each is placed on the day its start falls,
    // so one starting before the period appears on no day.
    for (std::size_t i = 0; i < r.infringements.size(); ++i) {
      const analysis::Minute start = r.infringements[i].start;
      if (start >= midnight && start < midnight + analysis::kMinutesPerDay) {
        shown.infringements.push_back(static_cast<int>(i) + 1);
      }
    }
    r.days.push_back(std::move(shown));
  }
  for (const analysis::Period& p : line) {
    // Only unknown time overlapping the period is kept; the copy is then clipped to [from, to).
    if (p.kind != analysis::Kind::Unknown || p.end <= from || p.start >= to) continue;
    analysis::Period cut = p;
    cut.start = std::max(p.start, from);
    cut.end = std::min(p.end, to);
    r.unknown.push_back(cut);
  }
  r.weeks = WeekRowsOf(whole, line, from, to);
  return r;
}

Holder HolderOf(const CardData& data) {
  Holder h;
  h.cardType = data.counts.cardType;
  Bytes file;
  // Driver and workshop cards decode different holder records from the same identification file;
  // any other type returns with only cardType set.
  if (h.cardType == kCardDriver) {
    file = View(data.snapshot.driver.EF_Identification);
    const records::DriverCardHolderIdentification holder = records::DecodeDriverHolder(file);
    h.name = TrimmedText(holder.holderSurname) + " " + TrimmedText(holder.holderFirstNames);
    // Only the driver card gives a birth date.
    h.birthDate = DatefText(holder.cardHolderBirthDate, 0);
  } else if (h.cardType == kCardWorkshop) {
    file = View(data.snapshot.workshop.EF_Identification);
    const records::BodyCardHolderIdentification holder = records::DecodeBodyHolder(file);
    h.name = TrimmedText(holder.holderSurname) + " " + TrimmedText(holder.holderFirstNames);
  } else {
    return h;
  }
  // The card part is decoded from the same identification bytes as the holder.
  const records::CardIdentification card = records::DecodeCardIdentification(file);
  h.cardNumber = TrimmedText(card.cardNumber);
  h.nation = NationWithCode(card.cardIssuingMemberState);
  h.validFrom = IdentificationDate(card.cardValidityBegin);
  h.validTo = IdentificationDate(card.cardExpiryDate);
  return h;
}

std::optional<PeriodReport> PeriodReportOfCard(const CardData& data, std::vector<Source> sources,
                                               const ReportOptions& options) {
  const std::optional<RecordSlots> slots = RecordSlotsOf(data);
  // Without record slots there is no report.
  if (!slots) return std::nullopt;
  const records::CardVehiclesUsed vehicles =
      records::ReadVehiclesUsed(slots->vehicles, data.counts.noOfCardVehicleRecords);
  return BuildPeriodReport(HolderOf(data), std::move(sources), ActivityDaysOf(*slots, data.counts),
                           vehicles.records, options);
}

std::pair<uint32_t, uint32_t> ActivitySpanOf(const CardData& data) {
  const std::optional<RecordSlots> slots = RecordSlotsOf(data);
  if (!slots) return {0, 0};
  const std::vector<records::CardActivityDailyRecord> activity =
      ActivityDaysOf(*slots, data.counts);
  const auto days = analysis::DaysOldestFirst(activity);
  if (days.empty()) return {0, 0};
  // Both ends are cut to midnight, so the span shows days, as BuildPeriodReport uses by default.
  return {Midnight(days.front()->day), Midnight(days.back()->day)};
}

uint32_t NextDownloadDue(uint32_t downloadTime) {
  constexpr uint32_t kDriverCardInterval = 28 * kSecondsPerDay;
  // Returns 0 when there is no time, or when adding 28 days would pass UINT32_MAX; e.g. 86400
  // gives 86400 + 2419200 = 2505600.
  if (downloadTime == 0 || downloadTime > UINT32_MAX - kDriverCardInterval) return 0;
  return downloadTime + kDriverCardInterval;
}

std::optional<uint32_t> ParseIsoDate(const std::string& text) {
  // The format check guarantees that stoi below only ever sees digits.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int year = std::stoi(text.substr(0, 4));
  const unsigned month = static_cast<unsigned>(std::stoi(text.substr(5, 2)));
  const unsigned day = static_cast<unsigned>(std::stoi(text.substr(8, 2)));
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                         std::chrono::day(day)};
  // date.ok() rejects dates such as 2023-02-30; the year range keeps the seconds since 1970 within
  // uint32_t.
  if (!date.ok() || year < 1970 || year > 2105) return std::nullopt;
  const auto days = std::chrono::sys_days(date).time_since_epoch().count();
  // E.g. "1970-01-02" is 1 day since the epoch, giving 86400.
  return static_cast<uint32_t>(days) * kSecondsPerDay;
}

}  // namespace velomir::report
