#include "views/record_detail.h"

namespace velomir {

RecordDetail LabelledDetail(const DetailLabel* labels, int rows) {
  RecordDetail detail;
  detail.rows.rows.resize(rows);
  for (int row = 1; row < rows; ++row) {
    if (labels[row].section) {
      SetSectionRow(detail.rows, row, labels[row].label);
    } else {
      SetLabelRow(detail.rows, row, labels[row].label);
    }
  }
  return detail;
}

void SetListTime(RecordDetail& detail, const std::string& listLine, uint32_t time) {
  detail.time = time;
  if (detail.rows.rows.empty()) detail.rows.rows.resize(1);
  detail.rows.rows[0].cells = {TableCell::Text(listLine + " ")};
}

}  // namespace velomir
