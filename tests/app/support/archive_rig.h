// A small archive for the window tests and the screenshot program: three
// driver card holders whose next downloads are overdue, due within the
// week and in time on 12 July 2024 (the clock the window is given), one of
// them with two downloads whose days overlap on 5 June 2024 and which
// only together lack the weekly rest due by 8 June (Regulation (EC) No
// 561/2006, Art. 8(6)). The files are opened in the window ("Открыть..."),
// which archives them under the test root.
#pragma once

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "ddd/ddd_file.h"
#include "ddd/public_keys.h"
#include "model/encodings.h"
#include "sim/card_builders.h"
#include "sim/driver_download_variants.h"
#include "sim/test_pki.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {

inline uint32_t Day2024(int month, int day) { return sim::UtcSeconds(2024, month, day); }
inline const uint32_t kArchiveNow = Day2024(7, 12) + 12 * 3600;
inline constexpr char kTwoDownloadsCard[] = "RUD0000022334400";

struct ArchiveFiles {
  std::vector<std::string> paths;  // in the order opened
};

inline sim::DriverVariant FirstOfTwo() {
  sim::DriverVariant v;
  v.cardNumber = kTwoDownloadsCard;
  v.surname = "Смирнов";
  v.days = {sim::PlainRestDay(Day2024(5, 31)), sim::PlainRestDay(Day2024(6, 1))};
  for (int d = 2; d <= 5; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 5) + 18 * 3600;
  return v;
}

inline sim::DriverVariant SecondOfTwo() {
  sim::DriverVariant v = FirstOfTwo();
  v.days = {sim::PlainWorkingDay(Day2024(6, 5), 250)};
  for (int d = 6; d <= 10; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 10) + 18 * 3600;  // due 08.07.2024: overdue
  return v;
}

inline sim::DriverVariant DueSoon() {  // due 18.07.2024, in 6 days
  sim::DriverVariant v;
  v.cardNumber = "RUD0000044556600";
  v.surname = "Кузнецов";
  for (int d = 17; d <= 20; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.lastCardDownload = Day2024(6, 20) + 17 * 3600;
  return v;
}

inline sim::DriverVariant InTime() {  // due 29.07.2024
  sim::DriverVariant v;
  v.cardNumber = "RUD0000033445500";
  v.surname = "Иванов";
  for (int d = 28; d <= 30; ++d) v.days.push_back(sim::PlainWorkingDay(Day2024(6, d)));
  v.days.push_back(sim::PlainRestDay(Day2024(7, 1)));
  v.lastCardDownload = Day2024(7, 1) + 16 * 3600;
  return v;
}

// The window on the test root and the fixed clock, archiving into
// `folder`/archive.sqlite; the four files opened in it.
inline ArchiveFiles FillArchiveThroughWindow(WindowRig& rig, const QTemporaryDir& folder) {
  TSDIAppForm& window = rig.main();
  window.SetClock([] { return kArchiveNow; });
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  window.SetTrustRoot(*ParseEuropeanPublicKey(Bytes(key.data(), key.size())));
  window.archiveSettings() = ArchiveSettings{true, folder.filePath("archive.sqlite").toStdString()};
  ArchiveFiles files;
  int n = 0;
  for (const sim::DriverVariant& v : {FirstOfTwo(), SecondOfTwo(), DueSoon(), InTime()}) {
    const std::string path = folder.filePath(QStringLiteral("card_%1.DDD").arg(++n)).toStdString();
    const std::string bytes = WriteDddFile(sim::DriverVariantDownload(v));
    std::ofstream(path, std::ios::binary) << bytes;
    rig.dialogs.existingFolder = path;
    window.FileOpenSavedItemClick();
    files.paths.push_back(path);
  }
  return files;
}

}  // namespace velomir::testing
