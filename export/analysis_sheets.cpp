#include "export/analysis_sheets.h"

#include <string>

#include "analysis/report_texts.h"

namespace velomir {

namespace {

// A minute of the analysis as a TimeReal.
uint32_t TimeOf(analysis::Minute minute) { return static_cast<uint32_t>(minute * 60); }

Sheet DayTotalsSheet(const analysis::CardAnalysis& a, const analysis::AnalysisSettings& settings) {
  Sheet sheet{"Итоги",
              {"Дата", "Управление", "Работа", "Готовность", "Отдых",
               settings.noCardAsUnknown ? "Без карты (считается неизвестным)"
                                        : "Без карты (считается отдыхом)",
               "Пробег"},
              {},
              false};
  for (const analysis::DayTotals& d : a.days) {
    sheet.rows.push_back(
        {{TableCell::Date(d.day), TableCell::Duration(d.driving), TableCell::Duration(d.work),
          TableCell::Duration(d.availability), TableCell::Duration(d.rest),
          TableCell::Duration(d.nocard), TableCell::Distance(d.distance)}});
  }
  return sheet;
}

// The window lists the newest week first; the sheet, as every other, the
// oldest first.
Sheet WeeksSheet(const analysis::CardAnalysis& a) {
  Sheet sheet{"Итоги по неделям", analysis::WeekHeader(), {}, false};
  for (const analysis::WeekSummary& week : a.weeks) {
    sheet.rows.push_back({{TableCell::Date(TimeOf(week.monday)), TableCell::Duration(week.driving),
                           TableCell::Duration(week.twoWeekDriving), TableCell::Duration(week.work),
                           TableCell::Count(week.daysWorked), TableCell::Distance(week.distance)}});
  }
  return sheet;
}

Sheet InfringementsSheet(const analysis::CardAnalysis& a) {
  Sheet sheet{"Нарушения", analysis::InfringementHeader(), {}, false};
  for (const analysis::Infringement& i : a.infringements) {
    sheet.rows.push_back(
        {{TableCell::Date(TimeOf(i.start)), TableCell::Text(RuleName(i.rule)),
          TableCell::Duration(i.value), TableCell::Duration(i.limit),
          TableCell::Duration(i.Excess()), TableCell::Text(SeverityName(i.severity)),
          TableCell::Time(TimeOf(i.start)), TableCell::Time(TimeOf(i.end))}});
  }
  return sheet;
}

}  // namespace

std::vector<Sheet> AnalysisSheets(const analysis::CardAnalysis& analysis,
                                  const analysis::AnalysisSettings& settings) {
  return {DayTotalsSheet(analysis, settings), WeeksSheet(analysis), InfringementsSheet(analysis)};
}

}  // namespace velomir
