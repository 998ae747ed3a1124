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
          records::DecodeActivityChange(sim::ActivityChange(coDriver, crew, withoutCard, activity, from))};
}

TEST(ActivityChart, BarsStandAtTheHeightAndColourOfTheirActivity) {
  Application();
  ActivityChartWidget chart(nullptr);
  chart.resize(748, 132);
  const std::vector<analysis::ChangePeriod> day = {
      Period(0, 360, 0, false, true),  // rest without the card
      Period(360, 600, 3),             // driving
      Period(600, 660, 2, true),       // work in the co-driver slot
      Period(660, 900, 1, false, false, true),  // availability, crew
      Period(900, 1440, 0)};
  chart.SetDay(day);
  const QImage image = chart.grab().toImage();
  const ActivityChartLayout l = LayOutActivityChart(day, 748, 132);
  auto pixel = [&](int minute, int y) {
    return image.pixelColor(ChartX(l, minute), y);
  };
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

  // Counting time without the card as unknown checks less.
  rig.Tabs()->setCurrentIndex(tab);
  rig.Find<QCheckBox>("NoCardAsUnknown")->setChecked(true);
  analysis::AnalysisSettings unknown;
  unknown.noCardAsUnknown = true;
  EXPECT_EQ(table->rowCount(),
            static_cast<int>(analysis::AnalyseCard(rig.main().data(), unknown)->infringements.size()));
}

}  // namespace
}  // namespace velomir::testing
