// Printing and saving the reports, for the window's menu "Файл" and the
// archive page alike: a print preview whose print button opens the system
// print dialog, and a PDF/A-1b file written through the save dialog.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/app_services.h"
#include "report/period_report.h"

class QPrinter;
class QWidget;

namespace velomir {

// Prints on the printer given; false with the reason in *error.
using PrintPages = std::function<bool(QPrinter& printer, std::string* error)>;

// The preview (named "ReportPreview", titled `title`); one message when
// painting fails, however often the preview paints again.
void PreviewReport(QWidget* parent, MessageSink& messages, const QString& title,
                   const PrintPages& print);

// Asks for the file (from `start`, offering `suggested`) and writes the PDF
// that `make` gives; the path written, or nothing (cancelled, or failed
// with its message).
std::optional<std::string> SaveReportPdf(QWidget* parent, const AppServices& services,
                                         const std::string& start, const std::string& suggested,
                                         const std::function<std::string(std::string*)>& make);

// "report_<card>_<from>_<to>.pdf" and "protocol_<card>_<date>.pdf".
std::string ReportFileName(const report::PeriodReport& report);
std::string ProtocolFileName(const report::DownloadProtocol& protocol);

}  // namespace velomir
