#include "app/analysis_panels.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/report_texts.h"
#include "app/activity_chart_widget.h"
#include "app/pictures.h"
#include "views/card_views.h"

namespace velomir {

namespace {

struct TotalLine {
  const char* caption;
  std::optional<ChartColour> colour;
};

const TotalLine kTotalLines[] = {
    {"Управление", ChartColour::Driving},
    {"Работа", ChartColour::Work},
    {"Готовность", ChartColour::Availability},
    {"Отдых", ChartColour::Rest},
    {"Без карты", std::nullopt},
    {"Пробег", std::nullopt},
};

QLabel* Swatch(QWidget* parent, const std::optional<ChartColour>& colour, bool hatched) {
  auto* label = new QLabel(parent);
  label->setFixedSize(12, 12);
  if (colour) {
    label->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #606060;")
                             .arg(ChartQColor(*colour).name()));
  } else if (hatched) {
    label->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:1, x2:1, y2:0, stop:0 #d0d0d0, stop:0.45 #d0d0d0, "
        "stop:0.5 #707070, stop:0.55 #d0d0d0, stop:1 #d0d0d0); border: 1px solid #606060;"));
  }
  return label;
}

QTableWidget* NewTable(QWidget* parent, const char* name, const analysis::TextRow& header) {
  auto* table = new QTableWidget(parent);
  table->setObjectName(QString::fromLatin1(name));
  table->setColumnCount(static_cast<int>(header.size()));
  QStringList captions;
  for (const std::string& h : header) captions << QString::fromStdString(h);
  table->setHorizontalHeaderLabels(captions);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setAlternatingRowColors(true);
  table->setFont(Tahoma(13));
  table->horizontalHeader()->setFont(Tahoma(13, true));
  table->horizontalHeader()->setHighlightSections(false);
  table->verticalHeader()->setDefaultSectionSize(20);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

void Fill(QTableWidget* table, const std::vector<analysis::TextRow>& rows) {
  table->clearContents();
  table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < table->rowCount(); ++r) {
    for (int c = 0; c < table->columnCount() && c < static_cast<int>(rows[r].size()); ++c) {
      table->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r][c])));
    }
  }
  table->resizeColumnsToContents();
}

}  // namespace

AnalysisPanels::AnalysisPanels(std::function<void(const std::string&)> openDay,
                               std::function<void(bool)> readNoCard)
    : openDay_(std::move(openDay)), readNoCard_(std::move(readNoCard)) {}

bool AnalysisPanels::HasTab(const CardData& data) {
  return data.counts.cardType == kCardDriver || data.counts.cardType == kCardWorkshop;
}

QWidget* AnalysisPanels::BuildChartRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("ActivityChartRow"));
  row->setStyleSheet(QStringLiteral("#ActivityChartRow { background: white; }"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 4, 8, 4);
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  chart_ = new ActivityChartWidget(row);
  chart_->setFixedHeight(132);
  left->addWidget(chart_);
  left->addWidget(NewChartLegend(row));
  layout->addLayout(left, 1);
  auto* box = new QWidget(row);
  box->setObjectName(QStringLiteral("DayTotals"));
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(12, 6, 0, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  int line = 0;
  for (const TotalLine& t : kTotalLines) {
    const bool hatched = line == 4;
    if (t.colour || hatched) grid->addWidget(Swatch(box, t.colour, hatched), line, 0);
    auto* caption = new QLabel(QString::fromUtf8(t.caption), box);
    caption->setFont(Tahoma(13));
    grid->addWidget(caption, line, 1);
    auto* value = new QLabel(box);
    value->setObjectName(QStringLiteral("DayTotal%1").arg(line));
    value->setFont(Tahoma(13, true));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(64);
    grid->addWidget(value, line, 2);
    totals_.push_back(value);
    ++line;
  }
  box->setFixedWidth(190);
  layout->addWidget(box);
  return row;
}

namespace {

QWidget* WeeksBox(QWidget* parent, QTableWidget** table) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(4, 0, 0, 0);
  layout->setSpacing(2);
  auto* title = new QLabel(QStringLiteral("Итоги по неделям"), box);
  title->setFont(Tahoma(13, true));
  layout->addWidget(title);
  *table = NewTable(box, "WeekSummary", analysis::WeekHeader());
  layout->addWidget(*table, 1);
  box->setFixedWidth(440);
  return box;
}

}  // namespace

QWidget* AnalysisPanels::BuildInfringementsPanel(QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("InfringementsPanel"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->setSpacing(6);
  notice_ = new QLabel(panel);
  notice_->setObjectName(QStringLiteral("AnalysisNotice"));
  notice_->setWordWrap(true);
  notice_->setFont(Tahoma(13));
  notice_->setStyleSheet(
      QStringLiteral("background: #fff8d8; border: 1px solid #d8c070; padding: 4px;"));
  layout->addWidget(notice_);
  noCardUnknown_ = new QCheckBox(QStringLiteral("Время без карты считать неизвестным"), panel);
  noCardUnknown_->setObjectName(QStringLiteral("NoCardAsUnknown"));
  noCardUnknown_->setFont(Tahoma(13));
  // The screen model keeps the setting; the window updates this panel.
  QObject::connect(noCardUnknown_, &QCheckBox::toggled, panel,
                   [this](bool on) { readNoCard_(on); });
  layout->addWidget(noCardUnknown_);
  infringements_ = NewTable(panel, "Infringements", analysis::InfringementHeader());
  QObject::connect(infringements_, &QTableWidget::cellClicked, panel, [this](int row, int) {
    const QTableWidgetItem* date = infringements_->item(row, 0);
    if (date == nullptr || !analysis_ || row >= static_cast<int>(analysis_->infringements.size())) {
      return;
    }
    const analysis::Infringement& found = analysis_->infringements[row];
    opened_ = std::make_pair(found.start, found.end);
    openDay_(date->text().toStdString());
  });
  auto* lower = new QHBoxLayout;
  lower->setSpacing(6);
  lower->addWidget(infringements_, 1);
  lower->addWidget(WeeksBox(panel, &weeks_));
  layout->addLayout(lower, 1);
  panel->hide();
  return panel;
}

void AnalysisPanels::Analyse() {
  const Screen& screen = *screen_;
  const CardData& data = *data_;
  analysedItems_ = screen.ComboBox3.items;
  analysedTotal_ = screen.Edit11;
  analysedType_ = data.counts.cardType;
  dirty_ = false;
  shownDay_ = "\x01";
  opened_.reset();
  settings_.noCardAsUnknown = screen.noCardAsUnknown;
  {
    const QSignalBlocker blocker(noCardUnknown_);
    noCardUnknown_->setChecked(screen.noCardAsUnknown);
  }
  const std::optional<RecordSlots> files = RecordSlotsOf(data);
  if (!files) {
    days_.clear();
    analysis_.reset();
  } else {
    days_ = ActivityDaysOf(*files, data.counts);
    analysis_ = analysis::AnalyseActivity(days_, settings_);
  }
  const analysis::CardAnalysis empty;
  const analysis::CardAnalysis& a = analysis_ ? *analysis_ : empty;
  Fill(weeks_, analysis::WeekRows(a));
  Fill(infringements_, analysis::InfringementRows(a));
  notice_->setText(QString::fromStdString(analysis::NoticeText(a, settings_)));
}

void AnalysisPanels::ShowDay(const Screen& screen) {
  const std::string day = screen.ComboBox3.CurrentText();
  if (day == shownDay_ && opened_ == shownOpened_) return;
  shownDay_ = day;
  shownOpened_ = opened_;
  std::vector<analysis::ChangePeriod> periods;
  analysis::DayTotals totals;
  std::optional<DaySpan> marked;
  bool shown = false;
  if (!day.empty() && !days_.empty()) {
    const records::CardActivityDailyRecord& record = days_[ActivityRecordForText(days_, day)];
    periods = analysis::ChangePeriodsOfDay(record);
    totals = analysis::TotalsOfDay(record);
    shown = true;
    // The infringement opened stays marked on every day it covers.
    if (opened_) {
      const analysis::Minute midnight =
          analysis::Minute{record.day / 86400} * analysis::kMinutesPerDay;
      marked = SpanOnDay(midnight, opened_->first, opened_->second);
    }
  }
  chart_->SetDay(std::move(periods));
  chart_->SetMarked(marked);
  const int minutes[] = {totals.driving, totals.work, totals.availability, totals.rest,
                         totals.nocard};
  for (int i = 0; i < 5; ++i) {
    totals_[i]->setText(shown ? QString::fromStdString(analysis::DurationText(minutes[i]))
                              : QString());
  }
  totals_[5]->setText(shown ? QStringLiteral("%1 км").arg(totals.distance) : QString());
}

void AnalysisPanels::Update(const Screen& screen, const CardData& data) {
  screen_ = &screen;
  data_ = &data;
  if (dirty_ || analysedType_ != data.counts.cardType || analysedItems_ != screen.ComboBox3.items ||
      analysedTotal_ != screen.Edit11 || settings_.noCardAsUnknown != screen.noCardAsUnknown) {
    Analyse();
  }
  ShowDay(screen);
}

}  // namespace velomir
