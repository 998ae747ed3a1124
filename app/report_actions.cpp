// The window's reports: "Печать отчёта..." and "Сохранить отчёт (PDF)..."
// of the driver or workshop card shown, over the period chosen, and
// "Печать протокола..." and "Сохранить протокол (PDF)..." of its download.
#include "app/report_actions.h"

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

// Turns a day's time value into its UTC date as year-month-day, such as "2024-03-05".
std::string IsoDate(uint32_t day) {
  const UtcTime t = UtcFromTimeReal(day);
  return Format("%.4d-%.2d-%.2d", t.year, t.month, t.day);
}

}  // namespace

void PreviewReport(QWidget* parent, MessageSink& messages, const QString& title,
                   const PrintPages& print) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName(QStringLiteral("ReportPreview"));
  preview.setWindowTitle(title);
  bool told = false;  // the preview paints again on each change: one message
  // The handler captures print, messages and told by reference. This holds because exec blocks
  // until the preview closes.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    std::string error;
    if (!print(*target, &error) && !told) {
      told = true;
      messages.Show(ReportFailure(error));
    }
  });
  preview.resize(900, 1000);
  preview.exec();
}

// The dialog asks before replacing an existing file, so the write may
// replace it; a file that may not be written keeps its message.
std::optional<std::string> SaveReportPdf(QWidget* parent, const AppServices& services,
                                         const std::string& start, const std::string& suggested,
                                         const std::function<std::string(std::string*)>& make) {
  // No path means the user cancelled the dialog; nothing is made or written.
  const std::optional<std::string> path =
      services.dialogs.SaveReportFileName(parent, start, suggested);
  if (!path) return std::nullopt;
  std::string error;
  const std::string bytes = make(&error);
  // A non-empty error counts as a failure even when bytes came back, and nothing is written.
  if (!error.empty()) {
    services.messages.Show(ReportFailure(error));
    return std::nullopt;
  }
  if (!WriteExportFile(services.files, services.messages, *path, bytes)) return std::nullopt;
  return path;
}

// Names the file "report_" followed by the card number and the from and to dates, with ".pdf" at
// the end.
std::string ReportFileName(const report::PeriodReport& report) {
  return "report_" + report.holder.cardNumber + "_" + IsoDate(report.from) + "_" +
         IsoDate(report.to) + ".pdf";
}

std::string ProtocolFileName(const report::DownloadProtocol& protocol) {
  // Takes the time of the last download listed, or the time the protocol was generated when the
  // list is empty.
  const uint32_t time =
      protocol.downloads.empty() ? protocol.generatedAt : protocol.downloads.back().downloadTime;
  return "protocol_" + protocol.holder.cardNumber + "_" + IsoDate(time) + ".pdf";
}

std::optional<report::PeriodReport> TSDIAppForm::ShownReport(
    std::optional<std::pair<uint32_t, uint32_t>> period) const {
  if (!reportSource_) return std::nullopt;
  report::Source source = *reportSource_;
  // The signatures are taken from the shown download only when the source has signatures at all.
  if (shownDownload_ && source.signatures) source.signatures = shownDownload_->signatures;
  report::ReportOptions options;
  options.noCardAsUnknown = screen_.noCardAsUnknown;
  options.generatedAt = Now();
  // Without a period, the options keep their own from and to values.
  if (period) {
    options.from = period->first;
    options.to = period->second;
  }
  return report::PeriodReportOfCard(*data_, {std::move(source)}, options);
}

std::optional<report::DownloadProtocol> TSDIAppForm::ShownProtocol() const {
  if (!reportSource_) return std::nullopt;
  report::Source source = *reportSource_;
  if (shownDownload_ && source.signatures) source.signatures = shownDownload_->signatures;
  return report::DownloadProtocol{report::HolderOf(*data_), {std::move(source)}, Now()};
}

// The period asked for: the days of the card unless the user narrows them.
std::optional<report::PeriodReport> TSDIAppForm::ChosenReport() {
  // A first day of 0 means the card has no activity span. No period is asked for, and the report
  // gets no period of its own.
  const auto [first, last] = report::ActivitySpanOf(*data_);
  std::optional<std::pair<uint32_t, uint32_t>> period;
  if (first != 0) {
    period = services_.dialogs.ChooseReportPeriod(this, first, last);
    // Cancelling the period dialog cancels the whole action.
    if (!period) return std::nullopt;
  }
  return ShownReport(period);
}

void TSDIAppForm::FilePrintReportClick() {
  // While a card is being read, and when nothing is shown, the click does nothing.
  if (reading_ || !reportSource_) return;
  const std::optional<report::PeriodReport> shown = ChosenReport();
  if (!shown) return;
  PreviewReport(this, services_.messages, QStringLiteral("Печать отчёта"),
                [&](QPrinter& printer, std::string* error) {
                  return report::PrintPeriodReport(printer, *shown, error);
                });
}

void TSDIAppForm::FileSaveReportClick() {
  if (reading_ || !reportSource_) return;
  const std::optional<report::PeriodReport> shown = ChosenReport();
  if (!shown) return;
  const std::optional<std::string> path = SaveReportPdf(
      this, services_, StartFolder(), ReportFileName(*shown), [&](std::string* error) {
        report::PdfOutcome pdf = report::PeriodReportPdf(*shown);
        *error = pdf.error;
        return std::move(pdf.bytes);
      });
  if (!path) return;
  // The last folder is taken from the saved path before Remember is called.
  lastFolder_ = FolderOfPath(*path);
  Remember();
}

void TSDIAppForm::FilePrintProtocolClick() {
  if (reading_) return;
  // Unlike the report, the protocol asks for no period; it covers the shown download as it is.
  const std::optional<report::DownloadProtocol> shown = ShownProtocol();
  if (!shown) return;
  PreviewReport(this, services_.messages, QStringLiteral("Печать протокола выгрузки"),
                [&](QPrinter& printer, std::string* error) {
                  return report::PrintDownloadProtocol(printer, *shown, error);
                });
}

void TSDIAppForm::FileSaveProtocolClick() {
  if (reading_) return;
  const std::optional<report::DownloadProtocol> shown = ShownProtocol();
  if (!shown) return;
  const std::optional<std::string> path = SaveReportPdf(
      this, services_, StartFolder(), ProtocolFileName(*shown), [&](std::string* error) {
        report::PdfOutcome pdf = report::DownloadProtocolPdf(*shown);
        *error = pdf.error;
        return std::move(pdf.bytes);
      });
  if (!path) return;
  lastFolder_ = FolderOfPath(*path);
  Remember();
}

}  // namespace velomir
