// EF_Specific_Conditions (0x0522): a plain sequence of 5-byte records
// without a head, 56 on a driver card and 2 on a workshop card (the number
// is fixed by the card type; the card states none). A record whose time is
// zero is empty.
//
//   SpecificConditionRecord (5 bytes):
//     0  4  entryTime, TimeReal
//     4  1  specificConditionType
#pragma once

#include <cstdint>
#include <vector>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace specific_condition_record {
inline constexpr Field entryTime{0, 4};
inline constexpr Field specificConditionType{4, 1};
inline constexpr std::size_t kSize = 5;
}  // namespace specific_condition_record

inline constexpr int kDriverSpecificConditionRecords = 56;
inline constexpr int kWorkshopSpecificConditionRecords = 2;

struct SpecificConditionRecord {
  uint32_t entryTime = 0;
  uint8_t specificConditionType = 0;
};

// Records 0 to count - 1, cut to what the slot holds.
std::vector<SpecificConditionRecord> ReadSpecificConditions(Bytes file, int count);

}  // namespace velomir::records
