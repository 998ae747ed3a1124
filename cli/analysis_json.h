// The "analysis" member of the screen JSON: the totals of every day and the
// infringements of the driving and rest rules, for driver and workshop cards.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "records/card_snapshot.h"
#include "views/screen.h"

namespace velomir {

// {"days": [{"date", "driving", "work", "availability", "rest", "nocard",
// "distance"}], "infringements": [{"rule", "start", "end", "value",
// "limit"}], "noCard": "rest" | "unknown"}, read as the screen's setting
// says; nothing for other card types.
std::optional<nlohmann::json> AnalysisJson(const Screen& screen, const CardData& data);

}  // namespace velomir
