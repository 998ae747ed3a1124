// The page "Архив" of the main window: the archive's card holders (card
// number, name, downloads, the last download and the next due one —
// overdue red, due within 7 days amber) with a filter by name or number;
// the chosen holder's downloads with their verdicts, any of them opened in
// the window as if it was just read; the holder's merged period from one
// day to another: its day list, the chart of the day chosen and
// "Нарушения" over the whole period, so that what spans two downloads is
// found; the period report of the holder and the protocols of the
// downloads, printed or saved as PDF.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_queries.h"
#include "download/read_workflow.h"
#include "report/period_report.h"
#include "views/screen.h"
#include "views/verdict_words.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace velomir {

class AnalysisPanels;
class TSDIAppForm;

// The colours of a due date passed and one close.
inline constexpr char kOverdueColour[] = "#c00000";
inline constexpr char kOverdueBackground[] = "#f6c8c8";
inline constexpr char kDueSoonBackground[] = "#fbe2a8";

// A download due within this many days (the due day among them) is marked
// before it is overdue.
inline constexpr int kDueSoonDays = 7;

enum class DueMark { None, InTime, Soon, Overdue };
// None for a holder without a due date (a workshop card's).
DueMark DueMarkOf(const std::optional<archive::Due>& due, uint32_t now);

// Whether every word of the filter is in the holder's surname, first names
// or card number, whatever the case; an empty filter takes everyone.
bool HolderMatches(const archive::HolderSummary& holder, const std::string& filter);

// The archived verdict ("valid", ...) as words: "подписи верны", "данные
// изменены", "сертификат просрочен", "неполная выгрузка", "не
// подтверждена".
VerdictLook ArchivedVerdictLook(const std::string& verdict);

// "прочитана: <reader>", "импортирована: <path>".
std::string SourceText(const archive::Source& source);

// The sources of a report built of archived downloads: each download as
// its first source names it, verified again against the roots, with the
// days of `days` (of the merged period) it gave.
report::Source ArchivedSource(const archive::DownloadSummary& download,
                              const std::vector<uint8_t>& file, const TrustRoots& roots,
                              const std::vector<archive::ArchivedDay>& days);

class ArchivePage : public QWidget {
 public:
  ArchivePage(QWidget* parent, TSDIAppForm& window);
  ~ArchivePage() override;

  // Opens the archive of the settings again and lists its holders; the
  // holder chosen stays chosen when it is still there.
  void Refresh();
  // A row of the holders' table as shown (filtered): its downloads, and
  // its merged period of every archived day.
  void ChooseHolder(int row);
  // The chosen holder's merged period of [from, to] (TimeReal days).
  void ShowPeriod(uint32_t from, uint32_t to);
  // A row of the downloads' table, shown in the window as if just read.
  void OpenDownload(int row);
  // The period report of the merged period shown, and the protocols of
  // the downloads selected (of every download of the holder when none is).
  void PrintReport();
  void SaveReport();
  void PrintProtocols();
  void SaveProtocols();
  // What they print: the report of the period shown, its sources the
  // downloads whose days it holds; the protocol of each download.
  std::optional<report::PeriodReport> ReportOfPeriod();
  std::optional<report::DownloadProtocol> ProtocolsOfDownloads();

  const CardData& periodData() const { return *periodData_; }
  const Screen& periodScreen() const { return periodScreen_; }
  const std::vector<archive::HolderDue>& holders() const { return holders_; }

 private:
  void BuildLayout();
  void ApplyFilter();
  void FillDownloads();
  void FillDays();
  void ShowDayRow(int row);
  void OpenDay(const std::string& day);
  void Note(const std::string& text, bool error);
  void EnableActions();
  // The archive is opened on demand; a failure is noted on the page.
  bool EnsureStore();

  TSDIAppForm& window_;
  std::unique_ptr<archive::ArchiveStore> store_;
  std::vector<archive::HolderDue> holders_;
  std::vector<std::size_t> shown_;  // indices into holders_ of the rows shown
  std::string holder_;              // the key of the holder chosen, "" for none
  std::string card_;                // and its card number
  std::vector<archive::DownloadSummary> downloads_;
  std::vector<archive::ArchivedDay> periodDays_;
  bool periodShown_ = false;
  uint32_t from_ = 0;
  uint32_t to_ = 0;

  std::unique_ptr<CardData> periodData_;
  Screen periodScreen_;
  ViewsDisplay periodViews_;
  std::unique_ptr<AnalysisPanels> panels_;

  QLabel* locationLabel_ = nullptr;
  QLabel* note_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTableWidget* holdersTable_ = nullptr;
  QTableWidget* downloadsTable_ = nullptr;
  QTableWidget* daysTable_ = nullptr;
  QDateEdit* fromEdit_ = nullptr;
  QDateEdit* toEdit_ = nullptr;
  QTabWidget* periodTabs_ = nullptr;
  QLabel* periodTitle_ = nullptr;
  std::vector<QPushButton*> holderActions_;
  std::vector<QPushButton*> periodActions_;
};

}  // namespace velomir
