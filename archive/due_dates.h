// When a holder's card must be downloaded next. Commission Regulation (EU)
// No 581/2010, Art. 1: the data of a driver card are downloaded at least
// every 28 days. The period is a setting; 28 days by default.
#pragma once

#include <cstdint>
#include <optional>

namespace velomir::archive {

inline constexpr int kDriverCardDownloadDays = 28;  // Regulation (EU) No 581/2010, Art. 1

struct Due {
  uint32_t day = 0;      // 00:00 UTC of the last day the download is due on
  bool overdue = false;  // that day has passed
};

// The due day is the UTC date of the last download plus the period; the
// download is overdue from the day after it.
Due DueOf(uint32_t lastDownload, uint32_t now, int periodDays = kDriverCardDownloadDays);

}  // namespace velomir::archive
