#include "analysis/report_texts.h"

#include "model/encodings.h"

namespace velomir::analysis {

namespace {

std::string DateOfMinute(Minute minute) { return DayText(static_cast<uint32_t>(minute * 60)); }

}  // namespace

std::string NoticeText(const CardAnalysis& analysis, const AnalysisSettings& settings) {
  std::string text =
      "Проверка ориентировочная: учтены только записи этой карты по Регламенту (ЕС) 561/2006 и "
      "ЕСТР.";
  if (analysis.missingDays > 0) {
    text += Format(
        " На карте нет %d дн. между первым и последним днём: по ним проверка не "
        "проводится.",
        analysis.missingDays);
  }
  if (analysis.withoutCard) {
    text += settings.noCardAsUnknown
                ? " Время без карты считается неизвестным."
                : " Время без карты считается отдыхом; работа по другой карте в это время карте "
                  "неизвестна.";
  }
  return text;
}

TextRow InfringementHeader() {
  return {"Дата",   "Правило", "Значение", "Предел", "Отклонение", "Степень (2016/403)",
          "Начало", "Конец"};
}

std::vector<TextRow> InfringementRows(const CardAnalysis& analysis) {
  std::vector<TextRow> rows;
  for (const Infringement& i : analysis.infringements) {
    rows.push_back({DateOfMinute(i.start), RuleName(i.rule), DurationText(i.value),
                    DurationText(i.limit), DurationText(i.Excess()), SeverityName(i.severity),
                    MinuteText(i.start), MinuteText(i.end)});
  }
  return rows;
}

TextRow WeekHeader() {
  return {"Неделя с", "Управление", "За две недели", "Работа", "Дней работы", "Пробег"};
}

std::vector<TextRow> WeekRows(const CardAnalysis& analysis) {
  std::vector<TextRow> rows;
  for (auto week = analysis.weeks.rbegin(); week != analysis.weeks.rend(); ++week) {
    rows.push_back({DateOfMinute(week->monday), DurationText(week->driving),
                    DurationText(week->twoWeekDriving), DurationText(week->work),
                    std::to_string(week->daysWorked), Format("%d км", week->distance)});
  }
  return rows;
}

}  // namespace velomir::analysis
