// The choice of a report's period before "Печать отчёта..." and
// "Сохранить отчёт (PDF)...": from and to, within the days of the card,
// the whole of them at first (all dates UTC).
#pragma once

#include <QDialog>
#include <cstdint>
#include <utility>

class QDateEdit;
class QPushButton;

namespace velomir {

class ReportPeriodDialog : public QDialog {
 public:
  // [first, last]: TimeReal of 00:00 of the card's first and last day.
  ReportPeriodDialog(QWidget* parent, uint32_t first, uint32_t last);
  // The first and last day chosen (TimeReal of 00:00).
  std::pair<uint32_t, uint32_t> period() const;
  void SetPeriod(uint32_t from, uint32_t to);

 private:
  void Check();
  QDateEdit* from_;
  QDateEdit* to_;
  QPushButton* ok_;
};

}  // namespace velomir
