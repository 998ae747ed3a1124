// The texts in which the window (and the workbook) show the analysis: the
// notice that the check is indicative, and the rows of the infringement and
// week tables.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis.h"

namespace velomir::analysis {

using TextRow = std::vector<std::string>;

// The notice: indicative check, and what the card cannot tell.
std::string NoticeText(const CardAnalysis& analysis, const AnalysisSettings& settings);

// "Дата", "Правило", "Значение", "Предел", "Отклонение", "Степень (2016/403)",
// "Начало", "Конец".
TextRow InfringementHeader();
std::vector<TextRow> InfringementRows(const CardAnalysis& analysis);

// "Неделя с", "Управление", "За две недели", "Работа", "Дней работы", "Пробег".
TextRow WeekHeader();
std::vector<TextRow> WeekRows(const CardAnalysis& analysis);

}  // namespace velomir::analysis
