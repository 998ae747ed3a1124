// The common name of a card download file:
// C_YYYYMMDD_HHMM_<first initial>_<surname>_<card number>.DDD, the time the
// download in UTC.
#pragma once

#include <cstdint>
#include <string>

#include "records/card_snapshot.h"

namespace velomir {

// From the holder names and the card number of the card type's
// EF_Identification slot (driver or workshop card). A character that is
// not a letter, a digit or "-" becomes "_"; an empty part is "_".
std::string DddFileNameOf(const CardData& data, uint32_t downloadTime);

}  // namespace velomir
