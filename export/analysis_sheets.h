// The sheets of the analysis of a driver's activity: the totals of every
// day, the week summary and the infringements, in the texts the window's
// tab shows them.
#pragma once

#include <vector>

#include "analysis/analysis.h"
#include "export/workbook.h"

namespace velomir {

// "Итоги", "Итоги по неделям" and "Нарушения", oldest first; the column of
// time without the card names how the check read it.
std::vector<Sheet> AnalysisSheets(const analysis::CardAnalysis& analysis,
                                  const analysis::AnalysisSettings& settings);

}  // namespace velomir
