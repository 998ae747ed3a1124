// The reports in the window's menu "Файл": offered only for a card with
// activity, "Сохранить отчёт (PDF)..." writes the period report of the
// card shown through the save dialog, and "Печать отчёта..." opens the
// print preview with its pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/report_period_dialog.h"
#include "model/encodings.h"
#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

// Turns a time in seconds into the YYYY-MM-DD form of the suggested file names, for example the
// day of the download in the protocol's name.
std::string IsoDay(uint32_t time) {
  const UtcTime t = UtcFromTimeReal(time);
  return Format("%.4d-%.2d-%.2d", t.year, t.month, t.day);
}

// Each test starts the window with one reader and saveCardFile off, and writes its files into its
// own folder.
class ReportMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id and removed before use, so files left from an earlier run
    // cannot satisfy a later check.
    dir = fs::temp_directory_path() / ("velomir-report-window-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    rig.pcsc.AddReader(kReader);
    rig.Start();
    rig.main().downloadSettings().saveCardFile = false;
  }
  void TearDown() override { fs::remove_all(dir); }
  void Read(sim::CardImage card) {
    rig.InsertCard(std::move(card));
    rig.main().ToolButton2Click();
    rig.pcsc.RemoveCard(kReader);
  }
  // Both report actions must be enabled; either one disabled counts as not offered.
  bool Offered() {
    return rig.Find<QAction>("FilePrintReportItem")->isEnabled() &&
           rig.Find<QAction>("FileSaveReportItem")->isEnabled();
  }
  WindowRig rig;
  fs::path dir;
};

TEST_F(ReportMenu, OfferedForCardsWithActivityAndSavedAsPdf) {
  EXPECT_EQ(rig.Find<QAction>("FilePrintReportItem")->text(), "Печать отчёта...");
  EXPECT_EQ(rig.Find<QAction>("FileSaveReportItem")->text(), "Сохранить отчёт (PDF)...");
  // Before any read, neither report is offered.
  EXPECT_FALSE(Offered());
  Read(sim::SampleControlCard());
  // The control card gives no activity, so the reports stay off.
  EXPECT_FALSE(Offered());
  Read(sim::SampleDriverCard());
  ASSERT_TRUE(Offered());
  // The read's messages are printed for diagnosis before being cleared.
  for (const Message& m : rig.messages.shown) std::fprintf(stderr, "read: %s\n", m.text.c_str());
  rig.messages.shown.clear();  // the read's notices of its signatures

  rig.dialogs.reportFileName = (dir / "report.pdf").string();
  rig.main().FileSaveReportClick();
  ASSERT_EQ(rig.dialogs.reportSuggested.size(), 1u);
  // The suggested name joins the card number with the first and last day of the report, 08.04.2024
  // to 19.05.2024.
  EXPECT_EQ(rig.dialogs.reportSuggested[0], "report_RUD0000017543200_2024-04-08_2024-05-19.pdf");
  EXPECT_TRUE(rig.messages.shown.empty());
  std::ifstream in(dir / "report.pdf", std::ios::binary);
  const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The PDF begins with its "%PDF-" header and carries the PDF/A part 1 marker in its metadata.
  EXPECT_NE(pdf.find("pdfaid:part=\"1\""), std::string::npos);

  // A cancelled dialog writes nothing.
  rig.dialogs.reportFileName.reset();
  // The old file is removed first, so the check below tests only this call.
  fs::remove(dir / "report.pdf");
  rig.main().FileSaveReportClick();
  EXPECT_FALSE(fs::exists(dir / "report.pdf"));
}

TEST_F(ReportMenu, PrintShowsThePreviewOfEveryPage) {
  Read(sim::SampleDriverCard());
  rig.messages.shown.clear();
  int pages = 0;
  QString title;
  // A zero-delay single shot runs inside the preview's modal loop. It reads the title and page
  // count, then rejects, so FilePrintReportClick returns. If no preview is modal at that moment,
  // pages stays 0 and the checks fail.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (preview == nullptr) return;
    title = preview->windowTitle();
    if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
    preview->reject();
  });
  rig.main().FilePrintReportClick();
  EXPECT_EQ(title, "Печать отчёта");
  EXPECT_GE(pages, 3);  // 42 days, the weeks, the infringements
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST_F(ReportMenu, AsksForThePeriodAndSavesTheDownloadProtocol) {
  Read(sim::SampleDriverCard());
  rig.messages.shown.clear();
  ASSERT_TRUE(rig.Find<QAction>("FileSaveProtocolItem")->isEnabled());
  const uint32_t day = 86400;
  // 19828 days of 86400 seconds after 1970.
  const uint32_t april15 = 19828 * day;  // 15.04.2024
  // April 15 plus 6 days: a seven-day period, 15 to 21 April inclusive, as the suggested name
  // shows.
  rig.dialogs.period = std::make_pair(april15, april15 + 6 * day);
  rig.dialogs.reportFileName = (dir / "week.pdf").string();
  rig.main().FileSaveReportClick();
  // Offered the card's days, 08.04.2024 to 19.05.2024.
  ASSERT_EQ(rig.dialogs.periodAsked.size(), 1u);
  // The card's range is offered: days 19821 to 19862, 42 days inclusive.
  EXPECT_EQ(rig.dialogs.periodAsked[0], std::make_pair(19821 * day, 19862 * day));
  ASSERT_EQ(rig.dialogs.reportSuggested.size(), 1u);
  EXPECT_EQ(rig.dialogs.reportSuggested[0], "report_RUD0000017543200_2024-04-15_2024-04-21.pdf");
  EXPECT_TRUE(fs::exists(dir / "week.pdf"));

  // A cancelled period asks for no file.
  rig.dialogs.periodCancelled = true;
  rig.main().FileSaveReportClick();
  rig.main().FilePrintReportClick();
  EXPECT_EQ(rig.dialogs.reportSuggested.size(), 1u);

  rig.dialogs.reportFileName = (dir / "protocol.pdf").string();
  rig.main().FileSaveProtocolClick();
  ASSERT_EQ(rig.dialogs.reportSuggested.size(), 2u);
  EXPECT_EQ(rig.dialogs.reportSuggested[1],
            "protocol_RUD0000017543200_" + IsoDay(rig.main().workflow().downloadTime()) + ".pdf");
  std::ifstream in(dir / "protocol.pdf", std::ios::binary);
  const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_TRUE(rig.messages.shown.empty());
}

TEST(ReportPeriod, OffersTheCardsDaysAndRefusesAnEndBeforeTheStart) {
  Application();
  const uint32_t day = 86400;
  ReportPeriodDialog dialog(nullptr, 19821 * day, 19862 * day);
  EXPECT_EQ(dialog.period(), std::make_pair(19821 * day, 19862 * day));
  auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  // An end one day before the start disables OK; an equal start and end enables it again.
  dialog.SetPeriod(19830 * day, 19829 * day);
  EXPECT_FALSE(ok->isEnabled());
  dialog.SetPeriod(19830 * day, 19830 * day);
  EXPECT_TRUE(ok->isEnabled());
  // Dates outside the card's days are held to them.
  dialog.SetPeriod(19000 * day, 20000 * day);
  EXPECT_EQ(dialog.period(), std::make_pair(19821 * day, 19862 * day));
}

}  // namespace
}  // namespace velomir::testing
