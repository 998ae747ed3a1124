#include "report/report_pdf.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QPdfWriter>

#include "model/encodings.h"
#include "report/report_painter.h"
#include "report/report_texts.h"

namespace velomir::report {

namespace {

// Fine enough for the charts' whole-pixel edges, small enough for the file.
constexpr int kResolution = 300;

// The XMP metadata of a PDF/A-1b file as Qt writes it, with the author
// (dc:creator) added: title, author, creator tool, creation time, producer
// and the PDF/A identification.
QByteArray XmpOf(const QString& title, const QDateTime& created) {
  const QString when = created.toUTC().toString(Qt::ISODate);
  const QString xmp =
      QStringLiteral(
          "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
          "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
          "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n"
          "      <dc:title><rdf:Alt><rdf:li "
          "xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
          "      <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
          "    </rdf:Description>\n"
          "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" "
          "xmp:CreatorTool=\"%2\" xmp:CreateDate=\"%3\" xmp:ModifyDate=\"%3\"/>\n"
          "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" "
          "pdf:Producer=\"Qt %4\"/>\n"
          "    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" "
          "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
          "  </rdf:RDF>\n"
          "</x:xmpmeta>\n"
          "<?xpacket end='w'?>")
          .arg(title.toHtmlEscaped(), QString::fromLatin1(kReportAuthor), when,
               QString::fromLatin1(qVersion()));
  return xmp.toUtf8();
}

// The information dictionary's creation time, which Qt takes when the file
// begins, in the zone of the process ("D:YYYYMMDDHHmmSS" then "Z" or
// "+HH'mm'"); invalid when there is none.
QDateTime InfoCreationTime(const std::string& pdf) {
  const std::string key = "/CreationDate (D:";
  const std::size_t at = pdf.find(key);
  if (at == std::string::npos || pdf.size() < at + key.size() + 15) return {};
  const std::string text = pdf.substr(at + key.size(), 22);
  QDateTime time = QDateTime::fromString(QString::fromStdString(text.substr(0, 14)),
                                         QStringLiteral("yyyyMMddHHmmss"));
  if (!time.isValid()) return {};
  int offset = 0;  // seconds east of UTC
  const char sign = text[14];
  if ((sign == '+' || sign == '-') && text.size() >= 21) {
    offset = (std::stoi(text.substr(15, 2)) * 60 + std::stoi(text.substr(18, 2))) * 60;
    if (sign == '-') offset = -offset;
  }
  time.setOffsetFromUtc(offset);
  return time;
}

// Whether that time is the metadata's to the second, as PDF/A wants the
// two to be the same instant.
bool CreationTimesAgree(const std::string& pdf, const QDateTime& created) {
  const QDateTime info = InfoCreationTime(pdf);
  return info.isValid() && info.toSecsSinceEpoch() == created.toSecsSinceEpoch();
}

template <typename Document, typename Paint>
PdfOutcome WritePdfAt(const Document& doc, const std::string& title, const std::string& family,
                      const QDateTime& created, Paint paint) {
  PdfOutcome outcome;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setResolution(kResolution);
    writer.setTitle(QString::fromStdString(title));
    writer.setCreator(QString::fromLatin1(kReportAuthor));
    writer.setDocumentXmpMetadata(XmpOf(QString::fromStdString(title), created));
    SetReportPageLayout(writer);
    if (paint(writer, doc, family) <= 0) {
      outcome.error = "Не удалось построить PDF-файл отчёта";
      return outcome;
    }
  }
  outcome.bytes = buffer.data().toStdString();
  return outcome;
}

template <typename Document, typename Paint>
PdfOutcome WritePdf(const Document& doc, const std::string& title, Paint paint) {
  PdfOutcome outcome;
  const std::string family = ReportFontFamily(&outcome.error);
  if (family.empty()) return outcome;
  // A second that turns between the two times makes them differ: the file
  // is made again, which the next second cannot spoil twice running.
  for (int attempt = 0; attempt < 3; ++attempt) {
    QDateTime created = QDateTime::currentDateTimeUtc();
    created = created.addMSecs(-created.time().msec());
    outcome = WritePdfAt(doc, title, family, created, paint);
    if (!outcome.ok() || CreationTimesAgree(outcome.bytes, created)) return outcome;
  }
  outcome.bytes.clear();
  outcome.error = "Не удалось согласовать время создания PDF-файла";
  return outcome;
}

// Qt's notice that it chose a runtime folder itself says nothing to the
// user of a report; every other message goes on as Qt would print it.
void QuietRuntimeNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QStandardPaths:"))) return;
  fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

void EnsureGuiApplication() {
  if (QGuiApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietRuntimeNotice);
  static int argc = 1;
  static char name[] = "velomir-cli";
  static char* argv[] = {name, nullptr};
  // Kept for the life of the process, as Qt wants its application.
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

std::string PeriodReportTitle(const PeriodReport& r) {
  return std::string(kReportTitle) + " — " + r.holder.name + ", " + DayText(r.from) + " – " +
         DayText(r.to);
}

std::string DownloadProtocolTitle(const DownloadProtocol& p) {
  return std::string(kProtocolTitle) + " — " + p.holder.name + ", карта " + p.holder.cardNumber;
}

PdfOutcome PeriodReportPdf(const PeriodReport& report) {
  return WritePdf(report, PeriodReportTitle(report), PaintPeriodReport);
}

PdfOutcome DownloadProtocolPdf(const DownloadProtocol& protocol) {
  return WritePdf(protocol, DownloadProtocolTitle(protocol), PaintDownloadProtocol);
}

}  // namespace velomir::report
