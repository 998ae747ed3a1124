// The period report and the download protocol as PDF/A-1b files (for long
// keeping): title, author and creation time in the document's information
// and XMP metadata, DejaVu Sans embedded, text selectable.
#pragma once

#include <string>

#include "report/period_report.h"

namespace velomir::report {

struct PdfOutcome {
  std::string bytes;
  std::string error;  // the Russian reason when no file was made
  bool ok() const { return error.empty(); }
};

// Both need a QGuiApplication; EnsureGuiApplication makes one for a
// program without windows, on the offscreen platform unless
// QT_QPA_PLATFORM names another, so that no display is needed.
void EnsureGuiApplication();

PdfOutcome PeriodReportPdf(const PeriodReport& report);
PdfOutcome DownloadProtocolPdf(const DownloadProtocol& protocol);

// The documents' titles, as their metadata and the print jobs name them.
std::string PeriodReportTitle(const PeriodReport& report);
std::string DownloadProtocolTitle(const DownloadProtocol& protocol);

// The author the documents name.
inline constexpr char kReportAuthor[] = "Velomir";

}  // namespace velomir::report
