/*
 * Builds the "analysis" JSON member from a card's data. It runs the card analysis with the
 * screen's no-card setting and, when that gives a result, turns each day's totals and each
 * infringement into one JSON object, in the order the analysis lists them. When AnalyseCard gives
 * nothing, the function gives nothing, and the caller can leave the member out.
 */
#include "cli/analysis_json.h"

#include "analysis/analysis.h"
#include "model/encodings.h"

namespace velomir {

std::optional<nlohmann::json> AnalysisJson(const Screen& screen, const CardData& data) {
  using nlohmann::json;
  analysis::AnalysisSettings settings;
  // The screen's setting is copied into the analysis settings. The same value later fills the
  // "noCard" member, so that member always tells how the totals counted time without a card.
  settings.noCardAsUnknown = screen.noCardAsUnknown;
  const std::optional<analysis::CardAnalysis> found = analysis::AnalyseCard(data, settings);
  // An empty analysis ends here with nullopt, before any JSON is built.
  if (!found) return std::nullopt;
  json days = json::array();
  for (const analysis::DayTotals& d : found->days) {
    // Days are written in the order of found->days, with the date as DayText gives it and the
    // totals as raw numbers.
    days.push_back(json{{"date", DayText(d.day)},
                        {"driving", d.driving},
                        {"work", d.work},
                        {"availability", d.availability},
                        {"rest", d.rest},
                        {"nocard", d.nocard},
                        {"distance", d.distance}});
  }
  json infringements = json::array();
  for (const analysis::Infringement& i : found->infringements) {
    // The rule is written as its RuleKey string, and the start and end as MinuteText. Value and
    // limit are written unchanged, so a reader compares them directly.
    infringements.push_back(json{{"rule", analysis::RuleKey(i.rule)},
                                 {"start", analysis::MinuteText(i.start)},
                                 {"end", analysis::MinuteText(i.end)},
                                 {"value", i.value},
                                 {"limit", i.limit}});
  }
  // "noCard" is "unknown" or "rest", following the flag that the analysis ran with.
  json out{{"days", std::move(days)},
           {"infringements", std::move(infringements)},
           {"noCard", settings.noCardAsUnknown ? "unknown" : "rest"}};
  // Only a card with both applications has a choice of days.
  if (found->hasSecondGeneration) out["daySource"] = analysis::DaySourceKey(found->daySource);
  return out;
}

}  // namespace velomir
