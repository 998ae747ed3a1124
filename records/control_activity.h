// The 46-byte record of a control, in three files: EF_Control_Activity_Data
// (0x0508) of driver and workshop cards holds one, the last control made
// with the card; EF_Controller_Activity_Data (0x050C) of a control card and
// EF_Company_Activity_Data (0x050D) of a company card hold a cyclic table of
// them behind the two-byte index of the newest record. A company card's
// record has the same layout, with the company's activity type in byte 0.
//
//   CardControlActivityDataRecord (46 bytes):
//     0  1  controlType (bit 7 card downloaded, 6 vehicle unit downloaded,
//           5 printout, 4 display) or companyActivityType (1 to 4)
//     1  4  controlTime, TimeReal; zero: no control recorded
//     5 18  FullCardNumber: 5 card type, 6 issuing nation, 7-22 card number
//    23  1  vehicle registration nation, NationNumeric
//    24  1  code page of the registration number
//    25 13  registration number
//    38  4  begin of the downloaded period, TimeReal
//    42  4  end of the downloaded period, TimeReal
#pragma once

#include <cstdint>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace control_activity_record {
inline constexpr Field controlType{0, 1};
inline constexpr Field controlTime{1, 4};
inline constexpr Field cardType{5, 1};
inline constexpr Field cardIssuingMemberState{6, 1};
inline constexpr Field cardNumber{7, 16};
inline constexpr Field vehicleRegistrationNation{23, 1};
inline constexpr Field vehicleRegistrationNumber{25, 13};
inline constexpr Field controlDownloadPeriodBegin{38, 4};
inline constexpr Field controlDownloadPeriodEnd{42, 4};
inline constexpr std::size_t kSize = 46;
}  // namespace control_activity_record

struct CardControlActivityDataRecord {
  uint8_t controlType = 0;
  uint32_t controlTime = 0;
  uint8_t cardType = 0;
  uint8_t cardIssuingMemberState = 0;
  Bytes cardNumber;
  uint8_t vehicleRegistrationNation = 0;
  Bytes vehicleRegistrationNumber;
  uint32_t controlDownloadPeriodBegin = 0;
  uint32_t controlDownloadPeriodEnd = 0;
};
CardControlActivityDataRecord DecodeControlActivityRecord(Bytes record);

// The tables of control and company cards.
namespace activity_log_file {
inline constexpr Field pointerNewestRecord{0, 2};
inline constexpr std::size_t kHeadSize = 2;
inline constexpr int kCapacity = 520;  // records a 23922-byte file holds
}  // namespace activity_log_file

}  // namespace velomir::records
