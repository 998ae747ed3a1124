// The rules check, one table per rule: each row a small activity sequence
// and the infringements it must give (value and limit), edge cases included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/rules_check.h"
#include "tests/analysis/line_builder.h"

namespace velomir::analysis::test {
namespace {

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

std::vector<Step> Then(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(RulesCheck, Breaks) {
  const Minute t = Monday() + h(6);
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
  EXPECT_TRUE(Of(CheckRules(boundary), Rule::WeeklyDriving).empty());

  // 56 h in the first week, then 34 h or 34 h 01 in the second.
  const std::vector<Step> secondOk = Days({h(8), h(8), h(8), h(8), h(2)});
  std::vector<Step> secondOver = secondOk;
  secondOver[secondOver.size() - 2].minutes += 1;
  secondOver.back().minutes -= 1;
  const std::vector<Step> first = Days(eight);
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
  }, Rule::DailyRest);
}

TEST(RulesCheck, WeeklyRest) {
  const Minute t = Monday();
  const std::vector<Step> week{{W, h(13)}, {R, h(11)}, {W, h(13)}, {R, h(11)}, {W, h(13)},
                               {R, h(11)}, {W, h(13)}, {R, h(11)}, {W, h(13)}, {R, h(11)},
                               {W, h(13)}};  // 6 × 24 hours less 11
  RunTable({
      {"45 h after six 24-hour periods", t, Then(Then({{R, h(45)}}, week), {{R, h(45)}, {W, 1}}),
       {}},
      {"one hour too late", t, Then(Then({{R, h(45)}}, week), {{W, h(12)}, {R, h(45)}, {W, 1}}),
       {{h(145), h(144)}}},
      {"reduced, then regular", t,
       Then(Then(Then(Then({{R, h(45)}}, week), {{R, h(24)}}), week), {{R, h(45)}}), {}},
      {"reduced twice in a row", t,
       Then(Then(Then(Then({{R, h(24)}}, week), {{R, h(24)}}), week), {{R, h(45)}}),
       {{h(24), h(45)}}},
      {"a gap in the card starts the count again", t,
       Then(Then(Then({{R, h(45)}}, week), {{U, h(30)}}), week), {}},
  }, Rule::WeeklyRest);
}

TEST(RulesCheck, SeverityBands) {
  const struct {
    Limit limit;
    int value;
    Severity expected;
  } cases[] = {
      {Limit::DailyDriving9h, h(9, 59), Severity::None},
      {Limit::DailyDriving9h, h(10), Severity::Serious},
      {Limit::DailyDriving9h, h(11), Severity::VerySerious},
      {Limit::DailyDriving9h, h(13, 30), Severity::MostSerious},
      {Limit::DailyDriving10h, h(11, 59), Severity::Serious},
      {Limit::WeeklyDriving, h(65), Severity::VerySerious},
      {Limit::TwoWeekDriving, h(112, 30), Severity::MostSerious},
      {Limit::Break, h(5), Severity::Serious},
      {Limit::DailyRestRegular, h(10), Severity::None},
      {Limit::DailyRestRegular, h(8, 29), Severity::VerySerious},
      {Limit::DailyRestReduced, h(7), Severity::Serious},
      {Limit::WeeklyRestRegular, h(36), Severity::Serious},
      {Limit::WeeklyRestInterval, h(144 + 3), Severity::None},
      {Limit::WeeklyRestInterval, h(144 + 12), Severity::VerySerious},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeverityOf(c.limit, c.value), c.expected)
        << static_cast<int>(c.limit) << " " << c.value;
  }
}

}  // namespace
}  // namespace velomir::analysis::test
