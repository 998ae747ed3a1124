// The two files of the master file that every card type holds: EF_ICC
// (0x0002, CardIccIdentification, 25 bytes) and EF_IC (0x0005,
// CardChipIdentification, 8 bytes).
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace icc {
inline constexpr Field clockStop{0, 1};
// cardExtendedSerialNumber: a 32-bit serial number, the month and year of
// manufacture (BCD), the equipment type and the manufacturer code.
inline constexpr Field serialNumber{1, 4};
inline constexpr Field monthYear{5, 2};
inline constexpr Field type{7, 1};
inline constexpr Field manufacturerCode{8, 1};
inline constexpr Field cardApprovalNumber{9, 8};
inline constexpr Field cardPersonaliserID{17, 1};
inline constexpr Field embedderIcAssemblerId{18, 5};
inline constexpr Field icIdentifier{23, 2};
inline constexpr std::size_t kSize = 25;
}  // namespace icc

struct CardIccIdentification {
  uint8_t clockStop = 0;
  uint32_t serialNumber = 0;
  uint8_t month = 0;  // BCD
  uint8_t year = 0;   // BCD
  uint8_t type = 0;
  uint8_t manufacturerCode = 0;
  Bytes cardApprovalNumber;
  uint8_t cardPersonaliserID = 0;
  Bytes embedderIcAssemblerId;
  uint16_t icIdentifier = 0;
};
CardIccIdentification DecodeIcc(Bytes file);

namespace ic {
inline constexpr Field icSerialNumber{0, 4};
inline constexpr Field icManufacturingReferences{4, 4};
inline constexpr std::size_t kSize = 8;
}  // namespace ic

struct CardChipIdentification {
  uint32_t icSerialNumber = 0;
  uint32_t icManufacturingReferences = 0;
};
CardChipIdentification DecodeIc(Bytes file);

}  // namespace velomir::records
