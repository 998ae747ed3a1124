// The analysis in the window: the chart painted over the day shown, read
// back as pixels; the tab "Нарушения" with the notice, its rows and a click
// that opens the day's chart.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "analysis/analysis.h"
#include "app/activity_chart_widget.h"
#include "model/encodings.h"
#include "render/activity_chart.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

analysis::ChangePeriod Period(int from, int to, int activity, bool coDriver = false,
                              bool withoutCard = false, bool crew = false) {
  return {from, to,
          records::DecodeActivityChange(
              sim::ActivityChange(coDriver, crew, withoutCard, activity, from))};
}

TEST(ActivityChart, BarsStandAtTheHeightAndColourOfTheirActivity) {
  Application();
  ActivityChartWidget chart(nullptr);
  chart.resize(748, 132);
  const std::vector<analysis::ChangePeriod> day = {
      Period(0, 360, 0, false, true),           // rest without the card
      Period(360, 600, 3),                      // driving
      Period(600, 660, 2, true),                // work in the co-driver slot
      Period(660, 900, 1, false, false, true),  // availability, crew
      Period(900, 1440, 0)};
  chart.SetDay(day);
  const QImage image = chart.grab().toImage();
  const ActivityChartLayout l = LayOutActivityChart(day, 748, 132);
  auto pixel = [&](int minute, int y) { return image.pixelColor(ChartX(l, minute), y); };
  const int nearFloor = l.plotBottom - 2;
  const int quarter = (l.plotBottom - l.plotTop) / 4;
  EXPECT_EQ(pixel(490, nearFloor), ChartQColor(ChartColour::Driving));
  EXPECT_EQ(pixel(490, l.plotTop + 2), ChartQColor(ChartColour::Driving));  // full height
  EXPECT_EQ(pixel(1210, nearFloor), ChartQColor(ChartColour::Rest));
  EXPECT_EQ(pixel(1210, l.plotBottom - quarter - 3), QColor(Qt::white));  // rest is lowest
  EXPECT_EQ(pixel(790, l.plotBottom - 2 * quarter + 3), ChartQColor(ChartColour::Availability));
  EXPECT_EQ(pixel(790, l.plotBottom - 2 * quarter - 3), QColor(Qt::white));
  EXPECT_EQ(pixel(630, l.plotBottom - 3 * quarter + 3), ChartQColor(ChartColour::Work));
  // The co-driver slot and the crew each have their strip under the bars.
  EXPECT_EQ(pixel(630, l.stripTop + 1), ChartQColor(ChartColour::CoDriverSlot));
  EXPECT_EQ(pixel(790, l.stripBottom - 2), ChartQColor(ChartColour::Crew));
  EXPECT_EQ(pixel(490, l.stripTop + 1), QColor(Qt::white));
  // Time without the card is not painted in the plain colour of its activity.
  bool plain = true;
  for (int x = ChartX(l, 10); x < ChartX(l, 350); ++x) {
    plain = plain && image.pixelColor(x, nearFloor) == ChartQColor(ChartColour::Rest);
  }
  EXPECT_FALSE(plain);
  // The card was inserted at 06:00: one mark, an insertion.
  ASSERT_EQ(l.marks.size(), 1u);
  EXPECT_TRUE(l.marks[0].insertion);
  EXPECT_EQ(l.marks[0].x, ChartX(l, 360));
}

TEST(ActivityChart, EdgesAreWholePixelsSharedByNeighboursAtAnyWidth) {
  const std::vector<analysis::ChangePeriod> day = {Period(0, 7, 0), Period(7, 8, 3),
                                                   Period(8, 1439, 2), Period(1439, 1440, 1)};
  for (int width : {120, 333, 748, 1001, 1920}) {
    const ActivityChartLayout l = LayOutActivityChart(day, width, 132);
    ASSERT_FALSE(l.bars.empty());
    EXPECT_EQ(l.bars.front().x0, l.left) << width;
    EXPECT_EQ(l.bars.back().x1, l.right) << width;
    for (std::size_t i = 1; i < l.bars.size(); ++i) {
      EXPECT_EQ(l.bars[i].x0, l.bars[i - 1].x1) << width;  // no gap, no overlap
    }
    int labelled = 0;
    for (const ChartTick& t : l.ticks) labelled += t.labelled;
    EXPECT_GE(labelled, 5) << width;
    EXPECT_EQ(l.ticks.front().x, l.left);
    EXPECT_EQ(l.ticks.back().x, l.right);
  }
}

// Entries by hand (card out, driving status known) are drawn as such, not
// hatched, and name no crew; hovering a period names it.
TEST(ActivityChart, ManualEntriesHintsAndTheMarkedPeriod) {
  const std::vector<analysis::ChangePeriod> day = {
      Period(0, 360, 0, false, true),           // rest without the card
      Period(360, 600, 2, false, true, true),   // work entered by hand
      Period(600, 1439, 3, true, false, true),  // driving, co-driver slot, crew
      Period(1439, 1440, 0)};
  const ActivityChartLayout l = LayOutActivityChart(day, 748, 132, DaySpan{300, 1440});
  ASSERT_EQ(l.bars.size(), 4u);
  EXPECT_TRUE(l.bars[0].hatched);
  EXPECT_FALSE(l.bars[0].manual);
  EXPECT_FALSE(l.bars[1].hatched);
  EXPECT_TRUE(l.bars[1].manual);
  ASSERT_EQ(l.strips.size(), 2u);  // the driving's slot and crew strips only
  EXPECT_EQ(l.strips[0].x0, ChartX(l, 600));
  EXPECT_EQ(l.strips[1].x0, ChartX(l, 600));
  ASSERT_TRUE(l.marked.has_value());
  EXPECT_EQ(l.marked->x0, ChartX(l, 300));
  EXPECT_EQ(l.marked->x1, l.right);
  // A one-minute period is found under its pixel, and the edges of the bars.
  EXPECT_EQ(PeriodAtX(l, ChartX(l, 360)), 1u);
  EXPECT_EQ(PeriodAtX(l, ChartX(l, 360) - 1), 0u);
  EXPECT_EQ(PeriodAtX(l, l.left - 1), std::nullopt);
  EXPECT_EQ(PeriodAtX(l, l.right), std::nullopt);

  EXPECT_EQ(PeriodHint(day[0]), "Отдых (без карты)\n00:00 – 06:00\nДлительность 06:00");
  EXPECT_EQ(PeriodHint(day[1]), "Работа (введено вручную)\n06:00 – 10:00\nДлительность 04:00");
  EXPECT_EQ(PeriodHint(day[2]),
            "Управление\n10:00 – 23:59\nДлительность 13:59\nСлот соводителя\nЭкипаж");
  EXPECT_EQ(PeriodHint(day[3]), "Отдых\n23:59 – 24:00\nДлительность 00:01");

  Application();
  ActivityChartWidget chart(nullptr);
  chart.resize(748, 132);
  chart.SetDay(day);
  const ActivityChartLayout shown = LayOutActivityChart(day, 748, 132);
  EXPECT_EQ(chart.HintAt(QPoint(ChartX(shown, 480), shown.plotBottom - 2)).toStdString(),
            PeriodHint(day[1]));
  EXPECT_TRUE(chart.HintAt(QPoint(ChartX(shown, 480), shown.labelTop + 2)).isEmpty());
  // The manual bar is neither plain nor hatched grey: dots of its colour.
  const QImage image = chart.grab().toImage();
  bool plain = true;
  for (int x = ChartX(shown, 370); x < ChartX(shown, 590); ++x) {
    plain = plain && image.pixelColor(x, shown.plotBottom - 2) == ChartQColor(ChartColour::Work);
  }
  EXPECT_FALSE(plain);
}

// The part of an infringement on a day: clipped to it, nothing off it.
TEST(ActivityChart, SpanOnDay) {
  const analysis::Minute midnight = 19786 * analysis::kMinutesPerDay;
  const struct {
    analysis::Minute start, end;
    std::optional<DaySpan> expected;
  } cases[] = {
      {midnight + 60, midnight + 120, DaySpan{60, 120}},
      {midnight - 600, midnight + 5000, DaySpan{0, 1440}},
      {midnight - 600, midnight, std::nullopt},                 // ends at its 00:00
      {midnight + 1440, midnight + 2000, std::nullopt},         // begins at its 24:00
      {midnight + 1439, midnight + 1441, DaySpan{1439, 1440}},  // its last minute
  };
  for (const auto& c : cases) {
    const std::optional<DaySpan> found = SpanOnDay(midnight, c.start, c.end);
    ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.start << " " << c.end;
    if (found) {
      EXPECT_EQ(found->from, c.expected->from);
      EXPECT_EQ(found->to, c.expected->to);
    }
  }
}

class AnalysisWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
    rig.InsertCard(sim::SampleDriverCard());
    rig.main().ToolButton2Click();
    rig.main().ToolButton5Click();
  }
  WindowRig rig;
};

TEST_F(AnalysisWindow, TheChartFollowsTheDayBox) {
  rig.Tabs()->setCurrentIndex(1);
  auto* chart = rig.Find<ActivityChartWidget>("ActivityChart");
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
  const Screen& screen = rig.main().screen();
  const auto newest = chart->day();
  EXPECT_EQ(newest.size(), static_cast<std::size_t>(screen.StringGrid2.RowCount() - 2));
  auto* days = rig.Find<QComboBox>("ComboBox3");
  days->setCurrentIndex(3);
  EXPECT_EQ(chart->day().size(), static_cast<std::size_t>(screen.StringGrid2.RowCount() - 2));
  const bool same = chart->day().size() == newest.size() &&
                    std::equal(newest.begin(), newest.end(), chart->day().begin(),
                               [](const auto& a, const auto& b) { return a.from == b.from; });
  EXPECT_FALSE(same);
  // The driving total beside it is the day's.
  const analysis::CardAnalysis a = *analysis::AnalyseCard(rig.main().data(), {});
  const std::string date = screen.ComboBox3.items[3];
  for (const analysis::DayTotals& d : a.days) {
    if (DayText(d.day) != date) continue;
    EXPECT_EQ(rig.Find<QLabel>("DayTotal0")->text().toStdString(),
              analysis::DurationText(d.driving));
  }
}

TEST_F(AnalysisWindow, InfringementsTabListsTheCheckAndOpensTheDay) {
  const int tab = rig.Tabs()->count() - 1;
  ASSERT_EQ(rig.Tabs()->tabText(tab), "Нарушения");
  rig.Tabs()->setCurrentIndex(tab);
  EXPECT_TRUE(rig.Shown("InfringementsPanel"));
  EXPECT_FALSE(rig.Shown("ActivityPanel"));
  EXPECT_TRUE(rig.Find<QLabel>("AnalysisNotice")->text().startsWith("Проверка ориентировочная"));
  auto* table = rig.Find<QTableWidget>("Infringements");
  const analysis::CardAnalysis a = *analysis::AnalyseCard(rig.main().data(), {});
  ASSERT_EQ(table->rowCount(), static_cast<int>(a.infringements.size()));
  ASSERT_GT(table->rowCount(), 2);
  EXPECT_GT(rig.Find<QTableWidget>("WeekSummary")->rowCount(), 2);

  const QString date = table->item(2, 0)->text();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(2, 1)).center());
  EXPECT_TRUE(rig.Shown("ActivityPanel"));
  EXPECT_FALSE(rig.Shown("InfringementsPanel"));
  EXPECT_EQ(rig.Tabs()->currentIndex(), 1);
  EXPECT_EQ(QString::fromStdString(rig.main().screen().ComboBox3.CurrentText()), date);
  EXPECT_EQ(rig.Find<QComboBox>("ComboBox3")->currentText(), date);

  // The infringement's period is marked on the day's chart.
  const analysis::Infringement& opened = a.infringements[2];
  auto* chart = rig.Find<ActivityChartWidget>("ActivityChart");
  analysis::Minute midnight = -1;
  for (const analysis::DayTotals& d : a.days) {
    if (DayText(d.day) == date.toStdString()) midnight = analysis::Minute{d.day / 86400} * 1440;
  }
  ASSERT_TRUE(chart->marked().has_value());
  const std::optional<DaySpan> expected = SpanOnDay(midnight, opened.start, opened.end);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(chart->marked()->from, expected->from);
  EXPECT_EQ(chart->marked()->to, expected->to);
  // The legend names what the chart draws.
  EXPECT_TRUE(rig.Find<QWidget>("ChartLegend")->isVisible());
  EXPECT_EQ(rig.Find<QLabel>("ChartLegend1")->text(), "Введено вручную");

  // Counting time without the card as unknown checks less; the screen
  // model keeps the reading, for the JSON and the workbook.
  rig.Tabs()->setCurrentIndex(tab);
  rig.Find<QCheckBox>("NoCardAsUnknown")->setChecked(true);
  EXPECT_TRUE(rig.main().screen().noCardAsUnknown);
  analysis::AnalysisSettings unknown;
  unknown.noCardAsUnknown = true;
  EXPECT_EQ(
      table->rowCount(),
      static_cast<int>(analysis::AnalyseCard(rig.main().data(), unknown)->infringements.size()));
  EXPECT_NE(table->rowCount(), static_cast<int>(a.infringements.size()));
  EXPECT_FALSE(chart->marked().has_value());  // the analysis made again
}

// Minor infringements show their band.
TEST_F(AnalysisWindow, MinorInfringementsShowTheirBand) {
  auto* table = rig.Find<QTableWidget>("Infringements");
  const analysis::CardAnalysis a = *analysis::AnalyseCard(rig.main().data(), {});
  int minor = 0;
  for (int row = 0; row < table->rowCount(); ++row) {
    EXPECT_FALSE(table->item(row, 5)->text().isEmpty()) << row;
    if (a.infringements[row].severity == analysis::Severity::Minor) {
      EXPECT_EQ(table->item(row, 5)->text(), "незначительное");
      ++minor;
    }
  }
  EXPECT_GT(minor, 0);
}

}  // namespace
}  // namespace velomir::testing
