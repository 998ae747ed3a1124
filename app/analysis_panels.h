// The analysis in the main window: the 24-hour chart of the day shown with
// its legend and totals above the list of changes, and the panel of the
// tab "Нарушения" with the indicative-check notice, the setting for time
// without the card (kept in the screen model, remembered by the window),
// the infringements (a click opens the day's chart with the infringement's
// period marked on it) and the summary week by week.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "records/activity_area.h"
#include "views/screen.h"

class QCheckBox;
class QLabel;
class QTableWidget;

namespace velomir {

class ActivityChartWidget;

class AnalysisPanels {
 public:
  // openDay is called with the day text of an infringement clicked;
  // readNoCard with the setting for time without the card when the user
  // changes it (true: unknown), for the screen model to keep.
  AnalysisPanels(std::function<void(const std::string&)> openDay,
                 std::function<void(bool)> readNoCard);

  QWidget* BuildChartRow(QWidget* parent);
  QWidget* BuildInfringementsPanel(QWidget* parent);

  // Follows the card and the day shown; the analysis is made again only
  // when the card or the setting changed.
  void Update(const Screen& screen, const CardData& data);

  // The card data changed in place: the next Update analyses them again.
  void Invalidate() { dirty_ = true; }

  // Whether the loaded card has the tab (driver and workshop cards).
  static bool HasTab(const CardData& data);

 private:
  void Analyse();
  void ShowDay(const Screen& screen);

  std::function<void(const std::string&)> openDay_;
  std::function<void(bool)> readNoCard_;
  analysis::AnalysisSettings settings_;
  std::optional<analysis::CardAnalysis> analysis_;
  std::vector<records::CardActivityDailyRecord> days_;
  const Screen* screen_ = nullptr;  // the window's, as last updated
  const CardData* data_ = nullptr;
  // The card the analysis was made for: its type, day list and total distance.
  std::vector<std::string> analysedItems_;
  std::string analysedTotal_;
  uint8_t analysedType_ = 0;
  bool dirty_ = true;
  std::string shownDay_ = "\x01";
  // The infringement opened from the table, as minutes [start, end).
  std::optional<std::pair<analysis::Minute, analysis::Minute>> opened_;
  std::optional<std::pair<analysis::Minute, analysis::Minute>> shownOpened_;

  ActivityChartWidget* chart_ = nullptr;
  std::vector<QLabel*> totals_;  // driving, work, availability, rest, without card, distance
  QTableWidget* weeks_ = nullptr;
  QTableWidget* infringements_ = nullptr;
  QLabel* notice_ = nullptr;
  QCheckBox* noCardUnknown_ = nullptr;
};

}  // namespace velomir
