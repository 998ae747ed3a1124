// What the archive's tests and the window tests of the archive share: two
// downloads of one driver whose days overlap, the signed card files of a
// driver variant and the test root they verify under.
#pragma once

#include <cstdint>
#include <string>

#include "ddd/verification.h"
#include "sim/driver_download_variants.h"

namespace velomir::test {

// TimeReal of 00:00 UTC of a day of 2024.
uint32_t Day2024(int month, int day);

// Two downloads of one driver that overlap on 5 June 2024. The first holds
// a weekly rest (31 May and 1 June), then four working days; the second
// holds 5 to 10 June, working days with daily rests only, and its record
// of 5 June has another distance. Neither alone has six 24-hour periods
// after a weekly rest; merged, the weekly rest due by 8 June 06:00 never
// comes (Regulation (EC) No 561/2006, Art. 8(6)).
sim::DriverVariant FirstOfTwo();
sim::DriverVariant SecondOfTwo();
inline constexpr char kTwoDownloadsCard[] = "RUD0000022334400";
inline constexpr uint16_t kSecondDistanceOfJune5 = 250;

// The roots of the test PKI the sample cards are signed under.
TrustRoots TestRoots();

// The bytes of a signed card download file of the variant.
std::string CardFile(const sim::DriverVariant& variant);

}  // namespace velomir::test
