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

#include "sim/driver_download_variants.h"
#include "tests/app/support/window_rig.h"
#include "tests/support/two_downloads.h"

namespace velomir::testing {

// The driver with two downloads (tests/support/two_downloads.h).
using test::Day2024;
using test::FirstOfTwo;
using test::kTwoDownloadsCard;
using test::SecondOfTwo;

inline const uint32_t kArchiveNow = Day2024(7, 12) + 12 * 3600;

struct ArchiveFiles {
  std::vector<std::string> paths;  // in the order opened
};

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
  window.SetTrustRoot(test::TestRoots());
  window.archiveSettings() = ArchiveSettings{true, folder.filePath("archive.sqlite").toStdString()};
  ArchiveFiles files;
  int n = 0;
  for (const sim::DriverVariant& v : {FirstOfTwo(), SecondOfTwo(), DueSoon(), InTime()}) {
    const std::string path = folder.filePath(QStringLiteral("card_%1.DDD").arg(++n)).toStdString();
    std::ofstream(path, std::ios::binary) << test::CardFile(v);
    rig.dialogs.existingFolder = path;
    window.FileOpenSavedItemClick();
    files.paths.push_back(path);
  }
  return files;
}

}  // namespace velomir::testing
