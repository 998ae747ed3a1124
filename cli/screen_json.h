// The whole screen model, the messages and the download tree as one JSON
// object (UTF-8).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "download/progress.h"
#include "model/card_snapshot.h"
#include "model/messages.h"
#include "views/screen.h"

namespace velomir {

nlohmann::json ScreenJson(const Screen& screen, const CardData& data,
                          const std::vector<Message>& messages,
                          const std::vector<ProgressNode>& download);

// The JSON text; any byte sequence that is not UTF-8 is replaced.
std::string ScreenJsonText(const nlohmann::json& screen);

}  // namespace velomir
