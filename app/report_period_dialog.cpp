/*
 * A dialog for choosing a report period as two calendar dates, bounded by the card's first and
 * last day. It converts between whole UTC days and TimeReal seconds since 1970. The constructor
 * sets both date edits to the card's full range and connects their changes to Check. Check enables
 * the continue button only while the start date is not after the end date. period() turns the
 * chosen dates back into the TimeReal of 00:00 of each day.
 */
#include "app/report_period_dialog.h"

#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/pictures.h"

namespace velomir {

namespace {

// Seconds in one UTC day.
constexpr uint32_t kDay = 86400;

// Drops the time of day, so 2 * 86400 + 5 gives 3 January 1970.
QDate DateOf(uint32_t timeReal) {
  return QDate(1970, 1, 1).addDays(static_cast<qint64>(timeReal / kDay));
}

// The inverse of DateOf at midnight, so 3 January 1970 gives 172800.
uint32_t TimeRealOf(const QDate& date) {
  return static_cast<uint32_t>(QDate(1970, 1, 1).daysTo(date)) * kDay;
}

}  // namespace

ReportPeriodDialog::ReportPeriodDialog(QWidget* parent, uint32_t first, uint32_t last)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("ReportPeriodDialog"));
  setWindowTitle(QStringLiteral("Период отчёта"));
  setFont(Tahoma(13));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  from_ = new QDateEdit(this);
  from_->setObjectName(QStringLiteral("ReportFrom"));
  to_ = new QDateEdit(this);
  to_->setObjectName(QStringLiteral("ReportTo"));
  for (QDateEdit* edit : {from_, to_}) {
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    // Both edits get the same bounds, so neither date can fall outside the card's days.
    edit->setDateRange(DateOf(first), DateOf(last));
  }
  from_->setDate(DateOf(first));
  to_->setDate(DateOf(last));
  form->addRow(QStringLiteral("С"), from_);
  form->addRow(QStringLiteral("по"), to_);
  layout->addLayout(form);
  auto* note = new QLabel(QStringLiteral("Дни на карте: %1 – %2 (UTC)")
                              .arg(DateOf(first).toString(QStringLiteral("dd.MM.yyyy")),
                                   DateOf(last).toString(QStringLiteral("dd.MM.yyyy"))),
                          this);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(QStringLiteral("Продолжить"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  for (QDateEdit* edit : {from_, to_}) {
    connect(edit, &QDateEdit::dateChanged, this, [this] { Check(); });
  }
  // Sets the button state for the initial dates, before any dateChanged signal has fired.
  Check();
}

std::pair<uint32_t, uint32_t> ReportPeriodDialog::period() const {
  return {TimeRealOf(from_->date()), TimeRealOf(to_->date())};
}

// Each setDate emits dateChanged, so Check updates the button after the new dates are set.
void ReportPeriodDialog::SetPeriod(uint32_t from, uint32_t to) {
  from_->setDate(DateOf(from));
  to_->setDate(DateOf(to));
}

// A period that ends before it begins is no period.
void ReportPeriodDialog::Check() { ok_->setEnabled(from_->date() <= to_->date()); }

}  // namespace velomir
