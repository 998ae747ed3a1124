// The calibrations of a workshop card's second-generation application
// (DF Tachograph_G2): one row per calibration, newest first, with the
// fields the first generation's detail shows and those only the second
// generation records (the serial numbers of the motion sensor's GNSS
// facility and the remote communication module, the seals, the vehicle
// unit's ability, and on version 2 the default load type and the country
// of the calibration).
#pragma once

#include <optional>

#include "records/card_snapshot.h"
#include "views/screen.h"
#include "views/table.h"

namespace velomir {

// The table of the card's calibrations; nothing when the card has no
// second-generation workshop application.
std::optional<Table> G2CalibrationTable(const CardData& data);

// Fills screen.g2.Calibrations from the table (and sets
// screen.g2.calibrations); leaves them as a new screen has them otherwise.
void ShowG2Calibrations(Screen& screen, const CardData& data);

}  // namespace velomir
