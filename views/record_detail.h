// One record of a record list (a calibration of a workshop card, an entry
// of a control or company card's log) as StringGrid9 shows it when its line
// in StringGrid10 is clicked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/card_snapshot.h"
#include "views/table.h"

namespace velomir {

struct DetailLabel {
  FixedWords label;
  bool section;  // a section title, which names the rows under it
};

struct RecordDetail {
  uint32_t time = 0;  // the time of the record's list line; 0 when it has none
  // Row 0 holds the list line (and a blank) when there is one, every other
  // row a label and its value.
  Table rows;
};

// The labels from row 1 on, every value empty.
RecordDetail LabelledDetail(const DetailLabel* labels, int rows);
// The list line into row 0 and its time.
void SetListTime(RecordDetail& detail, const std::string& listLine, uint32_t time);

// The times of the lines of the loaded card's record list, one per line, and
// the detail that a click on line `index` shows (the record of that index,
// as the system has it; an index past the records gives the labels alone).
// Nothing for card types without a record list.
std::vector<uint32_t> RecordListTimes(const CardData& data);
RecordDetail RecordDetailOf(const CardData& data, int index);

}  // namespace velomir
