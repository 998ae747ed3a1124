/*
 * Builds two overlapping sample downloads of one driver from the simulator's day builders, and
 * turns a variant into the bytes of a signed card file under the test root key. The second variant
 * starts as a copy of the first, so the two share the card number and surname.
 */
#include "tests/support/two_downloads.h"

#include <vector>

#include "ddd/ddd_file.h"
#include "ddd/public_keys.h"
#include "sim/card_builders.h"
#include "sim/test_pki.h"

namespace velomir::test {

uint32_t Day2024(int month, int day) { return sim::UtcSeconds(2024, month, day); }

sim::DriverVariant FirstOfTwo() {
  sim::DriverVariant v;
  v.cardNumber = kTwoDownloadsCard;
  v.surname = "Смирнов";
  v.days = {sim::PlainRestDay(Day2024(5, 31)), sim::PlainRestDay(Day2024(6, 1))};
  for (int d = 2; d <= 5; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 5) + 18 * 3600;
  return v;
}

sim::DriverVariant SecondOfTwo() {
  // Only the days and the download time are replaced, and 5 June comes back with its own distance,
  // which makes the one-day overlap.
  sim::DriverVariant v = FirstOfTwo();
  v.days = {sim::PlainWorkingDay(Day2024(6, 5), kSecondDistanceOfJune5)};
  for (int d = 6; d <= 10; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 10) + 18 * 3600;
  return v;
}

TrustRoots TestRoots() {
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  return TrustRoots(*ParseEuropeanPublicKey(Bytes(key.data(), key.size())));
}

std::string CardFile(const sim::DriverVariant& variant) {
  return WriteDddFile(sim::DriverVariantDownload(variant));
}

}  // namespace velomir::test
