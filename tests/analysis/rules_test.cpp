// The rules check, one table per rule: each row a small activity sequence
// and the infringements it must give (value and limit), edge cases included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/rules_check.h"
#include "sim/card_builders.h"
#include "tests/analysis/line_builder.h"

namespace velomir::analysis::test {
namespace {

// Value and limit of one infringement, in minutes.
struct Expected {
  int value;
  int limit;
  bool operator==(const Expected&) const = default;
};

struct Row {
  std::string name;
  Minute start;
  std::vector<Step> steps;
  std::vector<Expected> expected;
};

// Keeps the infringements of one rule in the order CheckRules reports them; the comparison in
// RunTable depends on that order.
std::vector<Expected> Of(const std::vector<Infringement>& found, Rule rule) {
  std::vector<Expected> out;
  for (const Infringement& i : found) {
    if (i.rule == rule) out.push_back({i.value, i.limit});
  }
  return out;
}

void RunTable(const std::vector<Row>& rows, Rule rule) {
  for (const Row& row : rows) {
    EXPECT_EQ(Of(CheckRules(Line(row.start, row.steps)), rule), row.expected) << row.name;
  }
}

// Concatenates two step lists; a is taken by value and returned extended.
std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tables keep one case to a line, as they are read.
// clang-format off
TEST(RulesCheck, Breaks) {
  // Monday 06:00 UTC.
  const Minute t = Monday() + h(6);
  // Values are the driving counted up to the break that finally qualifies. For example, 2 h + 2 h
  // 31 = 271 minutes; in the wrong-order row the 30 min rest acts as a first part, the 15 min that
  // follows is too short to be a second part, and driving runs on to 271 + 10 = 281 before the 45
  // min break.
  RunTable({
      {"4 h 30 then 45 min", t, {{D, h(4, 30)}, {R, 45}, {D, h(4)}, {R, h(12)}}, {}},
      {"4 h 31 then 45 min", t, {{D, h(4, 31)}, {R, 45}, {D, h(1)}, {R, h(12)}}, {{271, 270}}},
      {"15 then 30 min", t, {{D, h(2)}, {R, 15}, {D, h(2, 30)}, {R, 30}, {D, h(2)}, {R, h(12)}}, {}},
      {"30 then 15 min: the wrong order", t,
       {{D, h(2)}, {R, 30}, {D, h(2, 31)}, {R, 15}, {D, 10}, {R, 45}, {R, h(12)}}, {{281, 270}}},
      {"14 min is no first part", t,
       {{D, h(2)}, {R, 14}, {D, h(2, 31)}, {R, 30}, {D, 1}, {R, h(12)}}, {{272, 270}}},
      {"work is no break", t, {{D, h(2)}, {W, h(1)}, {D, h(2, 31)}, {R, 45}, {R, h(12)}},
       {{271, 270}}},
      {"availability is no break", t, {{D, h(3)}, {A, h(1)}, {D, h(1, 31)}, {R, h(12)}},
       {{271, 270}}},
      {"driving up to a day missing from the card", t, {{D, h(5)}, {U, h(30)}}, {{300, 270}}},
      {"unknown time ends the count", t, {{D, h(4)}, {U, 30}, {D, h(4)}, {R, h(12)}}, {}},
  }, Rule::Break);
}

TEST(RulesCheck, DailyDriving) {
  // Days starts with 6 h of rest; each later day is its driving followed by rest up to 24 h. "a
  // third day over 9 h" gives 10 h, 10 h, then 9 h 01, flagged as {541, 540}. The Monday row
  // starts on Saturday, so two 10 h days fall in each week, and a rest of 6 h 59 does not split 5
  // h + 5 h 01 into two days.
  RunTable({
      {"9 h every day", Monday(), Days({h(9), h(9), h(9), h(9), h(9)}), {}},
      {"10 h twice a week", Monday(), Days({h(10), h(9), h(10), h(9)}), {}},
      {"a third day over 9 h", Monday(), Days({h(10), h(10), h(9, 1)}), {{h(9, 1), h(9)}}},
      {"one minute over 10 h", Monday(), Days({h(10, 1)}), {{h(10, 1), h(10)}}},
      {"the extensions start again on Monday 00:00", Monday() - 2 * kMinutesPerDay,
       Days({h(10), h(10), h(10), h(10)}), {}},
      {"a day split by a short rest is one duty", Monday(),
       {{R, h(6)}, {D, h(5)}, {R, h(6, 59)}, {D, h(5, 1)}, {R, h(12)}}, {{h(10, 1), h(10)}}},
  }, Rule::DailyDriving);
}

TEST(RulesCheck, WeeklyAndTwoWeekDriving) {
  // Seven 8 h days give exactly 56 h; eightAndOne adds one minute to the fourth day.
  const std::vector<int> eight(7, h(8));
  std::vector<int> eightAndOne = eight;
  eightAndOne[3] += 1;
  RunTable({
      {"56 h in a week", Monday(), Days(eight), {}},
      {"56 h 01 in a week", Monday(), Days(eightAndOne), {{h(56) + 1, h(56)}}},
  }, Rule::WeeklyDriving);
  // Sunday 23:00 to Monday 01:00: one hour in each week.
  const std::vector<Period> boundary =
      Line(Monday() + 7 * kMinutesPerDay - 60, {{D, h(2)}, {R, h(12)}});
  // Two hours spread across the week boundary give one hour to each week, far below 56 h.
  EXPECT_TRUE(Of(CheckRules(boundary), Rule::WeeklyDriving).empty());

  // 56 h in the first week, then 34 h or 34 h 01 in the second.
  const std::vector<Step> secondOk = Days({h(8), h(8), h(8), h(8), h(2)});
  // One minute moves from the last rest to the driving before it, so the timing of everything
  // after stays the same while the two-week total reaches 90 h 01.
  std::vector<Step> secondOver = secondOk;
  secondOver[secondOver.size() - 2].minutes += 1;
  secondOver.back().minutes -= 1;
  const std::vector<Step> first = Days(eight);
  // Drops the final rest step of the first week so the next steps attach to its last driving.
  const std::vector<Step> join(first.begin(), first.end() - 1);  // the week ends at 06:00
  RunTable({
      {"90 h in two weeks", Monday(), Then(Then(join, {{R, h(18)}}), secondOk), {}},
      {"90 h 01 in two weeks", Monday(), Then(Then(join, {{R, h(18)}}), secondOver),
       {{h(90) + 1, h(90)}}},
  }, Rule::TwoWeekDriving);
}

TEST(RulesCheck, DailyRest) {
  const Minute t = Monday();
  const std::vector<Step> before{{R, h(12)}};
  // Most rows are one day of work followed by a rest, judged within 24 h of the start of work. For
  // example, 15 h 01 of work plus 8 h 59 of rest fills exactly 24 h, giving {539, 540}. 4 h + 17 h
  // + 9 h = 30 h, which passes only for a crew. Unknown time of 16 h plus 8 h of rest reaches 24 h
  // and restarts the count of reduced rests; 15 h 59 plus 8 h does not, so the later 10 h rest is
  // a fourth reduced rest, flagged against 11 h.
  RunTable({
      {"11 h", t, Then(before, {{D, h(4)}, {R, 45}, {W, h(8, 15)}, {R, h(11)}, {D, 1}}), {}},
      {"11 h across midnight", t + h(10),
       Then(before, {{W, h(2)}, {R, h(11)}, {D, h(2)}, {R, h(12)}}), {}},
      {"three reduced, then a fourth", t,
       Then(before, {{W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)},
                     {W, h(15)}, {R, h(9)}, {W, 1}}),
       {{h(9), h(11)}}},
      {"one minute short of 9 h", t, Then(before, {{W, h(15, 1)}, {R, h(8, 59)}, {W, 1}}),
       {{h(8, 59), h(9)}}},
      {"rest beyond the 24 hours does not count", t, Then(before, {{W, h(16)}, {R, h(12)}, {W, 1}}),
       {{h(8), h(9)}}},
      {"split 3 h then 9 h", t,
       Then(before, {{W, h(6)}, {R, h(3)}, {W, h(6)}, {R, h(9)}, {W, 1}}), {}},
      {"split 9 h part one minute short", t,
       Then(before, {{W, h(6)}, {R, h(3)}, {W, h(6, 1)}, {R, h(8, 59)}, {W, 1}}),
       {{h(8, 59), h(9)}}},
      {"a crew has 9 h within 30 h", t,
       Then(before, {{D, h(4), true}, {A, h(17)}, {R, h(9)}, {W, 1}}), {}},
      {"alone the same is short", t, Then(before, {{D, h(4)}, {A, h(17)}, {R, h(9)}, {W, 1}}),
       {{h(3), h(9)}}},
      {"days missing from the card decide nothing", t, Then(before, {{W, h(20)}, {U, h(48)}}),
       {}},
      // A rest cut off by unknown time has an unknown length.
      {"card out from Friday 16:00 to Monday 06:00", t + 4 * kMinutesPerDay,
       {{R, h(8)}, {W, h(8)}, {R, h(8)}, {U, h(48)}, {R, h(6)}, {W, h(10)}, {R, h(12)}, {W, 1}},
       {}},
      {"a rest cut off by the end of the data", t, Then(before, {{W, h(8)}, {R, h(8)}}), {}},
      {"the data end exactly at the end of the 24 hours", t,
       Then(before, {{W, h(15, 1)}, {R, h(8, 59)}}), {{h(8, 59), h(9)}}},
      {"the data end one minute before it", t, Then(before, {{W, h(15, 1)}, {R, h(8, 58)}}), {}},
      {"unknown time begins exactly at the end of the 24 hours", t,
       Then(before, {{W, h(15, 1)}, {R, h(8, 59)}, {U, h(30)}}), {{h(8, 59), h(9)}}},
      {"unknown time begins one minute before it", t,
       Then(before, {{W, h(15, 1)}, {R, h(8, 58)}, {U, h(30)}}), {}},
      // Unknown time of 24 h or more (with the rest around it) may hold a
      // weekly rest: the count of reduced rests starts again.
      {"three reduced, days missing, then a 10 h rest", t,
       Then(before, {{W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)},
                     {W, h(8)}, {R, h(8)}, {U, h(48)}, {R, h(8)}, {W, h(14)}, {R, h(10)}, {W, 1}}),
       {}},
      {"three reduced, 24 h of unknown time and rest, then a 10 h rest", t,
       Then(before, {{W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)},
                     {W, h(10)}, {U, h(16)}, {R, h(8)}, {W, h(14)}, {R, h(10)}, {W, 1}}),
       {}},
      {"23 h 59 of them keep the count", t,
       Then(before, {{W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)},
                     {W, h(10)}, {U, h(15, 59)}, {R, h(8)}, {W, h(14)}, {R, h(10)}, {W, 1}}),
       {{h(10), h(11)}}},
      // Art. 4(g): a first part of 3 h or more, then 9 h within the 24 hours.
      {"split 8 h then 9 h", t, Then(before, {{W, h(3)}, {R, h(8)}, {W, h(4)}, {R, h(9)}, {W, 1}}),
       {}},
      {"split 10 h 59 then 9 h", t,
       Then(before, {{W, h(2)}, {R, h(10, 59)}, {W, 1}, {R, h(9)}, {W, h(2)}, {R, h(12)}}), {}},
      {"split 8 h then 9 h, of which 8 h 59 within the 24 hours", t,
       Then(before, {{W, h(3)}, {R, h(8)}, {W, h(4, 1)}, {R, h(9)}, {W, 1}}), {{h(8), h(9)}}},
      {"split rests use no reduced rest", t,
       Then(before, {{W, h(3)}, {R, h(8)}, {W, h(4)}, {R, h(9)}, {W, h(3)}, {R, h(8)}, {W, h(4)},
                     {R, h(9)}, {W, h(15)}, {R, h(9)}, {W, h(15)}, {R, h(9)}, {W, h(15)},
                     {R, h(9)}, {W, 1}}),
       {}},
  }, Rule::DailyRest);
}

// Activities entered by hand while the card was out (card not inserted,
// driving status "known") count as what they record: in the day's totals,
// the week summary and the rules. Time without the card otherwise counts
// as rest, or as unknown when so set.
TEST(RulesCheck, ManualEntries) {
  const uint32_t monday = sim::UtcSeconds(2024, 3, 4);
  enum Entry { Card, Manual, NoCard };
  // Arguments after the first: the manual flag (Manual only), the card-not-inserted flag (Manual
  // and NoCard), the activity (0 rest, 2 work as used below) and the minute of the day.
  auto change = [](Entry e, int activity, int minute) {
    return records::DecodeActivityChange(
        sim::ActivityChange(0, e == Manual ? 1 : 0, e == Card ? 0 : 1, activity, minute));
  };
  // Monday: rest, work with the card 08:00-16:00, then the card out from
  // 16:00 to Tuesday 04:00, with work and rest entered for it (or not);
  // Tuesday: work with the card 04:00-12:00, then rest.
  auto days = [&](Entry out) {
    records::CardActivityDailyRecord mon, tue;
    mon.day = monday;
    tue.day = monday + 86400;
    mon.changes = {change(Card, 0, 0), change(Card, 2, 480), change(out, 2, 960),
                   change(out, 0, 1200)};
    tue.changes = {change(out, 0, 0), change(Card, 2, 240), change(Card, 0, 720)};
    // Given newest first; the analysis is expected to report days oldest first, so days[0] is
    // Monday.
    return std::vector<records::CardActivityDailyRecord>{tue, mon};  // newest first
  };
  const struct {
    std::string name;
    Entry out;
    bool noCardAsUnknown;
    // With manual entries, Monday's work is 8 h with the card plus 4 h entered, and rest is
    // 00:00–08:00 plus 20:00–24:00. The rest from 20:00 to Tuesday 04:00 is 8 h, below the 9 h
    // limit. Without entries, 16:00–24:00 is counted as nocard, not rest.
    std::vector<Expected> dailyRest;
    int work, rest, nocard;  // of Monday
  } rows[] = {
      {"entered by hand: 12 h of work, then 8 h of rest", Manual, false, {{h(8), h(9)}}, h(12),
       h(12), 0},
      {"entered by hand, the setting changes nothing", Manual, true, {{h(8), h(9)}}, h(12), h(12),
       0},
      {"not entered: the 12 h without the card are rest", NoCard, false, {}, h(8), h(8), h(8)},
      {"not entered, counted as unknown: nothing to judge", NoCard, true, {}, h(8), h(8), h(8)},
  };
  for (const auto& row : rows) {
    AnalysisSettings settings;
    settings.noCardAsUnknown = row.noCardAsUnknown;
    const CardAnalysis a = AnalyseActivity(days(row.out), settings);
    EXPECT_EQ(Of(a.infringements, Rule::DailyRest), row.dailyRest) << row.name;
    ASSERT_EQ(a.days.size(), 2u) << row.name;
    EXPECT_EQ(a.days[0].work, row.work) << row.name;
    EXPECT_EQ(a.days[0].rest, row.rest) << row.name;
    EXPECT_EQ(a.days[0].nocard, row.nocard) << row.name;
    ASSERT_EQ(a.weeks.size(), 1u) << row.name;
    // The week adds Tuesday's 8 h of work with the card.
    EXPECT_EQ(a.weeks[0].work, row.work + h(8)) << row.name;
    EXPECT_EQ(a.withoutCard, row.nocard > 0) << row.name;
  }
}

TEST(RulesCheck, WeeklyRest) {
  const Minute t = Monday();
  // 133 h from the end of one weekly rest to the start of the next. Added steps shift that: 12 h
  // more of work gives 145 h against 144, and 12 h of unknown time plus 1 h of work gives 146.
  const std::vector<Step> week{{W, h(13)}, {R, h(11)}, {W, h(13)}, {R, h(11)}, {W, h(13)},
                               {R, h(11)}, {W, h(13)}, {R, h(11)}, {W, h(13)}, {R, h(11)},
                               {W, h(13)}};  // 6 × 24 hours less 11
  // With the 6 h rest in front, counting starts at 06:00: 120 h here plus 24 h of work is exactly
  // 144 h. Ten days that start with 6 h of work and end with 13 h have no opening rest, so they
  // count from the oldest minute: 6 + 240 + 13 = 259.
  std::vector<Step> fiveDays;  // 5 × 24 hours of work and rest
  for (int d = 0; d < 5; ++d) fiveDays.insert(fiveDays.end(), {{W, h(13)}, {R, h(11)}});
  RunTable({
      {"45 h after six 24-hour periods", t, Then(Then({{R, h(45)}}, week), {{R, h(45)}, {W, 1}}),
       {}},
      {"one hour too late", t, Then(Then({{R, h(45)}}, week), {{W, h(12)}, {R, h(45)}, {W, 1}}),
       {{h(145), h(144)}}},
      {"reduced, then regular", t,
       Then(Then(Then(Then({{R, h(45)}}, week), {{R, h(24)}}), week), {{R, h(45)}}), {}},
      {"reduced twice in a row", t,
       Then(Then(Then(Then({{W, 1}, {R, h(24)}}, week), {{R, h(24)}}), week), {{R, h(45)}}),
       {{h(24), h(45)}}},
      {"a rest cut off by the oldest day has an unknown length", t,
       Then(Then(Then(Then({{R, h(24)}}, week), {{R, h(24)}}), week), {{R, h(45)}}), {}},
      {"a gap in the card starts the count again", t,
       Then(Then(Then({{R, h(45)}}, week), {{U, h(30)}}), week), {}},
      {"unknown time under 24 h does not", t,
       Then(Then({{R, h(45)}}, week), {{U, h(12)}, {W, h(1)}, {R, h(45)}, {W, 1}}),
       {{h(146), h(144)}}},
      // The data end inside a rest: the weekly rest may have begun with it.
      {"the data end in a rest begun before the deadline", t,
       Then(Then({{R, h(45)}}, week), {{W, h(5)}, {R, h(12)}}), {}},
      {"the data end in a rest begun at the deadline", t,
       Then(Then({{R, h(45)}}, week), {{W, h(11)}, {R, h(12)}}), {}},
      {"the data end in a rest begun an hour after it", t,
       Then(Then({{R, h(45)}}, week), {{W, h(12)}, {R, h(12)}}), {{h(145), h(144)}}},
      // Six 24-hour periods of known time from the oldest day, or after
      // unknown time, from the end of the rest that known time begins with.
      {"from the oldest day: 144 h", t,
       Then(Then({{R, h(6)}}, fiveDays), {{W, h(24)}, {R, h(45)}, {W, 1}}), {}},
      {"from the oldest day: 144 h 01", t,
       Then(Then({{R, h(6)}}, fiveDays), {{W, h(24, 1)}, {R, h(45)}, {W, 1}}),
       {{h(144, 1), h(144)}}},
      {"ten days from the oldest day, up to the end of the data", t,
       Then(Then(Then({{W, h(6)}}, fiveDays), fiveDays), {{W, h(13)}}), {{h(259), h(144)}}},
      {"after days missing from the card: 144 h", t,
       Then(Then({{R, h(45)}, {W, h(13)}, {U, h(48)}, {R, h(10)}}, fiveDays),
            {{W, h(24)}, {R, h(45)}, {W, 1}}),
       {}},
      {"after days missing from the card: 144 h 01", t,
       Then(Then({{R, h(45)}, {W, h(13)}, {U, h(48)}, {R, h(10)}}, fiveDays),
            {{W, h(24, 1)}, {R, h(45)}, {W, 1}}),
       {{h(144, 1), h(144)}}},
  }, Rule::WeeklyRest);
}

TEST(RulesCheck, SeverityBands) {
  const struct {
    Limit limit;
    int value;
    Severity expected;
  } cases[] = {
      {Limit::DailyDriving9h, h(9, 59), Severity::Minor},
      {Limit::DailyDriving9h, h(10), Severity::Serious},
      {Limit::DailyDriving9h, h(11), Severity::VerySerious},
      {Limit::DailyDriving9h, h(13, 30), Severity::MostSerious},
      {Limit::DailyDriving10h, h(11, 59), Severity::Serious},
      {Limit::WeeklyDriving, h(65), Severity::VerySerious},
      {Limit::TwoWeekDriving, h(112, 30), Severity::MostSerious},
      {Limit::Break, h(5), Severity::Serious},
      {Limit::DailyRestRegular, h(10), Severity::Minor},
      {Limit::DailyRestRegular, h(8, 29), Severity::VerySerious},
      {Limit::DailyRestReduced, h(7), Severity::Serious},
      {Limit::WeeklyRestRegular, h(36), Severity::Serious},
      {Limit::WeeklyRestInterval, h(144 + 3), Severity::Minor},
      {Limit::WeeklyRestInterval, h(144 + 3) + 1, Severity::Serious},
      {Limit::WeeklyRestInterval, h(144 + 12), Severity::VerySerious},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeverityOf(c.limit, c.value), c.expected)
        << static_cast<int>(c.limit) << " " << c.value;
  }
  // The name of the minor band is compared as exact UTF-8 text.
  EXPECT_STREQ(SeverityName(Severity::Minor), "незначительное");
}

// clang-format on

}  // namespace
}  // namespace velomir::analysis::test
