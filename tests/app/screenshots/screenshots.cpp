// velomir-screenshots OUTDIR: renders the windows offscreen into PNG files:
// the main window after start, and after reading each sample card its card
// page and every tab; the download, settings and about windows, the
// export's save dialog, the chooser of "Открыть..." and the window
// "Подлинность данных" of a verified, an altered and an unverifiable card,
// of a read of the second-generation card, of a card file with a forged
// gen2 part and of one that lacks files; the rules check with an
// infringement marked on its day's chart, and a period's hint; the
// download window during a read and after a pulled card; the menu "Файл"
// with the reports and the print preview of the period report; the depot
// terminal's panel waiting, reading, after a read, after the same card
// again and after a failed read, and its page of the settings; the page
// "Архив" and the archive's settings.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/activity_chart_widget.h"
#include "app/archive_page.h"
#include "app/authenticity_form.h"
#include "app/qt_translation.h"
#include "app/report_period_dialog.h"
#include "app/system_services.h"
#include "app/terminal_form.h"
#include "archive/archive_location.h"
#include "ddd/ddd_file.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"
#include "tests/app/support/archive_rig.h"
#include "tests/app/support/window_rig.h"

namespace {

using velomir::testing::WindowRig;

void Save(QWidget* widget, const QDir& folder, const QString& name) {
  QCoreApplication::processEvents();
  const QString path = folder.filePath(name + QStringLiteral(".png"));
  if (!widget->grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void ShootCard(const QDir& folder, const QString& name, velomir::sim::CardImage card) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  rig.InsertCard(std::move(card));
  window.ToolButton2Click();
  window.ToolButton4Click();
  Save(&window, folder, name + QStringLiteral("_card"));
  window.ToolButton5Click();
  QTabBar* tabs = rig.Tabs();
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    Save(&window, folder, QStringLiteral("%1_tab%2").arg(name).arg(tab));
  }
  // A card with both applications: the first generation's panels too.
  auto* generation = rig.Find<QComboBox>("G2Switch");
  if (rig.Shown("G2SwitchBar")) {
    generation->setCurrentIndex(1);
    for (const int tab : {0, 2}) {
      tabs->setCurrentIndex(tab);
      Save(&window, folder, QStringLiteral("%1_gen1_tab%2").arg(name).arg(tab));
    }
    generation->setCurrentIndex(0);
  }
  // The activity tab on the first day with changes in the co-driver slot.
  QComboBox* days = rig.Find<QComboBox>("ComboBox3");
  if (days != nullptr && rig.main().screen().ComboBox3.items.size() > 1) {
    tabs->setCurrentIndex(1);
    for (int day = 0; day < days->count(); ++day) {
      days->setCurrentIndex(day);
      const velomir::Grid& changes = window.screen().StringGrid2;
      bool coDriver = false;
      for (int row = 1; row < changes.RowCount(); ++row) {
        coDriver = coDriver || changes.Cell(3, row) == "Соводитель";
      }
      if (coDriver) {
        Save(&window, folder, name + QStringLiteral("_codriver_day"));
        break;
      }
    }
  }
  // The record list of the last tab where it has one.
  if (rig.Shown("CalibrationPanel") && rig.Shown("StringGrid9")) {
    QTableView* detail = rig.Grid(9);
    QTest::mouseClick(detail->viewport(), Qt::LeftButton, {},
                      detail->visualRect(detail->model()->index(0, 0)).center());
    Save(&window, folder, name + QStringLiteral("_list"));
  }
  rig.windows.download->ShowWindow();
  Save(rig.windows.download, folder, name + QStringLiteral("_download"));
}

// The status line of a read under the test root, then the window
// "Подлинность данных" verified, with one file's signature altered, and
// under the European root, which the test chain does not verify under.
void ShootAuthenticity(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  window.downloadSettings().saveCardFile = false;
  const std::vector<uint8_t> root = velomir::sim::TestRootKeyFile();
  window.SetTrustRoot(*velomir::ParseEuropeanPublicKey(velomir::Bytes(root.data(), root.size())));
  rig.InsertCard(velomir::sim::SampleDriverCard());
  window.ToolButton2Click();
  Save(&window, folder, QStringLiteral("driver_verified"));
  window.FileAuthenticityClick();
  Save(window.authenticityForm(), folder, QStringLiteral("authenticity_verified"));

  // Its card file with one byte of the last file altered, opened.
  QTemporaryDir files;
  const std::string path = files.filePath(QStringLiteral("altered.DDD")).toStdString();
  rig.dialogs.cardFileName = path;
  window.FileSaveCardFileClick();
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(size - 200);
    const char byte = static_cast<char>(file.get() ^ 0x01);
    file.seekp(size - 200);
    file.put(byte);
  }
  rig.dialogs.existingFolder = path;
  window.FileOpenSavedItemClick();
  Save(&window, folder, QStringLiteral("driver_altered"));
  Save(window.authenticityForm(), folder, QStringLiteral("authenticity_altered"));

  window.SetTrustRoot(velomir::EuropeanRootKey());
  rig.pcsc.RemoveCard(velomir::testing::kReader);
  rig.InsertCard(velomir::sim::SampleWorkshopCard());
  window.ToolButton2Click();
  window.FileAuthenticityClick();
  Save(window.authenticityForm(), folder, QStringLiteral("authenticity_unverifiable"));
}

// The window "Подлинность данных" after a read of the second-generation
// card, under the test gen2 root and without a gen2 root.
void ShootG2Authenticity(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  window.downloadSettings().saveCardFile = false;
  const std::vector<uint8_t> gen1 = velomir::sim::TestRootKeyFile();
  const std::vector<uint8_t> gen2 = velomir::sim::TestG2RootCertificate();
  const velomir::TrustRoots roots(
      *velomir::ParseEuropeanPublicKey(velomir::Bytes(gen1.data(), gen1.size())),
      velomir::ParseG2RootCertificate(velomir::Bytes(gen2.data(), gen2.size())));
  rig.InsertCard(velomir::sim::SampleDriverG2Card());
  for (const auto& [trusted, name] :
       {std::pair{roots, "authenticity_g2_verified"},
        std::pair{velomir::TrustRoots(roots.gen1), "authenticity_g2_unchecked"}}) {
    window.SetTrustRoot(trusted);
    window.ToolButton2Click();
    window.FileAuthenticityClick();
    Save(window.authenticityForm(), folder, QString::fromUtf8(name));
    // The branch "DF Tachograph_G2", below the first generation's files.
    QTreeWidget* tree = window.authenticityForm()->tree();
    const auto branch =
        tree->findItems(QStringLiteral("DF Tachograph_G2"), Qt::MatchExactly | Qt::MatchRecursive);
    if (!branch.isEmpty()) tree->scrollToItem(branch[0], QAbstractItemView::PositionAtTop);
    Save(window.authenticityForm(), folder, QString::fromUtf8(name) + QStringLiteral("_files"));
    tree->scrollToTop();
  }
  Save(&window, folder, QStringLiteral("driver_g2_unchecked"));
}

// The rules check of the driver card: an infringement opened from the
// table, marked on its day's chart with the legend below it, and the hint
// of a period under the mouse drawn into the window's picture.
void ShootAnalysis(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  rig.InsertCard(velomir::sim::SampleDriverCard());
  window.ToolButton2Click();
  window.ToolButton5Click();
  QTabBar* tabs = rig.Tabs();
  tabs->setCurrentIndex(tabs->count() - 1);
  auto* table = rig.Find<QTableWidget>("Infringements");
  if (table == nullptr || table->rowCount() == 0) return;
  int row = 0;  // a daily rest, the first there is
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->item(r, 1)->text() == QStringLiteral("Ежедневный отдых")) {
      row = r;
      break;
    }
  }
  table->selectRow(row);
  Save(&window, folder, QStringLiteral("driver_infringements"));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(row, 1)).center());
  Save(&window, folder, QStringLiteral("driver_infringement_marked"));
  auto* chart = rig.Find<velomir::ActivityChartWidget>("ActivityChart");
  const velomir::ActivityChartLayout l =
      velomir::LayOutActivityChart(chart->day(), chart->width(), chart->height());
  const QPoint at(velomir::ChartX(l, 9 * 60), l.plotBottom - 4);
  QHelpEvent help(QEvent::ToolTip, at, chart->mapToGlobal(at));
  QCoreApplication::sendEvent(chart, &help);
  QCoreApplication::processEvents();
  QPixmap picture = window.grab();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) {
      QPainter painter(&picture);
      painter.drawPixmap(window.mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
    }
  }
  picture.save(folder.filePath(QStringLiteral("driver_chart_hover.png")));
}

// The window "Подлинность данных" of card files that are not verified
// valid: the gen2 card's file with noise for every gen2 signature, under
// the gen1 test root only; the driver card's file without EF_Places and
// EF_Events_Data.
void ShootVerdicts(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  const std::vector<uint8_t> root = velomir::sim::TestRootKeyFile();
  window.SetTrustRoot(*velomir::ParseEuropeanPublicKey(velomir::Bytes(root.data(), root.size())));
  QTemporaryDir files;
  velomir::CardDownload forged =
      velomir::sim::SignedDownloadOf(velomir::sim::SampleDriverG2Card(), velomir::kCardDriver);
  for (velomir::G2DownloadedFile& file : forged.g2Files) {
    if (file.signature) file.signature->assign(64, 0x5A);
  }
  velomir::CardDownload cut =
      velomir::sim::SignedDownloadOf(velomir::sim::SampleDriverCard(), velomir::kCardDriver);
  std::erase_if(cut.files, [](const velomir::DownloadedFile& f) {
    return f.fileId == 0x0506 || f.fileId == 0x0502;
  });
  for (const auto& [download, name] :
       {std::pair{forged, "authenticity_g2_forged"}, std::pair{cut, "authenticity_incomplete"}}) {
    const std::string path = files.filePath(QString::fromUtf8(name) + ".DDD").toStdString();
    std::ofstream(path, std::ios::binary) << velomir::WriteDddFile(download);
    rig.dialogs.existingFolder = path;
    window.FileOpenSavedItemClick();
    window.FileAuthenticityClick();
    Save(window.authenticityForm(), folder, QString::fromUtf8(name));
    Save(&window, folder, QString::fromUtf8(name) + QStringLiteral("_main"));
  }
}

// The download window in the middle of the second-generation part of a
// read, on a clock that goes as a reader at 9600 baud would (0.3 s an
// exchange): the tree at the file being read, the bytes read of the bytes
// expected, the time left and "Отмена". Then a read that fails when the
// card is pulled out: its crosses and "Закрыть".
void ShootProgress(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  window.downloadSettings().saveCardFile = false;
  window.workflow().clock = [&rig] {
    return 1700000000u + static_cast<uint32_t>(rig.pcsc.transmitCount() * 3 / 10);
  };
  velomir::TDwlForm* download = rig.windows.download;
  bool shot = false;
  std::function<void()> watch = [&] {
    if (!window.reading() || shot) return;
    const auto g2 = download->tree()->findItems(QStringLiteral("DF Tachograph_G2"),
                                                Qt::MatchExactly | Qt::MatchRecursive);
    if (!g2.isEmpty() && g2[0]->childCount() >= 12) {
      shot = true;
      Save(download, folder, QStringLiteral("download_progress"));
      return;
    }
    QTimer::singleShot(0, watch);
  };
  rig.InsertCard(velomir::sim::SampleDriverG2Card());
  QTimer::singleShot(0, watch);
  window.ToolButton2Click();

  rig.pcsc.RemoveCard(velomir::testing::kReader);
  rig.InsertCard(velomir::sim::SampleDriverCard());
  rig.pcsc.removeCardAfter = rig.pcsc.transmitCount() + 60;
  window.ToolButton2Click();
  Save(download, folder, QStringLiteral("download_pulled"));
}

// The sample driver card read with its expiry date the day before its
// newest record: marked expired on the card page and in the status line.
void ShootExpiredCard(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  window.downloadSettings().saveCardFile = false;
  const std::vector<uint8_t> gen1 = velomir::sim::TestRootKeyFile();
  window.SetTrustRoot(*velomir::ParseEuropeanPublicKey(velomir::Bytes(gen1.data(), gen1.size())));
  rig.InsertCard(velomir::sim::ExpiredSampleDriverCard());
  window.ToolButton2Click();
  window.ToolButton4Click();
  Save(&window, folder, QStringLiteral("driver_expired"));
}

void ShootTerminal(const QDir& folder) {
  velomir::testing::ForgetSettings();
  QTemporaryDir files;
  velomir::sim::FakePcsc pcsc;
  velomir::RealFileSystem fileSystem;
  velomir::testing::RecordingMessages messages;
  velomir::testing::ScriptedDialogs dialogs;
  velomir::testing::RecordingUrls urls;
  pcsc.AddReader(velomir::testing::kReader);
  velomir::TerminalOptions options;
  options.archive = velomir::archive::LocationOf(files.filePath("archive.sqlite").toStdString());
  options.download = velomir::DefaultDownloadSettings();
  options.download.uploadFolder = files.path().toStdString();
  velomir::TTerminalForm terminal(velomir::AppServices{pcsc, fileSystem, messages, dialogs, urls},
                                  options);
  terminal.SetLeave([] {});
  const std::vector<uint8_t> root = velomir::sim::TestRootKeyFile();
  terminal.SetTrustRoot(*velomir::ParseEuropeanPublicKey(velomir::Bytes(root.data(), root.size())));
  terminal.show();
  Save(&terminal, folder, QStringLiteral("terminal_waiting"));
  bool shot = false;
  const std::size_t before = pcsc.transmitCount();
  std::function<void()> watch = [&] {
    if (shot || terminal.summary()) return;
    if (terminal.cycles() == 1 && pcsc.transmitCount() > before + 60) {
      shot = true;
      Save(&terminal, folder, QStringLiteral("terminal_reading"));
      return;
    }
    QTimer::singleShot(0, watch);
  };
  QTimer::singleShot(0, watch);
  pcsc.InsertCard(velomir::testing::kReader, velomir::sim::SampleDriverCard());
  terminal.Timer1Timer();
  Save(&terminal, folder, QStringLiteral("terminal_summary"));
  pcsc.RemoveCard(velomir::testing::kReader);
  terminal.Timer1Timer();
  pcsc.InsertCard(velomir::testing::kReader, velomir::sim::SampleDriverCard());
  terminal.Timer1Timer();
  Save(&terminal, folder, QStringLiteral("terminal_again"));
  pcsc.RemoveCard(velomir::testing::kReader);
  terminal.Timer1Timer();
  pcsc.InsertCard(velomir::testing::kReader, velomir::sim::SampleDriverCard());
  pcsc.removeCardAfter = pcsc.transmitCount() + 60;
  terminal.Timer1Timer();
  Save(&terminal, folder, QStringLiteral("terminal_failed"));
}

}  // namespace

// The menu "Файл" after a read of the driver card, and the print preview
// of its period report (grabbed once it is shown, then closed).
void ShootReport(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  window.downloadSettings().saveCardFile = false;
  rig.InsertCard(velomir::sim::SampleDriverCard());
  window.ToolButton2Click();
  auto* menu = window.findChild<QMenu*>(QStringLiteral("File1"));
  if (menu == nullptr) return;
  menu->popup(window.mapToGlobal(QPoint(0, 22)));
  QCoreApplication::processEvents();
  QPixmap picture = window.grab();
  {
    QPainter painter(&picture);
    painter.drawPixmap(QPoint(0, 22), menu->grab());
  }
  picture.save(folder.filePath(QStringLiteral("file_menu_reports.png")));
  menu->hide();
  QTimer::singleShot(0, [&folder] {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (preview == nullptr) return;
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    Save(preview, folder, QStringLiteral("report_print_preview"));
    preview->reject();
  });
  window.FilePrintReportClick();
}

// The page "Архив" of a small archive on 12 July 2024: the holders (one
// overdue, one due within the week), a holder's two downloads and merged
// period with its day chart, and "Нарушения" with the infringement found
// across the two downloads; the settings' page "Архив"; the status line
// after an opened file; the choice of a report's period.
void ShootArchive(const QDir& folder) {
  WindowRig rig;
  rig.pcsc.AddReader(velomir::testing::kReader);
  velomir::TSDIAppForm& window = rig.Start();
  QTemporaryDir files;
  velomir::testing::FillArchiveThroughWindow(rig, files);
  Save(&window, folder, QStringLiteral("archive_status_line"));
  window.ToolArchiveButtonClick();
  Save(&window, folder, QStringLiteral("archive_holders"));
  velomir::ArchivePage* page = window.archivePage();
  page->ChooseHolder(0);
  Save(&window, folder, QStringLiteral("archive_period_days"));
  page->findChild<QTabWidget*>(QStringLiteral("ArchivePeriodTabs"))->setCurrentIndex(1);
  Save(&window, folder, QStringLiteral("archive_period_infringements"));
  page->findChild<QTabWidget*>(QStringLiteral("ArchivePeriodTabs"))->setCurrentIndex(2);
  Save(&window, folder, QStringLiteral("archive_downloads"));
  rig.Find<QLineEdit>("ArchiveFilter")->setText(QStringLiteral("иванов"));
  Save(&window, folder, QStringLiteral("archive_filtered"));
  auto* tabs = rig.windows.settings->findChild<QTabWidget*>(QStringLiteral("SettingsTabControl"));
  tabs->setCurrentIndex(1);
  rig.windows.settings->show();
  Save(rig.windows.settings, folder, QStringLiteral("settings_archive"));
  rig.windows.settings->hide();
  velomir::ReportPeriodDialog period(&window, velomir::testing::Day2024(5, 31),
                                     velomir::testing::Day2024(6, 10));
  period.show();
  Save(&period, folder, QStringLiteral("report_period_dialog"));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velomir-screenshots OUTDIR\n");
    return 2;
  }
  velomir::testing::Application();
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  {
    WindowRig rig;
    rig.pcsc.AddReader(velomir::testing::kReader);
    velomir::TSDIAppForm& window = rig.Start();
    Save(&window, folder, QStringLiteral("start"));
    rig.pcsc.InsertCard(velomir::testing::kReader, velomir::sim::SampleDriverCard());
    window.Timer1Timer();
    window.ToolConnectButtonClick();
    Save(&window, folder, QStringLiteral("start_card_connected"));
    rig.windows.settings->show();
    Save(rig.windows.settings, folder, QStringLiteral("settings"));
    auto* settingsTabs = rig.windows.settings->findChild<QTabWidget*>("SettingsTabControl");
    settingsTabs->setCurrentIndex(settingsTabs->count() - 1);
    Save(rig.windows.settings, folder, QStringLiteral("settings_terminal"));
    settingsTabs->setCurrentIndex(0);
    rig.windows.about->ShowAbout();
    Save(rig.windows.about, folder, QStringLiteral("about"));
  }
  // The export's save dialog, in Qt's Russian as the program shows it.
  velomir::InstallQtTranslation(velomir::testing::Application());
  velomir::testing::OnModalDialog([&folder](QWidget* dialog) {
    Save(dialog, folder, QStringLiteral("save_dialog"));
    static_cast<QDialog*>(dialog)->reject();
  });
  velomir::PlatformDialogs().SaveFileName(nullptr, true, folder.absolutePath().toStdString());
  velomir::testing::OnModalDialog([&folder](QWidget* dialog) {
    Save(dialog, folder, QStringLiteral("open_dialog"));
    static_cast<QDialog*>(dialog)->reject();
  });
  velomir::PlatformDialogs().ChooseCardToOpen(nullptr, "Папка с сохранёнными данными карты",
                                              folder.absolutePath().toStdString());
  ShootAuthenticity(folder);
  ShootG2Authenticity(folder);
  ShootAnalysis(folder);
  ShootReport(folder);
  ShootArchive(folder);
  ShootVerdicts(folder);
  ShootProgress(folder);
  ShootExpiredCard(folder);
  ShootTerminal(folder);
  ShootCard(folder, QStringLiteral("driver"), velomir::sim::SampleDriverCard());
  ShootCard(folder, QStringLiteral("driver_g2"), velomir::sim::SampleDriverG2Card());
  ShootCard(folder, QStringLiteral("workshop"), velomir::sim::SampleWorkshopCard());
  ShootCard(folder, QStringLiteral("workshop_g2"), velomir::sim::SampleWorkshopG2Card());
  ShootCard(folder, QStringLiteral("control"), velomir::sim::SampleControlCard());
  ShootCard(folder, QStringLiteral("company"), velomir::sim::SampleCompanyCard());
  return 0;
}
