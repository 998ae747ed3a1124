// Signed card downloads of the sample driver card under other holders and
// with other activity: distinct card files for the archive's tests and
// benchmarks (many holders, and several downloads of one holder whose
// days overlap).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddd/card_download.h"
#include "sim/card_builders.h"

namespace velomir::sim {

struct DriverVariant {
  std::string cardNumber = "RUD0000017543200";  // 16 characters
  std::string surname = "Петров";
  // The activity days, oldest first; empty keeps the sample's six weeks.
  std::vector<DailyRecord> days;
  // EF_Driver_Card_Download's LastCardDownload; 0 keeps the sample's.
  uint32_t lastCardDownload = 0;
};

// The sample driver card with the variant's holder, days and last download,
// downloaded and signed as the virtual card signs it.
CardDownload DriverVariantDownload(const DriverVariant& variant);

// A working day: card in at 06:00, work, driving 06:30-08:30, a 45-minute
// break, driving 09:15-11:15, work until 17:00, then rest with the card out.
DailyRecord PlainWorkingDay(uint32_t day, uint16_t distance = 240);
// A day of rest with the card out.
DailyRecord PlainRestDay(uint32_t day);

}  // namespace velomir::sim
