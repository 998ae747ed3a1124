// Printing the report and the protocol on a printer the user chose (the
// system print dialog's, or the preview's page).
#pragma once

#include <string>

#include "report/period_report.h"

class QPrinter;

namespace velomir::report {

// Sets the printer's page (A4 portrait), the job's name and creator, and
// prints every page. False, with the reason in *error, when nothing could
// be printed.
bool PrintPeriodReport(QPrinter& printer, const PeriodReport& report, std::string* error);
bool PrintDownloadProtocol(QPrinter& printer, const DownloadProtocol& protocol, std::string* error);

}  // namespace velomir::report
