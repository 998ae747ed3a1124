// Paints the period report and the download protocol on a paged device (a
// QPdfWriter or a QPrinter): A4 portrait, text as text in DejaVu Sans (so
// that it stays selectable and searchable), the day charts as vector
// shapes by the window's chart rule, a footer with the signature lines
// and "Стр. N из M" on every page.
#pragma once

#include <string>

#include "report/period_report.h"

class QPagedPaintDevice;

namespace velomir::report {

// Gives the device the report's page: A4 portrait, margins of 12 mm.
void SetReportPageLayout(QPagedPaintDevice& device);

// The family of the report's font, after loading DejaVu Sans from
// fonts-dejavu-core; "" with the reason in *error when it cannot be had.
// Needs a QGuiApplication.
std::string ReportFontFamily(std::string* error);

// Paints every page (the device's first page is the first); returns the
// number of pages.
int PaintPeriodReport(QPagedPaintDevice& device, const PeriodReport& report,
                      const std::string& fontFamily);
int PaintDownloadProtocol(QPagedPaintDevice& device, const DownloadProtocol& protocol,
                          const std::string& fontFamily);

}  // namespace velomir::report
