// The reports in the window's menu "Файл": offered only for a card with
// activity, "Сохранить отчёт (PDF)..." writes the period report of the
// card shown through the save dialog, and "Печать отчёта..." opens the
// print preview with its pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "sim/sample_cards.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

class ReportMenu : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_FALSE(Offered());
  Read(sim::SampleControlCard());
  EXPECT_FALSE(Offered());
  Read(sim::SampleDriverCard());
  ASSERT_TRUE(Offered());
  for (const Message& m : rig.messages.shown) std::fprintf(stderr, "read: %s\n", m.text.c_str());
  rig.messages.shown.clear();  // the read's notices of its signatures

  rig.dialogs.reportFileName = (dir / "report.pdf").string();
  rig.main().FileSaveReportClick();
  ASSERT_EQ(rig.dialogs.reportSuggested.size(), 1u);
  EXPECT_EQ(rig.dialogs.reportSuggested[0], "report_RUD0000017543200_2024-04-08_2024-05-19.pdf");
  EXPECT_TRUE(rig.messages.shown.empty());
  std::ifstream in(dir / "report.pdf", std::ios::binary);
  const std::string pdf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.find("pdfaid:part=\"1\""), std::string::npos);

  // A cancelled dialog writes nothing.
  rig.dialogs.reportFileName.reset();
  fs::remove(dir / "report.pdf");
  rig.main().FileSaveReportClick();
  EXPECT_FALSE(fs::exists(dir / "report.pdf"));
}

TEST_F(ReportMenu, PrintShowsThePreviewOfEveryPage) {
  Read(sim::SampleDriverCard());
  rig.messages.shown.clear();
  int pages = 0;
  QString title;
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

}  // namespace
}  // namespace velomir::testing
