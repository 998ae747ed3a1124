/*
 * Shows the download archive as a page of the main window: the card holders, a chosen holder's
 * downloads, and the days of a period merged from those downloads, with reports and protocols to
 * print or save as PDF. Refresh opens the store and loads the holders; ApplyFilter maps the
 * visible table rows to holders_ through shown_. ChooseHolder loads that holder's downloads and
 * shows its whole span through ShowPeriod. ShowPeriod fills the page's own periodData_,
 * periodScreen_ and periodViews_, which FillDays, ShowDayRow, the analysis panels and the report
 * read. In the downloads table, row r shows downloads_[size - 1 - r]. The report buttons are
 * enabled only while a period is shown.
 */
#include "app/archive_page.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "analysis/analysis.h"
#include "analysis/day_totals.h"
#include "app/analysis_panels.h"
#include "app/authenticity_form.h"
#include "app/pictures.h"
#include "app/remembered_settings.h"
#include "app/report_actions.h"
#include "app/sdimain.h"
#include "ddd/ddd_file.h"
#include "download/authenticity.h"
#include "download/card_file_open.h"
#include "model/encodings.h"
#include "model/reference_tables.h"
#include "report/report_pdf.h"
#include "report/report_print.h"
#include "report/report_texts.h"
#include "views/card_views.h"

namespace velomir {

namespace {

// Seconds in a day; a TimeReal divided by it gives the day number counted from 1970-01-01.
constexpr uint32_t kDay = 86400;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The time of day is dropped: 264200 / 86400 = 3, so the date is 1970-01-04.
QDate DateOf(uint32_t timeReal) {
  return QDate(1970, 1, 1).addDays(static_cast<qint64>(timeReal / kDay));
}

// This is the inverse of DateOf for midnight: 1970-01-04 is 3 days after the epoch, giving 259200.
uint32_t TimeRealOf(const QDate& date) {
  return static_cast<uint32_t>(QDate(1970, 1, 1).daysTo(date)) * kDay;
}

// Builds a read-only table with single-row selection, no row numbers, 20-pixel rows and the last
// column stretched; FitColumns may later change how the columns are sized.
QTableWidget* NewTable(QWidget* parent, const char* name, const QStringList& header) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setColumnCount(static_cast<int>(header.size()));
  table->setHorizontalHeaderLabels(header);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setFont(Tahoma(13));
  table->horizontalHeader()->setFont(Tahoma(13, true));
  table->horizontalHeader()->setHighlightSections(false);
  table->verticalHeader()->setDefaultSectionSize(20);
  table->horizontalHeader()->setStretchLastSection(true);
  table->setWordWrap(false);
  return table;
}

QTableWidgetItem* Item(const std::string& text) { return new QTableWidgetItem(Q(text)); }

// Every column as wide as its contents but `stretched`, which takes the
// width that is left.
void FitColumns(QTableWidget* table, int stretched) {
  QHeaderView* header = table->horizontalHeader();
  // The last-section stretch is turned off first, or the last column would also share the spare
  // width with `stretched`.
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(stretched, QHeaderView::Stretch);
}

// The first digits of a SHA-256 in hex, as a list shows it.
constexpr std::size_t kShownHashDigits = 12;

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QLabel* Caption(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFont(Tahoma(13, true));
  return label;
}

// "dd.mm.yyyy hh:mm" (UTC, as the column's title says).
std::string ShortTime(uint32_t time) {
  const UtcTime t = UtcFromTimeReal(time);
  return DateText(time) + Format(" %02d:%02d", t.hour, t.minute);
}

// Only '/' counts as a separator, so a path without one comes back whole.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Today is `now` cut to 00:00. A due day at or before today + kDueSoonDays days is Soon; any later
// day is InTime. For example, with now = 864000 + 3600, today is 864000. The sums are done in 64
// bits so they cannot wrap near the top of uint32_t.
DueMark DueMarkOf(const std::optional<archive::Due>& due, uint32_t now) {
  if (!due) return DueMark::None;
  if (due->overdue) return DueMark::Overdue;
  const uint64_t today = uint64_t{now} / kDay * kDay;
  return uint64_t{due->day} <= today + uint64_t{kDueSoonDays} * kDay ? DueMark::Soon
                                                                     : DueMark::InTime;
}

// Each space-separated word of the filter must occur, ignoring case, somewhere in the surname,
// first names, card number or key. So "иван 123" needs both words to match, and an empty or
// all-space filter matches every holder.
bool HolderMatches(const archive::HolderSummary& holder, const std::string& filter) {
  const QString haystack =
      Q(holder.surname + " " + holder.firstNames + " " + holder.card + " " + holder.key);
  for (const QString& word : Q(filter).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!haystack.contains(word, Qt::CaseInsensitive)) return false;
  }
  return true;
}

VerdictLook ArchivedVerdictLook(const std::string& verdict) {
  if (verdict == "valid") return {"подписи верны", VerdictColour::Good};
  if (verdict == "invalid") return {"данные изменены", VerdictColour::Bad};
  if (verdict == "expired") return {"сертификат просрочен", VerdictColour::Doubtful};
  if (verdict == "incomplete") return {"неполная выгрузка", VerdictColour::Doubtful};
  // Any verdict text not listed above, including an empty one, is shown as unconfirmed.
  return {"не подтверждена", VerdictColour::Doubtful};
}

std::string SourceText(const archive::Source& source) {
  return (source.kind == archive::Source::Kind::Read ? "прочитана: " : "импортирована: ") +
         source.place;
}

// Builds a report source for one archived download. The first recorded source decides between a
// reader name and a file path. Signatures are checked again from the stored bytes with the given
// roots and stay unset when the bytes do not parse. The day span is the smallest and largest of
// those `days` that carry this download's hash.
report::Source ArchivedSource(const archive::DownloadSummary& download,
                              const std::vector<uint8_t>& file, const TrustRoots& roots,
                              const std::vector<archive::ArchivedDay>& days) {
  report::Source source;
  if (!download.sources.empty()) {
    const archive::Source& first = download.sources.front();
    if (first.kind == archive::Source::Kind::Read) {
      source.reader = first.place;
    } else {
      source.path = first.place;
      source.fileName = BaseName(first.place);
    }
  }
  source.sha256 = download.sha256;
  source.downloadTime = download.downloadTime;
  auto parsed = ParseDddFile(Bytes(file.data(), file.size()));
  if (auto* contents = std::get_if<DddContents>(&parsed)) {
    source.signatures = VerifyCardFile(contents->download, roots);
  }
  for (const archive::ArchivedDay& day : days) {
    if (day.sha256 != download.sha256) continue;
    // A firstDay of 0 means none yet. With days 5, 3 and 9 of this hash the span is 3 to 9; an
    // empty `days` leaves both at 0.
    if (source.firstDay == 0 || day.day < source.firstDay) source.firstDay = day.day;
    source.lastDay = std::max(source.lastDay, day.day);
  }
  return source;
}

// The period has its own CardData, Screen and views, apart from the window's card. periodViews_ is
// built over periodScreen_ and *periodData_, so those two must already be constructed.
ArchivePage::ArchivePage(QWidget* parent, TSDIAppForm& window)
    : QWidget(parent),
      window_(window),
      periodData_(std::make_unique<CardData>()),
      periodScreen_(NewScreen()),
      periodViews_(periodScreen_, *periodData_) {
  setObjectName(QStringLiteral("ArchivePanel"));
  // The panels must exist before BuildLayout, which asks them for the chart row and the
  // infringements panel. The second callback redraws the period with or without counting no-card
  // time as unknown.
  panels_ = std::make_unique<AnalysisPanels>([this](const std::string& day) { OpenDay(day); },
                                             [this](bool unknown) {
                                               periodScreen_.noCardAsUnknown = unknown;
                                               panels_->Update(periodScreen_, *periodData_);
                                             });
  BuildLayout();
  // No holder is chosen and no period is shown yet, so every holder and period button starts
  // disabled.
  EnableActions();
}

ArchivePage::~ArchivePage() = default;

void ArchivePage::BuildLayout() {
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(6, 6, 6, 4);
  page->setSpacing(4);

  auto* bar = new QHBoxLayout;
  bar->addWidget(Caption(this, "Архив"));
  locationLabel_ = new QLabel(this);
  locationLabel_->setObjectName(QStringLiteral("ArchiveLocation"));
  locationLabel_->setFont(Tahoma(13));
  bar->addWidget(locationLabel_, 1);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("ArchiveFilter"));
  filter_->setPlaceholderText(QStringLiteral("Фамилия, имя или номер карты"));
  filter_->setClearButtonEnabled(true);
  filter_->setFixedWidth(260);
  // Each keystroke rebuilds the holder table from holders_ without asking the store again.
  connect(filter_, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
  bar->addWidget(filter_);
  QPushButton* refresh = NewButton(this, "ArchiveRefresh", "Обновить");
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  bar->addWidget(refresh);
  page->addLayout(bar);

  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("ArchiveNote"));
  note_->setWordWrap(true);
  note_->setFont(Tahoma(13));
  note_->hide();
  page->addWidget(note_);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("ArchiveSplitter"));
  split->setChildrenCollapsible(false);
  page->addWidget(split, 1);

  // The holders take the page's width; a holder's downloads are a tab
  // beside the days of the period, so that both tables fit the window.
  auto* holdersSide = new QWidget(split);
  auto* holdersBox = new QVBoxLayout(holdersSide);
  holdersBox->setContentsMargins(0, 0, 0, 0);
  holdersBox->addWidget(Caption(holdersSide, "Владельцы карт"));
  holdersTable_ =
      NewTable(holdersSide, "ArchiveHolders",
               {QStringLiteral("Номер карты"), QStringLiteral("Фамилия и имя"),
                QStringLiteral("Следующая —\nне позднее"),
                QStringLiteral("Последняя\nвыгрузка (UTC)"), QStringLiteral("Выгрузок")});
  // The name takes what the other columns leave, so that the table fits
  // the window's width; a name cut short is whole in its tooltip.
  FitColumns(holdersTable_, 1);
  connect(holdersTable_, &QTableWidget::cellClicked, this,
          [this](int row, int) { ChooseHolder(row); });
  holdersBox->addWidget(holdersTable_, 1);

  // This widget is moved into periodTabs_ when it is added as the "Выгрузки" tab further down.
  auto* downloadsSide = new QWidget(this);
  auto* downloadsBox = new QVBoxLayout(downloadsSide);
  downloadsBox->setContentsMargins(0, 0, 0, 0);
  downloadsTable_ = NewTable(
      downloadsSide, "ArchiveDownloads",
      {QStringLiteral("Время выгрузки\n(UTC)"), QStringLiteral("Карта"),
       QStringLiteral("Подлинность"), QStringLiteral("Источник"), QStringLiteral("SHA-256")});
  // The source (a path) takes the rest, cut in its middle; the hash shows
  // its first digits. Both are whole in their tooltips.
  FitColumns(downloadsTable_, 3);
  downloadsTable_->setTextElideMode(Qt::ElideMiddle);
  // Several downloads can be selected for the protocols; opening uses only the first selected
  // item's row.
  downloadsTable_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(downloadsTable_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { OpenDownload(row); });
  downloadsBox->addWidget(downloadsTable_, 1);
  auto* downloadButtons = new QHBoxLayout;
  QPushButton* open = NewButton(downloadsSide, "ArchiveOpenDownload", "Открыть выгрузку");
  connect(open, &QPushButton::clicked, this, [this] {
    const QList<QTableWidgetItem*> selected = downloadsTable_->selectedItems();
    // With nothing selected this passes -1, which OpenDownload ignores.
    OpenDownload(selected.isEmpty() ? -1 : selected.first()->row());
  });
  QPushButton* printProtocols =
      NewButton(downloadsSide, "ArchivePrintProtocols", "Печать протоколов...");
  connect(printProtocols, &QPushButton::clicked, this, [this] { PrintProtocols(); });
  QPushButton* saveProtocols =
      NewButton(downloadsSide, "ArchiveSaveProtocols", "Протоколы (PDF)...");
  connect(saveProtocols, &QPushButton::clicked, this, [this] { SaveProtocols(); });
  // These buttons join holderActions_, so EnableActions turns them on only while a holder is
  // chosen.
  for (QPushButton* button : {open, printProtocols, saveProtocols}) {
    downloadButtons->addWidget(button);
    holderActions_.push_back(button);
  }
  downloadButtons->addStretch(1);
  downloadsBox->addLayout(downloadButtons);

  auto* lower = new QWidget(split);
  auto* lowerBox = new QVBoxLayout(lower);
  lowerBox->setContentsMargins(0, 0, 0, 0);
  lowerBox->setSpacing(4);
  auto* periodBar = new QHBoxLayout;
  periodBar->addWidget(Caption(lower, "Период с"));
  fromEdit_ = new QDateEdit(lower);
  fromEdit_->setObjectName(QStringLiteral("ArchiveFrom"));
  toEdit_ = new QDateEdit(lower);
  toEdit_->setObjectName(QStringLiteral("ArchiveTo"));
  for (QDateEdit* edit : {fromEdit_, toEdit_}) {
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->setTimeSpec(Qt::UTC);
  }
  periodBar->addWidget(fromEdit_);
  periodBar->addWidget(Caption(lower, "по"));
  periodBar->addWidget(toEdit_);
  QPushButton* show = NewButton(lower, "ArchiveShowPeriod", "Показать");
  connect(show, &QPushButton::clicked, this,
          [this] { ShowPeriod(TimeRealOf(fromEdit_->date()), TimeRealOf(toEdit_->date())); });
  QPushButton* printReport = NewButton(lower, "ArchivePrintReport", "Печать отчёта...");
  connect(printReport, &QPushButton::clicked, this, [this] { PrintReport(); });
  QPushButton* saveReport = NewButton(lower, "ArchiveSaveReport", "Сохранить отчёт (PDF)...");
  connect(saveReport, &QPushButton::clicked, this, [this] { SaveReport(); });
  periodBar->addWidget(show);
  // "Показать" needs only a chosen holder, unlike the report buttons, which need a shown period.
  holderActions_.push_back(show);
  periodBar->addSpacing(12);
  periodBar->addWidget(printReport);
  periodBar->addWidget(saveReport);
  periodActions_ = {printReport, saveReport};
  periodTitle_ = new QLabel(lower);
  periodTitle_->setObjectName(QStringLiteral("ArchivePeriodTitle"));
  periodTitle_->setFont(Tahoma(13));
  periodBar->addStretch(1);
  lowerBox->addLayout(periodBar);
  lowerBox->addWidget(periodTitle_);

  periodTabs_ = new QTabWidget(lower);
  periodTabs_->setObjectName(QStringLiteral("ArchivePeriodTabs"));
  auto* daysPage = new QWidget(periodTabs_);
  auto* daysBox = new QVBoxLayout(daysPage);
  daysBox->setContentsMargins(0, 0, 0, 0);
  daysBox->setSpacing(0);
  QWidget* chartRow = panels_->BuildChartRow(daysPage);
  daysBox->addWidget(chartRow);
  daysTable_ =
      NewTable(daysPage, "ArchiveDays",
               {QStringLiteral("Дата"), QStringLiteral("Управление"), QStringLiteral("Работа"),
                QStringLiteral("Готовность"), QStringLiteral("Отдых"), QStringLiteral("Без карты"),
                QStringLiteral("Пробег")});
  // Moving the current cell shows that day in the analysis panels; FillDays blocks this signal
  // while it refills the table.
  connect(daysTable_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { ShowDayRow(row); });
  daysBox->addWidget(daysTable_, 1);
  periodTabs_->addTab(daysPage, QStringLiteral("Дни"));
  QWidget* infringements = panels_->BuildInfringementsPanel(periodTabs_);
  infringements->setObjectName(QStringLiteral("ArchiveInfringementsPanel"));
  infringements->show();
  periodTabs_->addTab(infringements, QStringLiteral("Нарушения"));
  periodTabs_->addTab(downloadsSide, QStringLiteral("Выгрузки"));
  // The names of the window's own analysis widgets, told apart.
  for (QWidget* part : {chartRow, infringements}) {
    for (QWidget* child : part->findChildren<QWidget*>()) {
      const QString name = child->objectName();
      if (!name.isEmpty() && !name.startsWith(QLatin1String("Archive"))) {
        child->setObjectName(QStringLiteral("Archive") + name);
      }
    }
  }
  // The row's fixed name is set after the renaming loop so that the style sheet's selector matches
  // it.
  chartRow->setObjectName(QStringLiteral("ArchiveActivityChartRow"));
  chartRow->setStyleSheet(QStringLiteral("#ArchiveActivityChartRow { background: white; }"));
  lowerBox->addWidget(periodTabs_, 1);
  split->addWidget(holdersSide);
  split->addWidget(lower);
  split->setSizes({260, 420});
}

// An empty text hides the note. An error is shown in the overdue colour; anything else is shown as
// a pale yellow notice.
void ArchivePage::Note(const std::string& text, bool error) {
  note_->setText(Q(text));
  note_->setStyleSheet(error ? QStringLiteral("color: %1;").arg(QLatin1String(kOverdueColour))
                             : QStringLiteral("background: #fff8d8; padding: 2px;"));
  note_->setVisible(!text.empty());
}

void ArchivePage::EnableActions() {
  for (QPushButton* button : holderActions_) button->setEnabled(!holder_.empty());
  for (QDateEdit* edit : {fromEdit_, toEdit_}) edit->setEnabled(!holder_.empty());
  for (QPushButton* button : periodActions_) button->setEnabled(periodShown_);
}

// The archive is opened again on each call from the current settings, so a changed "Архив" takes
// effect at the next Refresh. On any failure store_ is reset, after which ChooseHolder,
// ShowPeriod, OpenDownload and the reports do nothing.
bool ArchivePage::EnsureStore() {
  const std::optional<archive::Location> location = ArchiveLocationOf(window_.archiveSettings());
  if (!location) {
    store_.reset();
    locationLabel_->clear();
    Note("Архив не задан в настройках, а XDG_DATA_HOME и HOME не заданы", true);
    return false;
  }
  locationLabel_->setText(Q(archive::ArchiveName(*location)));
  auto opened = archive::OpenArchive(*location);
  if (auto* failure = std::get_if<std::string>(&opened)) {
    store_.reset();
    Note(*failure, true);
    return false;
  }
  store_ = std::move(std::get<std::unique_ptr<archive::ArchiveStore>>(opened));
  return true;
}

void ArchivePage::Refresh() {
  Note({}, false);
  holders_.clear();
  if (EnsureStore()) {
    auto result = store_->Holders();
    if (auto* error = std::get_if<archive::DatabaseError>(&result)) {
      Note("Архив: " + error->what, true);
    } else {
      // The holders are handed to HoldersByDue together with the current time; an error above
      // leaves holders_ empty.
      holders_ = archive::HoldersByDue(
          std::move(std::get<std::vector<archive::HolderSummary>>(result)), window_.Now());
    }
  }
  // This runs even after a failure, so the table is emptied rather than left holding old rows.
  ApplyFilter();
  // The holder chosen before, when it is still there and shown.
  const std::string chosen = holder_;
  // holder_ is cleared so that, when the old holder is gone or filtered out, the downloads and
  // period below are dropped and the holder actions are disabled.
  holder_.clear();
  for (std::size_t row = 0; row < shown_.size(); ++row) {
    if (!chosen.empty() && holders_[shown_[row]].holder.key == chosen) {
      // ChooseHolder sets holder_ again and reloads the holder's downloads and period.
      ChooseHolder(static_cast<int>(row));
      return;
    }
  }
  downloads_.clear();
  FillDownloads();
  periodShown_ = false;
  periodDays_.clear();
  daysTable_->setRowCount(0);
  periodTitle_->clear();
  EnableActions();
}

void ArchivePage::ApplyFilter() {
  const std::string filter = filter_->text().toStdString();
  shown_.clear();
  // shown_ holds indexes into holders_, so table row r is holders_[shown_[r]]; every lookup by row
  // must go through it.
  for (std::size_t i = 0; i < holders_.size(); ++i) {
    if (HolderMatches(holders_[i].holder, filter)) shown_.push_back(i);
  }
  holdersTable_->clearContents();
  holdersTable_->setRowCount(static_cast<int>(shown_.size()));
  const uint32_t now = window_.Now();
  int selected = -1;
  for (int row = 0; row < static_cast<int>(shown_.size()); ++row) {
    const archive::HolderDue& line = holders_[shown_[row]];
    const archive::HolderSummary& h = line.holder;
    const std::string name = h.surname + (h.firstNames.empty() ? "" : " " + h.firstNames);
    std::string due = "—";
    if (line.due) due = DateText(line.due->day) + (line.due->overdue ? " (просрочена)" : "");
    const std::string cells[] = {h.card, name, due, ShortTime(h.lastDownload),
                                 std::to_string(h.downloads)};
    const DueMark mark = DueMarkOf(line.due, now);
    // An overdue row gets a background on every cell and a red due date; a Soon row gets only the
    // background.
    for (int col = 0; col < 5; ++col) {
      QTableWidgetItem* item = Item(cells[col]);
      if (mark == DueMark::Overdue) item->setBackground(QColor(QLatin1String(kOverdueBackground)));
      if (mark == DueMark::Soon) item->setBackground(QColor(QLatin1String(kDueSoonBackground)));
      if (mark == DueMark::Overdue && col == 2) {
        item->setForeground(QColor(QLatin1String(kOverdueColour)));
      }
      if (col == 0) item->setToolTip(Q("Страна выдачи: " + NationAbbreviation(h.nation)));
      if (col == 1) item->setToolTip(item->text());
      holdersTable_->setItem(row, col, item);
    }
    // The chosen holder's row is selected again after the rebuild, so a change of filter keeps the
    // choice in view.
    if (h.key == holder_) selected = row;
  }
  if (selected >= 0) holdersTable_->selectRow(selected);
}

void ArchivePage::ChooseHolder(int row) {
  // `row` is a table row, mapped to a holder through shown_; without an open store nothing
  // happens.
  if (row < 0 || row >= static_cast<int>(shown_.size()) || !store_) return;
  const archive::HolderSummary& h = holders_[shown_[row]].holder;
  holder_ = h.key;
  card_ = h.card;
  holdersTable_->selectRow(row);
  auto result = store_->Downloads(holder_);
  downloads_.clear();
  // A database error leaves the downloads empty but still goes on to show the holder's period.
  if (auto* error = std::get_if<archive::DatabaseError>(&result)) {
    Note("Архив: " + error->what, true);
  } else {
    downloads_ = std::move(std::get<std::vector<archive::DownloadSummary>>(result));
  }
  FillDownloads();
  // Every archived day of the holder, until the user narrows the period.
  for (QDateEdit* edit : {fromEdit_, toEdit_}) {
    // Blocking keeps setDateRange's clamping of the current dates from sending change signals.
    const QSignalBlocker blocker(edit);
    edit->setDateRange(DateOf(h.oldestDay), DateOf(h.newestDay));
  }
  fromEdit_->setDate(DateOf(h.oldestDay));
  toEdit_->setDate(DateOf(h.newestDay));
  EnableActions();
  ShowPeriod(h.oldestDay, h.newestDay);
}

void ArchivePage::FillDownloads() {
  downloadsTable_->clearContents();
  downloadsTable_->setRowCount(static_cast<int>(downloads_.size()));
  // The newest first.
  for (int row = 0; row < static_cast<int>(downloads_.size()); ++row) {
    // Row 0 is the last element of downloads_; OpenDownload and ProtocolsOfDownloads map rows back
    // the same way.
    const archive::DownloadSummary& d = downloads_[downloads_.size() - 1 - row];
    const VerdictLook verdict = ArchivedVerdictLook(d.verdict);
    std::string sources;
    for (const archive::Source& source : d.sources) {
      sources += (sources.empty() ? "" : "; ") + SourceText(source);
    }
    const std::string hash =
        d.sha256.size() > kShownHashDigits ? d.sha256.substr(0, kShownHashDigits) + "…" : d.sha256;
    const std::string cells[] = {ShortTime(d.downloadTime), d.card, verdict.text, sources, hash};
    for (int col = 0; col < 5; ++col) {
      QTableWidgetItem* item = Item(cells[col]);
      if (col == 2) item->setForeground(ColourOf(verdict.colour));
      if (col == 3) item->setToolTip(Q(sources));
      if (col == 4) item->setToolTip(Q(d.sha256));
      downloadsTable_->setItem(row, col, item);
    }
  }
}

// Does nothing without a chosen holder and an open store. Each call first marks the period as not
// shown, so every failure below leaves it that way.
void ArchivePage::ShowPeriod(uint32_t from, uint32_t to) {
  if (holder_.empty() || !store_) return;
  Note({}, false);
  periodShown_ = false;
  periodDays_.clear();
  if (from > to) {
    Note("Начало периода позже его конца", true);
    EnableActions();
    return;
  }
  // The merged period and the day list are read for the same range. A failure in either shows a
  // note, and the period stays not shown.
  auto period = archive::MergedPeriodOf(*store_, holder_, card_, from, to);
  auto days = store_->Days(holder_, from, to);
  if (auto* failure = std::get_if<archive::PeriodFailure>(&period)) {
    // A database failure gets the "Архив: " prefix; any other failure shows its own text.
    Note(failure->database ? "Архив: " + failure->database->what : failure->what, true);
  } else if (auto* error = std::get_if<archive::DatabaseError>(&days)) {
    Note("Архив: " + error->what, true);
  } else {
    const archive::MergedPeriod& merged = std::get<archive::MergedPeriod>(period);
    const std::vector<Message> shown = archive::ShowMergedPeriod(
        merged, "архив, карта " + card_, *periodData_, periodScreen_, periodViews_);
    // Every message becomes the note, but only an Error as the first message stops the period from
    // showing; warnings leave it shown.
    const bool failed = !shown.empty() && shown.front().icon == MessageIcon::Error;
    std::string note;
    for (const Message& m : shown) note += (note.empty() ? "" : "\n") + m.text;
    if (!note.empty()) Note(note, failed);
    if (!failed) {
      periodShown_ = true;
      periodDays_ = std::move(std::get<std::vector<archive::ArchivedDay>>(days));
      // from_ and to_ take the merged first and last day, which can be narrower than the asked
      // range; the report uses these.
      from_ = merged.firstDay;
      to_ = merged.lastDay;
      periodTitle_->setText(Q("Карта " + card_ + ": " + DateText(from_) + " – " + DateText(to_) +
                              ", дней: " + std::to_string(merged.daysShown)));
    }
  }
  // The panels are invalidated on every call so they never keep the previous period's drawing.
  panels_->Invalidate();
  if (!periodShown_) {
    *periodData_ = CardData();
    periodScreen_ = NewScreen();
    periodTitle_->clear();
  }
  FillDays();
  EnableActions();
}

void ArchivePage::FillDays() {
  // Blocking stops currentCellChanged from calling ShowDayRow for each row while filling;
  // ShowDayRow is called once at the end instead.
  const QSignalBlocker blocker(daysTable_);
  daysTable_->clearContents();
  std::vector<records::CardActivityDailyRecord> days;
  if (periodShown_) {
    if (const std::optional<RecordSlots> area = RecordSlotsOf(*periodData_)) {
      days = ActivityDaysOf(*area, periodData_->counts);
    }
  }
  const std::vector<std::string>& items = periodScreen_.ComboBox3.items;
  // Rows follow the day list of the period screen. When the card data has no activity area, `days`
  // stays empty and the rows are counted but left blank.
  daysTable_->setRowCount(periodShown_ ? static_cast<int>(items.size()) : 0);
  for (int row = 0; row < daysTable_->rowCount() && !days.empty(); ++row) {
    // Each row's text is matched to its daily record through ActivityRecordForText.
    const records::CardActivityDailyRecord& record = days[ActivityRecordForText(days, items[row])];
    const analysis::DayTotals totals = analysis::TotalsOfDay(record);
    const std::string cells[] = {items[row] + ", " + report::WeekdayText(record.day),
                                 analysis::DurationText(totals.driving),
                                 analysis::DurationText(totals.work),
                                 analysis::DurationText(totals.availability),
                                 analysis::DurationText(totals.rest),
                                 analysis::DurationText(totals.nocard),
                                 std::to_string(totals.distance) + " км"};
    for (int col = 0; col < 7; ++col) daysTable_->setItem(row, col, Item(cells[col]));
  }
  daysTable_->resizeColumnsToContents();
  // An empty table passes -1, so the panels are updated with no current day.
  ShowDayRow(daysTable_->rowCount() > 0 ? 0 : -1);
  if (daysTable_->rowCount() > 0) daysTable_->selectRow(0);
}

void ArchivePage::ShowDayRow(int row) {
  ComboBox& list = periodScreen_.ComboBox3;
  // A row outside the list sets the current day to -1 and skips the day change, but the panels are
  // still updated.
  list.current = row >= 0 && row < static_cast<int>(list.items.size()) ? row : -1;
  if (list.current >= 0) ComboBox3Change(periodScreen_, *periodData_);
  panels_->Update(periodScreen_, *periodData_);
}

// Called from the panels with a day's text; a text not in the list is ignored.
void ArchivePage::OpenDay(const std::string& day) {
  const auto& items = periodScreen_.ComboBox3.items;
  const auto found = std::find(items.begin(), items.end(), day);
  if (found == items.end()) return;
  const int row = static_cast<int>(found - items.begin());
  // Switches to the "Дни" tab and selects the row with signals blocked, so ShowDayRow runs only
  // once, by the call below.
  periodTabs_->setCurrentIndex(0);
  {
    const QSignalBlocker blocker(daysTable_);
    daysTable_->selectRow(row);
  }
  ShowDayRow(row);
}

void ArchivePage::OpenDownload(int row) {
  // `row` is a table row, which is reversed to its index in downloads_ below.
  if (row < 0 || row >= static_cast<int>(downloads_.size()) || !store_) return;
  const archive::DownloadSummary& d = downloads_[downloads_.size() - 1 - row];
  auto file = store_->File(d.sha256);
  if (auto* error = std::get_if<archive::DatabaseError>(&file)) {
    Note("Архив: " + error->what, true);
    return;
  }
  const auto& bytes = std::get<std::optional<std::vector<uint8_t>>>(file);
  // An empty optional means the download is listed in the archive but its file is not stored
  // there.
  if (!bytes) {
    Note("файл выгрузки " + d.sha256 + " отсутствует в архиве", true);
    return;
  }
  window_.OpenArchivedDownload(*bytes,
                               "архив, карта " + d.card + ", выгрузка " + ShortTime(d.downloadTime),
                               ArchivedSource(d, *bytes, window_.trustRoots(), {}));
}

std::optional<report::PeriodReport> ArchivePage::ReportOfPeriod() {
  // Returns nothing unless a period is shown and the store is open.
  if (!periodShown_ || !store_) return std::nullopt;
  std::vector<report::Source> sources;
  for (const archive::DownloadSummary& d : downloads_) {
    const bool used =
        std::any_of(periodDays_.begin(), periodDays_.end(),
                    [&d](const archive::ArchivedDay& day) { return day.sha256 == d.sha256; });
    // Only downloads that give at least one day of the shown period become sources of the report.
    if (!used) continue;
    auto file = store_->File(d.sha256);
    const auto* bytes = std::get_if<std::optional<std::vector<uint8_t>>>(&file);
    // A file that cannot be read still yields a source, built from empty bytes, so it has no
    // signatures.
    sources.push_back(ArchivedSource(d, bytes && *bytes ? **bytes : std::vector<uint8_t>(),
                                     window_.trustRoots(), periodDays_));
  }
  report::ReportOptions options;
  options.from = from_;
  options.to = to_;
  options.noCardAsUnknown = periodScreen_.noCardAsUnknown;
  options.generatedAt = window_.Now();
  return report::PeriodReportOfCard(*periodData_, std::move(sources), options);
}

// The holder as the newest download names it.
std::optional<report::DownloadProtocol> ArchivePage::ProtocolsOfDownloads() {
  // Uses the selected rows, or every row when none is selected. A download whose file is missing
  // or fails to open is skipped, and nothing is returned when none is left.
  if (downloads_.empty() || !store_) return std::nullopt;
  std::vector<int> rows;
  for (const QModelIndex& index : downloadsTable_->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  if (rows.empty()) {
    for (int row = 0; row < static_cast<int>(downloads_.size()); ++row) rows.push_back(row);
  }
  // A larger table row is an older download, so sorting the rows in descending order puts the
  // oldest first.
  std::sort(rows.begin(), rows.end(), std::greater<>());  // the oldest first
  report::DownloadProtocol protocol;
  protocol.generatedAt = window_.Now();
  for (int row : rows) {
    const archive::DownloadSummary& d = downloads_[downloads_.size() - 1 - row];
    auto file = store_->File(d.sha256);
    const auto* bytes = std::get_if<std::optional<std::vector<uint8_t>>>(&file);
    if (!bytes || !*bytes) continue;
    report::Source source = ArchivedSource(d, **bytes, window_.trustRoots(), {});
    // The days the download itself holds, as the card gave them.
    auto data = std::make_unique<CardData>();
    Screen screen = NewScreen();
    ViewsDisplay views(screen, *data);
    // The signatures already come from ArchivedSource with the window's roots; this open is used
    // only for the download's own activity span and its holder.
    auto opened = OpenCardDownloadBytes(Bytes((*bytes)->data(), (*bytes)->size()), d.sha256,
                                        TrustRoots(), *data, screen, views);
    if (std::holds_alternative<Message>(opened)) continue;
    const auto [first, last] = report::ActivitySpanOf(*data);
    source.firstDay = first;
    source.lastDay = last;
    // Each download overwrites the holder, so the one processed last decides it.
    protocol.holder = report::HolderOf(*data);
    protocol.downloads.push_back(std::move(source));
  }
  if (protocol.downloads.empty()) return std::nullopt;
  return protocol;
}

void ArchivePage::PrintReport() {
  const std::optional<report::PeriodReport> shown = ReportOfPeriod();
  // Nothing happens unless a period is shown.
  if (!shown) return;
  PreviewReport(this, window_.services().messages, QStringLiteral("Печать отчёта"),
                [&](QPrinter& printer, std::string* error) {
                  return report::PrintPeriodReport(printer, *shown, error);
                });
}

void ArchivePage::SaveReport() {
  const std::optional<report::PeriodReport> shown = ReportOfPeriod();
  if (!shown) return;
  // The PDF is built only when the callback runs; its error text goes back through `error`.
  SaveReportPdf(this, window_.services(), window_.StartFolder(), ReportFileName(*shown),
                [&](std::string* error) {
                  report::PdfOutcome pdf = report::PeriodReportPdf(*shown);
                  *error = pdf.error;
                  return std::move(pdf.bytes);
                });
}

void ArchivePage::PrintProtocols() {
  const std::optional<report::DownloadProtocol> shown = ProtocolsOfDownloads();
  // Nothing happens when none of the chosen downloads could be read.
  if (!shown) return;
  PreviewReport(this, window_.services().messages, QStringLiteral("Печать протоколов выгрузки"),
                [&](QPrinter& printer, std::string* error) {
                  return report::PrintDownloadProtocol(printer, *shown, error);
                });
}

void ArchivePage::SaveProtocols() {
  const std::optional<report::DownloadProtocol> shown = ProtocolsOfDownloads();
  if (!shown) return;
  // The file name is suggested from the protocol, and the PDF is made only when the callback runs.
  SaveReportPdf(this, window_.services(), window_.StartFolder(), ProtocolFileName(*shown),
                [&](std::string* error) {
                  report::PdfOutcome pdf = report::DownloadProtocolPdf(*shown);
                  *error = pdf.error;
                  return std::move(pdf.bytes);
                });
}

}  // namespace velomir
