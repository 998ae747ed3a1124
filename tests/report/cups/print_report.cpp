// velomir-print-report PRINTER CARD_FOLDER REFERENCE.pdf: prints the period
// report of a saved card through QPrinter to the named CUPS printer (the
// CUPS server of CUPS_SERVER), unattended, and writes the same report as
// the PDF the command line would, for the test to compare what arrives
// with. Exit status 0 when the job was handed to CUPS.
#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>
#include <fstream>
#include <memory>

#include "download/read_workflow.h"
#include "download/saved_card.h"
#include "report/report_pdf.h"
#include "report/report_print.h"
#include "report/report_sources.h"
#include "views/card_views.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velomir-print-report PRINTER CARD_FOLDER REFERENCE.pdf\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  using namespace velomir;
  RealFileSystem files;
  auto data = std::make_unique<CardData>();
  Screen screen = NewScreen();
  ViewsDisplay display(screen, *data);
  if (std::optional<Message> failure = OpenSavedCard(files, argv[2], *data, screen, display)) {
    std::fprintf(stderr, "%s\n", failure->text.c_str());
    return 1;
  }
  report::ReportOptions options;
  options.generatedAt = 1715000000;  // one time for both, so that both pages read the same
  const std::optional<report::PeriodReport> shown =
      report::PeriodReportOfCard(*data, {report::FolderSource(*data, argv[2])}, options);
  if (!shown) return 1;
  const report::PdfOutcome pdf = report::PeriodReportPdf(*shown);
  if (!pdf.ok()) {
    std::fprintf(stderr, "%s\n", pdf.error.c_str());
    return 1;
  }
  std::ofstream(argv[3], std::ios::binary) << pdf.bytes;

  const QString name = QString::fromLocal8Bit(argv[1]);
  if (QPrinterInfo::printerInfo(name).isNull()) {
    std::fprintf(stderr, "no printer %s\n", argv[1]);
    return 1;
  }
  QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
  std::string error;
  if (!report::PrintPeriodReport(printer, *shown, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}
