// The whole screen model, the messages and the download tree as one JSON
// object (UTF-8).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ddd/verification.h"
#include "download/progress.h"
#include "model/messages.h"
#include "records/card_snapshot.h"
#include "views/screen.h"

namespace velomir {

// "signatures" is there only for a card whose download was verified.
nlohmann::json ScreenJson(const Screen& screen, const CardData& data,
                          const std::vector<Message>& messages,
                          const std::vector<ProgressNode>& download,
                          const SignatureReport* signatures = nullptr);

// The JSON text; any byte sequence that is not UTF-8 is replaced.
std::string ScreenJsonText(const nlohmann::json& screen);

}  // namespace velomir
