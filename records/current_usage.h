// EF_Current_Usage (file 0x0507, CardCurrentUse, 19 bytes): when the
// current session with the card began and in which vehicle.
//
//     0  4  sessionOpenTime, TimeReal
//     4  1  registration nation of the vehicle, NationNumeric
//     5  1  code page of the registration number
//     6 13  registration number
#pragma once

#include <cstddef>

#include "records/field.h"

namespace velomir::records {

namespace current_usage {
inline constexpr Field sessionOpenTime{0, 4};
inline constexpr Field vehicleRegistrationNation{4, 1};
inline constexpr Field vehicleRegistrationNumber{6, 13};
inline constexpr std::size_t kSize = 19;
}  // namespace current_usage

}  // namespace velomir::records
