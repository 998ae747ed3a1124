#include "download/progress.h"

#include <algorithm>
#include <cstdint>

#include "model/encodings.h"

namespace velomir {

namespace {

constexpr int64_t kFirstEstimateSeconds = 2;
const char kNoBreakSpace[] = "\u00A0";

// Thousands set apart by no-break spaces, as Russian writes numbers.
std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) grouped += kNoBreakSpace;
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::optional<uint32_t> EstimateSecondsLeft(uint64_t bytesRead, uint64_t bytesExpected,
                                            int64_t elapsedSeconds) {
  if (bytesRead == 0 || elapsedSeconds < kFirstEstimateSeconds) return std::nullopt;
  if (bytesRead >= bytesExpected) return 0;
  const uint64_t left = bytesExpected - bytesRead;
  const uint64_t elapsed = static_cast<uint64_t>(elapsedSeconds);
  // Rounded up: a read does not end before its estimate says.
  const uint64_t seconds = (left * elapsed + bytesRead - 1) / bytesRead;
  return static_cast<uint32_t>(std::min<uint64_t>(seconds, UINT32_MAX));
}

int PercentRead(const ReadProgress& progress) {
  if (progress.bytesExpected == 0) return 0;
  if (progress.bytesRead >= progress.bytesExpected) return 100;
  return static_cast<int>(progress.bytesRead * 100 / progress.bytesExpected);
}

std::string BytesReadText(const ReadProgress& progress) {
  return "Прочитано " + Grouped(progress.bytesRead) + " из " + Grouped(progress.bytesExpected) +
         " байт (" + std::to_string(PercentRead(progress)) + kNoBreakSpace + "%)";
}

std::string TimeLeftText(const ReadProgress& progress) {
  if (!progress.secondsLeft) return "Оставшееся время оценивается…";
  const uint32_t seconds = *progress.secondsLeft;
  if (seconds < 60) return Format("Осталось около %u с", seconds);
  return Format("Осталось около %u мин %02u с", seconds / 60, seconds % 60);
}

}  // namespace velomir
