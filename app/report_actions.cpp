// The window's reports: "Печать отчёта..." (a print preview whose print
// button opens the system print dialog) and "Сохранить отчёт (PDF)...",
// of the driver or workshop card shown, its whole period.
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/remembered_settings.h"
#include "app/sdimain.h"
#include "export/tsv_export.h"
#include "model/encodings.h"
#include "report/report_pdf.h"
#include "report/report_print.h"

namespace velomir {

namespace {

Message ReportFailure(std::string text) {
  return Message{std::move(text), "Ошибка", MessageIcon::Error};
}

std::string IsoDate(uint32_t day) {
  const UtcTime t = UtcFromTimeReal(day);
  return Format("%.4d-%.2d-%.2d", t.year, t.month, t.day);
}

}  // namespace

std::optional<report::PeriodReport> TSDIAppForm::ShownReport() const {
  if (!reportSource_) return std::nullopt;
  report::Source source = *reportSource_;
  if (shownDownload_ && source.signatures) source.signatures = shownDownload_->signatures;
  report::ReportOptions options;
  options.noCardAsUnknown = screen_.noCardAsUnknown;
  options.generatedAt = SystemTimeNow();
  return report::PeriodReportOfCard(*data_, {std::move(source)}, options);
}

void TSDIAppForm::FilePrintReportClick() {
  if (reading_) return;
  const std::optional<report::PeriodReport> shown = ShownReport();
  if (!shown) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("ReportPreview"));
  preview.setWindowTitle(QStringLiteral("Печать отчёта"));
  bool told = false;  // the preview paints again on each change: one message
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
    std::string error;
    if (!report::PrintPeriodReport(*target, *shown, &error) && !told) {
      told = true;
      services_.messages.Show(ReportFailure(error));
    }
  });
  preview.resize(900, 1000);
  preview.exec();
}

// The dialog asks before replacing an existing file, so the write may
// replace it; a file that may not be written keeps its message.
void TSDIAppForm::FileSaveReportClick() {
  if (reading_) return;
  const std::optional<report::PeriodReport> shown = ShownReport();
  if (!shown) return;
  const std::string suggested = "report_" + shown->holder.cardNumber + "_" + IsoDate(shown->from) +
                                "_" + IsoDate(shown->to) + ".pdf";
  const std::optional<std::string> path =
      services_.dialogs.SaveReportFileName(this, StartFolder(), suggested);
  if (!path) return;
  const report::PdfOutcome pdf = report::PeriodReportPdf(*shown);
  if (!pdf.ok()) {
    services_.messages.Show(ReportFailure(pdf.error));
    return;
  }
  if (!WriteExportFile(services_.files, services_.messages, *path, pdf.bytes)) return;
  lastFolder_ = FolderOfPath(*path);
  Remember();
}

}  // namespace velomir
