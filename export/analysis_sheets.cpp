#include "export/analysis_sheets.h"

#include <string>

#include "analysis/report_texts.h"
#include "model/encodings.h"

namespace velomir {

namespace {

using Row = std::vector<std::string>;

// "DD.MM.YYYY HH:MM" of the analysis as the time text the other sheets
// hold, so that it is written as a date and time cell.
std::string TimeCellText(analysis::Minute minute) {
  const std::string text = analysis::MinuteText(minute);
  return text.substr(0, 10) + "    " + text.substr(11) + " GMT";
}

Sheet DayTotalsSheet(const analysis::CardAnalysis& a, const analysis::AnalysisSettings& settings) {
  Sheet sheet{"Итоги",
              {"Дата", "Управление", "Работа", "Готовность", "Отдых",
               settings.noCardAsUnknown ? "Без карты (считается неизвестным)"
                                        : "Без карты (считается отдыхом)",
               "Пробег"},
              {},
              false,
              {1, 2, 3, 4, 5}};
  for (const analysis::DayTotals& d : a.days) {
    sheet.rows.push_back({DayText(d.day), analysis::DurationText(d.driving),
                          analysis::DurationText(d.work), analysis::DurationText(d.availability),
                          analysis::DurationText(d.rest), analysis::DurationText(d.nocard),
                          Format("%d км", d.distance)});
  }
  return sheet;
}

// The window lists the newest week first; the sheet, as every other, the
// oldest first.
Sheet WeeksSheet(const analysis::CardAnalysis& a) {
  Sheet sheet{"Итоги по неделям", analysis::WeekHeader(), {}, false, {1, 2, 3}};
  const std::vector<analysis::TextRow> rows = analysis::WeekRows(a);
  sheet.rows.assign(rows.rbegin(), rows.rend());
  return sheet;
}

Sheet InfringementsSheet(const analysis::CardAnalysis& a) {
  Sheet sheet{"Нарушения", analysis::InfringementHeader(), {}, false, {2, 3, 4}};
  sheet.rows = analysis::InfringementRows(a);
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    const analysis::Infringement& found = a.infringements[i];
    sheet.rows[i][6] = TimeCellText(found.start);
    sheet.rows[i][7] = TimeCellText(found.end);
  }
  return sheet;
}

}  // namespace

std::vector<Sheet> AnalysisSheets(const analysis::CardAnalysis& analysis,
                                  const analysis::AnalysisSettings& settings) {
  return {DayTotalsSheet(analysis, settings), WeeksSheet(analysis), InfringementsSheet(analysis)};
}

}  // namespace velomir
