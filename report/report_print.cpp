/*
 * Prints the period report or the download protocol on a printer the caller set up. One template
 * loads the report font, names the job and its creator with the PDF's title and author, sets the
 * report page and hands the printer to the matching painter. The painter's page count decides the
 * result.
 */
#include "report/report_print.h"

#include <QPrinter>

#include "report/report_painter.h"
#include "report/report_pdf.h"

namespace velomir::report {

namespace {

template <typename Document, typename Paint>
bool Print(QPrinter& printer, const Document& doc, const std::string& title, Paint paint,
           std::string* error) {
  const std::string family = ReportFontFamily(error);
  if (family.empty()) return false;
  printer.setDocName(QString::fromStdString(title));
  printer.setCreator(QString::fromLatin1(kReportAuthor));
  SetReportPageLayout(printer);
  // A painter that paints no page counts as a failed start; the reason then names the printer, and
  // is not written when error is null.
  if (paint(printer, doc, family) > 0) return true;
  if (error) *error = "Не удалось начать печать на принтере " + printer.printerName().toStdString();
  return false;
}

}  // namespace

bool PrintPeriodReport(QPrinter& printer, const PeriodReport& report, std::string* error) {
  return Print(printer, report, PeriodReportTitle(report), PaintPeriodReport, error);
}

bool PrintDownloadProtocol(QPrinter& printer, const DownloadProtocol& protocol,
                           std::string* error) {
  return Print(printer, protocol, DownloadProtocolTitle(protocol), PaintDownloadProtocol, error);
}

}  // namespace velomir::report
