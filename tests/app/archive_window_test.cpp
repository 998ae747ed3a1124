// The archive in the window: every read and opened card file goes in with
// "Сохранять в архив" (the status line tells the next due download, a
// failure keeps the read), the settings' page "Архив", and the page
// "Архив": holders marked by their due dates, the filter, a holder's
// downloads and merged period with the infringement across two downloads,
// an archived download opened as if read, and its reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "app/archive_page.h"
#include "archive/archive_location.h"
#include "report/report_texts.h"
#include "sim/sample_cards.h"
#include "tests/app/support/archive_rig.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

std::string Text(QLabel* label) { return label->text().toStdString(); }

// Opens the archive at the location worked out from a file path. OpenArchive gives back either an
// error text or the store; on an error it records a non-fatal failure and returns null, so each
// caller's ASSERT_TRUE(store) ends the test there instead of dereferencing null.
std::unique_ptr<archive::ArchiveStore> Store(const std::string& file) {
  auto opened = archive::OpenArchive(archive::LocationOf(file));
  if (auto* failure = std::get_if<std::string>(&opened)) {
    ADD_FAILURE() << *failure;
    return nullptr;
  }
  // The variant is local, so the store can be moved out of it and handed to the caller.
  return std::move(std::get<std::unique_ptr<archive::ArchiveStore>>(opened));
}

// Starts the window with one empty reader and sends the archive to a file in a fresh temporary
// folder. Each test therefore begins with no archive file, and the first read creates it.
class ArchiveFilling : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
    rig.main().downloadSettings().saveCardFile = false;
    rig.main().archiveSettings().location = file;
  }
  // Inserts the card, clicks ToolButton2 to read it, then takes the card out. This leaves the
  // reader empty, so the next Read can insert another card into the same reader.
  void Read(sim::CardImage card) {
    rig.InsertCard(std::move(card));
    rig.main().ToolButton2Click();
    rig.pcsc.RemoveCard(kReader);
  }
  // The status line that each read writes its archive outcome to.
  std::string Status() { return Text(rig.Find<QLabel>("ArchiveStatusLabel")); }
  WindowRig rig;
  QTemporaryDir folder;
  // Initialised after folder because it is declared after it, so the temporary folder already
  // exists when its path is taken.
  std::string file = folder.filePath("archive.sqlite").toStdString();
};

TEST_F(ArchiveFilling, EveryReadGoesInAndTheStatusLineGivesTheNextDueDate) {
  EXPECT_TRUE(rig.main().archiveSettings().save);  // on by default
  struct Case {
    sim::CardImage card;
    // Only a driver card's status line names the next due download.
    bool due;  // the 28 days bind driver cards only
  };
  for (Case& c :
       std::vector<Case>{{sim::SampleDriverCard(), true}, {sim::SampleWorkshopCard(), false}}) {
    // Cleared before each read, so a message from the previous card cannot carry over.
    rig.messages.shown.clear();
    Read(std::move(c.card));
    const uint32_t read = rig.main().workflow().downloadTime();
    // The due date is 28 days after the day of the read, counted from midnight. A read on
    // 12.07.2024 at 15:00 rounds down to 12.07 00:00 and gives 09.08.2024.
    EXPECT_EQ(Status(),
              "Выгрузка сохранена в архив" +
                  (c.due ? "; следующая — не позднее " + DateText(read / 86400 * 86400 + 28 * 86400)
                         : std::string()));
  }
  // Both reads went in: one holder for the driver card and one for the workshop card.
  auto store = Store(file);
  ASSERT_TRUE(store);
  const auto holders = std::get<std::vector<archive::HolderSummary>>(store->Holders());
  ASSERT_EQ(holders.size(), 2u);
  // The holder listed first has a single download with a single source, a Read, recorded at the
  // reader it came from.
  const auto downloads =
      std::get<std::vector<archive::DownloadSummary>>(store->Downloads(holders[0].key));
  ASSERT_EQ(downloads.size(), 1u);
  ASSERT_EQ(downloads[0].sources.size(), 1u);
  EXPECT_EQ(downloads[0].sources[0].kind, archive::Source::Kind::Read);
  EXPECT_EQ(downloads[0].sources[0].place, kReader);

  // A control card has no download to keep: the line says nothing of it.
  Read(sim::SampleControlCard());
  // The line is emptied, not left showing the previous card's outcome.
  EXPECT_EQ(Status(), "");
}

TEST_F(ArchiveFilling, AnOpenedCardFileGoesInAsAnImportOfItsPath) {
  const std::string card = folder.filePath("driver.DDD").toStdString();
  Read(sim::SampleDriverCard());
  // The stubbed dialogs supply the saved file's name and then the same path as the thing to open.
  // The read is saved to a .DDD file and that file is opened again.
  rig.dialogs.cardFileName = card;
  rig.main().FileSaveCardFileClick();
  rig.dialogs.existingFolder = card;
  rig.main().FileOpenSavedItemClick();
  EXPECT_THAT(Status(), ::testing::StartsWith("Выгрузка сохранена в архив; следующая"));
  auto store = Store(file);
  ASSERT_TRUE(store);
  const auto holders = std::get<std::vector<archive::HolderSummary>>(store->Holders());
  ASSERT_EQ(holders.size(), 1u);
  const auto downloads =
      std::get<std::vector<archive::DownloadSummary>>(store->Downloads(holders[0].key));
  // The file saved of the read is the read's own: one file, two sources.
  ASSERT_EQ(downloads.size(), 1u);
  // Both the read and the import of the same file hang under one download, not under two.
  ASSERT_EQ(downloads[0].sources.size(), 2u);
  const auto imported = std::find_if(
      downloads[0].sources.begin(), downloads[0].sources.end(),
      [](const archive::Source& s) { return s.kind == archive::Source::Kind::Import; });
  ASSERT_NE(imported, downloads[0].sources.end());
  // The import records the full path of the opened file.
  EXPECT_EQ(imported->place, card);
}

TEST_F(ArchiveFilling, AFailureIsSaidAndTheReadStaysShown) {
  // No folder can be made under /proc.
  rig.main().archiveSettings().location = "/proc/velomir-archive/archive.sqlite";
  Read(sim::SampleDriverCard());
  // Exactly one message box per failed read: the error titled "Архив".
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  const Message& said = rig.messages.shown.back();
  EXPECT_EQ(said.title, "Архив");
  EXPECT_EQ(said.icon, MessageIcon::Error);
  EXPECT_THAT(said.text, ::testing::StartsWith("Выгрузка не сохранена в архив: Архив "
                                               "/proc/velomir-archive/archive.sqlite не открыт"));
  // The message says the read was kept, not only that the archive failed.
  EXPECT_THAT(said.text, ::testing::HasSubstr("Прочитанные данные не потеряны"));
  EXPECT_EQ(Status(), "Выгрузка не сохранена в архив");
  // The read is shown whole, as without an archive.
  const std::vector<std::string> shown = rig.ShownTexts();
  // The same card is read again with the archive off. No message and identical shown texts prove
  // the failed save left the display as a plain read would.
  rig.main().archiveSettings().save = false;
  rig.messages.shown.clear();
  Read(sim::SampleDriverCard());
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.ShownTexts(), shown);
}

TEST_F(ArchiveFilling, SwitchedOffNothingIsStored) {
  rig.main().archiveSettings().save = false;
  Read(sim::SampleDriverCard());
  // With saving off, the archive file is never even created.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(Status(), "");
}

TEST_F(ArchiveFilling, SettingsPageWritesAndTheWindowRemembersButNeverAPassword) {
  // The settings window that the rig opened with the main window.
  TSettings& settings = *rig.windows.settings;
  auto* save = settings.findChild<QCheckBox*>(QStringLiteral("ArchiveCheckBox"));
  auto* edit = settings.findChild<QLineEdit*>(QStringLiteral("ArchiveLocationEdit"));
  auto* hint = settings.findChild<QLabel*>(QStringLiteral("ArchiveLocationHint"));
  ASSERT_TRUE(save && edit && hint);
  EXPECT_TRUE(save->isChecked());
  // Set before the window opened: empty, the default file.
  EXPECT_EQ(edit->text().toStdString(), "");
  // An empty location stands for the default file, which the placeholder spells out.
  EXPECT_EQ(edit->placeholderText().toStdString(), "не задан: " + DefaultArchiveFile());
  EXPECT_THAT(DefaultArchiveFile(), ::testing::EndsWith("/data/velomir/archive.sqlite"));
  // Turning saving off disables the location edit, but text set on it still reaches the settings.
  save->setChecked(false);
  edit->setText(QStringLiteral("postgresql://depot/velomir?sslmode=require"));
  EXPECT_FALSE(rig.main().archiveSettings().save);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(rig.main().archiveSettings().location, "postgresql://depot/velomir?sslmode=require");
  // A password in the string is refused and stays out of the settings.
  edit->setText(QStringLiteral("host=depot dbname=velomir password=secret"));
  // The refused string is dropped; the last accepted location stays.
  EXPECT_EQ(rig.main().archiveSettings().location, "postgresql://depot/velomir?sslmode=require");
  EXPECT_THAT(hint->text().toStdString(), ::testing::HasSubstr("пароль"));
  rig.main().close();  // as the user closes it: remembered
  // Both the stored keys and every stored value are searched, so the password is found wherever it
  // might have been written.
  EXPECT_FALSE(QSettings().allKeys().join(' ').contains(QStringLiteral("secret")));
  for (const QString& key : QSettings().allKeys()) {
    EXPECT_FALSE(QSettings().value(key).toString().contains(QStringLiteral("secret")));
  }
  // A restart reads the remembered settings back, as a save flag plus a location.
  rig.Start();
  EXPECT_EQ(rig.main().archiveSettings(),
            (ArchiveSettings{false, "postgresql://depot/velomir?sslmode=require"}));
}

// Fills an archive through the window itself, by opening card files, then shows the archive page.
// folder is declared before rig, so rig is destroyed first and the window is gone before the
// temporary folder is deleted.
class ArchivePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.pcsc.AddReader(kReader);
    rig.Start();
    files = FillArchiveThroughWindow(rig, folder);
    // Any message during filling fails the test, since the fill is meant to go through silently.
    for (const Message& m : rig.messages.shown) ADD_FAILURE() << m.text;
    rig.main().ToolArchiveButtonClick();
    page = rig.main().archivePage();
  }
  QTableWidget* Table(const char* name) { return rig.Find<QTableWidget>(name); }
  // A missing item gives "no cell", so a comparison fails with a readable value rather than
  // dereferencing null.
  std::string Cell(const char* table, int row, int col) {
    QTableWidgetItem* item = Table(table)->item(row, col);
    return item ? item->text().toStdString() : "no cell";
  }
  std::vector<std::string> Column(const char* table, int col) {
    std::vector<std::string> cells;
    for (int row = 0; row < Table(table)->rowCount(); ++row) cells.push_back(Cell(table, row, col));
    return cells;
  }
  // Picks the first row whose name column begins with the surname; rfind from position 0 is a
  // prefix test.
  void ChooseHolder(const std::string& surname) {
    for (int row = 0; row < Table("ArchiveHolders")->rowCount(); ++row) {
      if (Cell("ArchiveHolders", row, 1).rfind(surname, 0) == 0) return page->ChooseHolder(row);
    }
    FAIL() << "no holder " << surname;
  }
  QTemporaryDir folder;
  WindowRig rig;
  ArchiveFiles files;
  ArchivePage* page = nullptr;
};

TEST(DueMarks, RedPastTheDueDayAmberWithinTheWeekBefore) {
  const uint32_t now = kArchiveNow;  // 12.07.2024 12:00
  struct Case {
    uint32_t lastDownload;
    DueMark mark;
  };
  // Due 28 days after the day of the last download (Regulation (EU) No
  // 581/2010, Art. 1).
  for (const Case& c : std::vector<Case>{
           {Day2024(6, 13) + 23 * 3600, DueMark::Overdue},  // due 11.07: passed
           {Day2024(6, 14), DueMark::Soon},                 // due today
           {Day2024(6, 21), DueMark::Soon},                 // due in 7 days
           {Day2024(6, 22), DueMark::InTime},               // in 8 days
       }) {
    // Each due date is 28 days after the day of the last download, and now is 12.07. 13.06 at
    // 23:00 is due 11.07, already passed. 14.06 is due 12.07, today. 21.06 is due 19.07, seven
    // days ahead. 22.06 is due 20.07, eight days ahead, so it is in time.
    EXPECT_EQ(DueMarkOf(archive::DueOf(c.lastDownload, now), now), c.mark)
        << DateText(c.lastDownload);
  }
  // A holder with no due date gets no mark at all.
  EXPECT_EQ(DueMarkOf(std::nullopt, now), DueMark::None);
}

TEST_F(ArchivePageTest, HoldersComeOverdueFirstMarkedAndFiltered) {
  EXPECT_TRUE(rig.Shown("ArchivePanel"));
  EXPECT_FALSE(rig.Shown("Panel1"));
  EXPECT_FALSE(rig.Shown("Panel5"));
  rig.main().Timer1Timer();  // the poll's mirror keeps the page
  EXPECT_FALSE(rig.Shown("Panel1"));
  // Rows are ordered by due date, the overdue one first.
  EXPECT_EQ(Column("ArchiveHolders", 1),
            (std::vector<std::string>{"Смирнов Сергей Николаевич", "Кузнецов Сергей Николаевич",
                                      "Иванов Сергей Николаевич"}));
  // Download counts per holder; Смирнов has the two downloads that the merged-period test relies
  // on.
  EXPECT_EQ(Column("ArchiveHolders", 4), (std::vector<std::string>{"2", "1", "1"}));
  EXPECT_EQ(Column("ArchiveHolders", 3),
            (std::vector<std::string>{"10.06.2024 18:00", "20.06.2024 17:00", "01.07.2024 16:00"}));
  // Last downloads on 10.06, 20.06 and 01.07 fall due on 08.07, 18.07 and 29.07. With now at
  // 12.07, 08.07 is overdue, 18.07 lies within the week and 29.07 is in time.
  EXPECT_EQ(Column("ArchiveHolders", 2),
            (std::vector<std::string>{"08.07.2024 (просрочена)", "18.07.2024", "29.07.2024"}));
  EXPECT_EQ(Cell("ArchiveHolders", 0, 0), kTwoDownloadsCard);
  const QColor backgrounds[] = {QColor(QLatin1String(kOverdueBackground)),
                                QColor(QLatin1String(kDueSoonBackground))};
  // All five cells of a row carry the mark's colour; the row in time keeps no brush.
  for (int col = 0; col < 5; ++col) {
    EXPECT_EQ(Table("ArchiveHolders")->item(0, col)->background().color(), backgrounds[0]);
    EXPECT_EQ(Table("ArchiveHolders")->item(1, col)->background().color(), backgrounds[1]);
    EXPECT_EQ(Table("ArchiveHolders")->item(2, col)->background().style(), Qt::NoBrush);
  }
  struct Filter {
    const char* text;
    std::vector<std::string> shown;
  };
  auto* filter = rig.Find<QLineEdit>("ArchiveFilter");
  // The filter ignores case, matches a run of digits, needs every word of several to match, can
  // empty the table, and shows every holder again when cleared.
  for (const Filter& f :
       std::vector<Filter>{{"смир", {"Смирнов Сергей Николаевич"}},
                           {"33445", {"Иванов Сергей Николаевич"}},
                           {"НИКОЛАЕВИЧ",
                            {"Смирнов Сергей Николаевич", "Кузнецов Сергей Николаевич",
                             "Иванов Сергей Николаевич"}},
                           {"иванов 0000033", {"Иванов Сергей Николаевич"}},
                           {"петров", {}},
                           {"",
                            {"Смирнов Сергей Николаевич", "Кузнецов Сергей Николаевич",
                             "Иванов Сергей Николаевич"}}}) {
    filter->setText(QString::fromUtf8(f.text));
    EXPECT_EQ(Column("ArchiveHolders", 1), f.shown) << f.text;
  }
}

TEST_F(ArchivePageTest, AHoldersMergedPeriodFindsTheInfringementAcrossTwoDownloads) {
  ChooseHolder("Смирнов");
  // Downloads are listed newest first.
  EXPECT_EQ(Column("ArchiveDownloads", 0),
            (std::vector<std::string>{"10.06.2024 18:00", "05.06.2024 18:00"}));
  EXPECT_EQ(Column("ArchiveDownloads", 2),
            (std::vector<std::string>{"подписи верны", "подписи верны"}));
  // The source column names the file each download was imported from; paths[1] is the newer file.
  EXPECT_EQ(Column("ArchiveDownloads", 3),
            (std::vector<std::string>{"импортирована: " + files.paths[1],
                                      "импортирована: " + files.paths[0]}));
  // Every archived day, the newest first; 5 June as the newer download has it.
  const std::vector<std::string> days = Column("ArchiveDays", 0);
  // 31.05 to 10.06 inclusive is 11 days.
  ASSERT_EQ(days.size(), 11u);
  EXPECT_EQ(days.front(), "10.06.2024, пн");
  EXPECT_EQ(days.back(), "31.05.2024, пт");
  // Counting back from 10.06 at row 0, row 5 is 05.06.
  EXPECT_EQ(Cell("ArchiveDays", 5, 0), "05.06.2024, ср");
  EXPECT_EQ(Cell("ArchiveDays", 5, 6), "250 км");
  EXPECT_EQ(Text(rig.Find<QLabel>("ArchivePeriodTitle")),
            std::string("Карта ") + kTwoDownloadsCard + ": 31.05.2024 – 10.06.2024, дней: 11");
  // The weekly rest due six 24-hour periods after 2 June 06:00 never
  // comes: found only over both downloads.
  ASSERT_EQ(Column("ArchiveInfringements", 0).size(), 1u);
  EXPECT_EQ(Cell("ArchiveInfringements", 0, 6), "02.06.2024 06:00");
  // A click on it shows its day's chart.
  page->findChild<QTabWidget*>(QStringLiteral("ArchivePeriodTabs"))->setCurrentIndex(1);
  emit Table("ArchiveInfringements")->cellClicked(0, 0);
  EXPECT_EQ(page->periodScreen().ComboBox3.CurrentText(), Cell("ArchiveInfringements", 0, 0));
  EXPECT_EQ(page->findChild<QTabWidget*>(QStringLiteral("ArchivePeriodTabs"))->currentIndex(), 0);

  // Six 24-hour periods after 2 June 06:00 end on 8 June 06:00, past this period's last day, so no
  // infringement is found within it.
  page->ShowPeriod(Day2024(6, 1), Day2024(6, 7));
  EXPECT_EQ(Column("ArchiveDays", 0).size(), 7u);
  EXPECT_TRUE(Column("ArchiveInfringements", 0).empty());
  // A period without archived days says so.
  page->ShowPeriod(Day2024(1, 1), Day2024(1, 31));
  EXPECT_TRUE(Column("ArchiveDays", 0).empty());
  EXPECT_EQ(
      Text(rig.Find<QLabel>("ArchiveNote")),
      std::string("в архиве нет дней активности карты ") + kTwoDownloadsCard + " за этот период");
  // With no days in the period, there is no report to save.
  EXPECT_FALSE(rig.Find<QPushButton>("ArchiveSaveReport")->isEnabled());
}

TEST_F(ArchivePageTest, TablesFitTheWindowWithPathsAndHashesWholeInTooltips) {
  ChooseHolder("Смирнов");
  // The page as shown in the window's own size, each tab in turn.
  auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("ArchivePeriodTabs"));
  for (const char* name : {"ArchiveHolders", "ArchiveDays", "ArchiveDownloads"}) {
    // Each table is shown in turn, and pending events are processed so the layout applies. A
    // scroll bar maximum of 0 then means the table needs no horizontal scrolling.
    tabs->setCurrentWidget(Table(name)->parentWidget());
    QCoreApplication::processEvents();
    EXPECT_EQ(Table(name)->horizontalScrollBar()->maximum(), 0) << name;
  }
  // The hash column holds a SHA-256 in hex, 64 characters. The cell shows its first 12 followed by
  // an ellipsis, and the tooltip holds the whole of it.
  const QTableWidgetItem* hash = Table("ArchiveDownloads")->item(0, 4);
  const std::string whole = hash->toolTip().toStdString();
  EXPECT_EQ(whole.size(), 64u);
  EXPECT_EQ(hash->text().toStdString(), whole.substr(0, 12) + "…");
  EXPECT_EQ(Table("ArchiveDownloads")->item(0, 3)->toolTip().toStdString(),
            "импортирована: " + files.paths[1]);
  EXPECT_EQ(Table("ArchiveHolders")->item(0, 1)->toolTip().toStdString(),
            "Смирнов Сергей Николаевич");
}

TEST_F(ArchivePageTest, AnArchivedDownloadOpensAsIfJustReadAndIsNotStoredAgain) {
  ChooseHolder("Смирнов");
  // Rows run newest first, so row 1 is the download of 05.06.
  page->OpenDownload(1);  // the older one
  EXPECT_FALSE(rig.Shown("ArchivePanel"));
  EXPECT_TRUE(rig.Shown("Panel1"));
  EXPECT_EQ(rig.main().windowTitle().toStdString(), std::string("Brantor Velomir - архив, карта ") +
                                                        kTwoDownloadsCard +
                                                        ", выгрузка 05.06.2024 18:00");
  EXPECT_EQ(rig.Find<QLineEdit>("Edit9")->text().toStdString(), kTwoDownloadsCard);
  // The older download covers 31.05 to 05.06: six days in the day box.
  EXPECT_EQ(rig.main().screen().ComboBox3.items.size(), 6u);
  EXPECT_EQ(rig.Find<QToolButton>("AuthenticityButton")->text(),
            "Подлинность данных: подписи верны");
  EXPECT_TRUE(rig.Find<QAction>("FileSaveCardFileItem")->isEnabled());
  EXPECT_TRUE(rig.messages.shown.empty());
  auto store = Store(folder.filePath("archive.sqlite").toStdString());
  ASSERT_TRUE(store);
  int64_t sources = 0;
  const auto holders = std::get<std::vector<archive::HolderSummary>>(store->Holders());
  // Every source of every download under every holder is counted.
  for (const archive::HolderSummary& h : holders) {
    const auto downloads = std::get<std::vector<archive::DownloadSummary>>(store->Downloads(h.key));
    for (const archive::DownloadSummary& d : downloads) {
      sources += static_cast<int64_t>(d.sources.size());
    }
  }
  EXPECT_EQ(sources, 4);  // one for each file opened, none for the archived one shown
}

TEST_F(ArchivePageTest, PrintsTheHoldersPeriodReportAndTheProtocols) {
  ChooseHolder("Смирнов");
  const std::optional<report::PeriodReport> value = page->ReportOfPeriod();
  ASSERT_TRUE(value);
  // The report spans the merged period across both downloads.
  EXPECT_EQ(value->from, Day2024(5, 31));
  EXPECT_EQ(value->to, Day2024(6, 10));
  EXPECT_EQ(value->days.size(), 11u);
  ASSERT_EQ(value->infringements.size(), 1u);
  ASSERT_EQ(value->sources.size(), 2u);  // both downloads give days
  for (const report::Source& source : value->sources) {
    EXPECT_EQ(source.sha256.size(), 64u);
    ASSERT_TRUE(source.signatures);
    EXPECT_EQ(report::VerdictText(source), "подлинность подтверждена");
  }
  EXPECT_EQ(value->sources[0].path, files.paths[0]);
  EXPECT_EQ(value->sources[0].firstDay, Day2024(5, 31));
  EXPECT_EQ(value->sources[0].lastDay, Day2024(6, 4));  // 5 June is the newer one's
  EXPECT_EQ(value->sources[1].firstDay, Day2024(6, 5));

  rig.dialogs.reportFileName = folder.filePath("report.pdf").toStdString();
  page->SaveReport();
  rig.dialogs.reportFileName = folder.filePath("protocols.pdf").toStdString();
  page->SaveProtocols();
  // The names suggested in the save dialogs: the report's carries the card and its two end dates,
  // the protocols' carries the card and the last day.
  EXPECT_EQ(rig.dialogs.reportSuggested,
            (std::vector<std::string>{
                std::string("report_") + kTwoDownloadsCard + "_2024-05-31_2024-06-10.pdf",
                std::string("protocol_") + kTwoDownloadsCard + "_2024-06-10.pdf"}));
  // Each saved file must begin with the five-byte PDF header.
  for (const char* name : {"report.pdf", "protocols.pdf"}) {
    std::ifstream in(folder.filePath(QString::fromLatin1(name)).toStdString(), std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << name;
  }
  EXPECT_TRUE(rig.messages.shown.empty());

  const std::optional<report::DownloadProtocol> protocols = page->ProtocolsOfDownloads();
  ASSERT_TRUE(protocols);
  EXPECT_THAT(protocols->holder.name, ::testing::StartsWith("Смирнов"));
  // With no row selected, the protocols cover every download.
  ASSERT_EQ(protocols->downloads.size(), 2u);  // none selected: every download, the oldest first
  EXPECT_EQ(protocols->downloads[0].downloadTime, Day2024(6, 5) + 18 * 3600);
  EXPECT_EQ(protocols->downloads[0].firstDay, Day2024(5, 31));
  EXPECT_EQ(protocols->downloads[0].lastDay, Day2024(6, 5));  // as the card gave them
  // Selecting row 0, the newest download, narrows the protocols to that one.
  Table("ArchiveDownloads")->selectRow(0);
  ASSERT_EQ(page->ProtocolsOfDownloads()->downloads.size(), 1u);
  EXPECT_EQ(page->ProtocolsOfDownloads()->downloads[0].downloadTime, Day2024(6, 10) + 18 * 3600);
}

TEST_F(ArchivePageTest, AnArchiveThatCannotOpenIsSaidOnThePage) {
  rig.main().archiveSettings().location = "/proc/velomir-archive/archive.sqlite";
  // The page is refreshed after the location changes, so it tries the unopenable archive.
  page->Refresh();
  EXPECT_TRUE(Column("ArchiveHolders", 0).empty());
  EXPECT_THAT(Text(rig.Find<QLabel>("ArchiveNote")),
              ::testing::StartsWith("Архив /proc/velomir-archive/archive.sqlite не открыт"));
  // With no archive there is no download to open, so the button is disabled.
  EXPECT_FALSE(rig.Find<QPushButton>("ArchiveOpenDownload")->isEnabled());
}

}  // namespace
}  // namespace velomir::testing
