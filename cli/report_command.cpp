#include "cli/report_command.h"

#include "report/report_pdf.h"

namespace velomir {

namespace {

Message ReportError(std::string text) {
  return Message{std::move(text), "Ошибка", MessageIcon::Error};
}
}  // namespace

std::optional<std::string>* ReportOptionTarget(ReportRequest& request, const std::string& flag) {
  if (flag == "--report") return &request.report;
  if (flag == "--protocol") return &request.protocol;
  if (flag == "--from") return &request.from;
  if (flag == "--to") return &request.to;
  return nullptr;
}

std::optional<std::string> ReportUsageError(const ReportRequest& r) {
  std::optional<uint32_t> from, to;
  for (const auto& [flag, text, day] :
       {std::tuple{"--from", &r.from, &from}, std::tuple{"--to", &r.to, &to}}) {
    if (!*text) continue;
    *day = report::ParseIsoDate(**text);
    if (!*day) return std::string(flag) + " ждёт дату ГГГГ-ММ-ДД: " + **text;
  }
  if (from && to && *from > *to) return "--from " + *r.from + " позже --to " + *r.to;
  if ((from || to) && !r.report) return "--from и --to задают период отчёта (--report)";
  return std::nullopt;
}

bool WriteReports(const ReportRequest& request, const CardData& data, bool noCardAsUnknown,
                  const report::Source& source, MessageSink& messages, const OutputWriter& write,
                  uint32_t now) {
  return WriteReports(request, data, noCardAsUnknown, std::vector<report::Source>{source}, messages,
                      write, now);
}

bool WriteReports(const ReportRequest& request, const CardData& data, bool noCardAsUnknown,
                  const std::vector<report::Source>& sources, MessageSink& messages,
                  const OutputWriter& write, uint32_t now) {
  if (!request.any()) return true;
  if (data.counts.cardType != kCardDriver && data.counts.cardType != kCardWorkshop) {
    messages.Show(ReportError("Отчёт и протокол строятся только для карт водителя и мастерской"));
    return false;
  }
  report::EnsureGuiApplication();
  bool ok = true;
  if (request.report) {
    report::ReportOptions options;
    if (request.from) options.from = report::ParseIsoDate(*request.from);
    if (request.to) options.to = report::ParseIsoDate(*request.to);
    options.noCardAsUnknown = noCardAsUnknown;
    options.generatedAt = now;
    const std::optional<report::PeriodReport> value =
        report::PeriodReportOfCard(data, sources, options);
    const report::PdfOutcome pdf = report::PeriodReportPdf(*value);
    if (!pdf.ok()) {
      messages.Show(ReportError(pdf.error));
      ok = false;
    } else if (!write(*request.report, pdf.bytes)) {
      ok = false;
    }
  }
  if (request.protocol) {
    const report::DownloadProtocol protocol{report::HolderOf(data), sources, now};
    const report::PdfOutcome pdf = report::DownloadProtocolPdf(protocol);
    if (!pdf.ok()) {
      messages.Show(ReportError(pdf.error));
      ok = false;
    } else if (!write(*request.protocol, pdf.bytes)) {
      ok = false;
    }
  }
  return ok;
}

}  // namespace velomir
