// The workbook export: one sheet per section of the card, built from what
// the views show, written as an .xlsx file with libxlsxwriter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/file_system.h"
#include "model/messages.h"
#include "records/card_snapshot.h"
#include "views/screen.h"
#include "views/table.h"

namespace velomir {

// One sheet: a header row and the rows under it, the views' table cells,
// each written by its kind (a time as a date and time, a distance as km,
// ...; texts with the blanks at both ends trimmed). A label-value sheet
// (identification, control) has a label and a value column; its section
// titles are set off in bold.
struct Sheet {
  std::string name;
  std::vector<std::string> header;
  std::vector<TableRow> rows;
  bool labelValue = false;
  bool operator==(const Sheet&) const = default;
};

struct Workbook {
  std::vector<Sheet> sheets;
  // The holder and card number, as the window's title names them
  // ("Петров Сергей Николаевич, RUD0000017543200"): the page header of
  // every printed sheet, beside the sheet's name.
  std::string title;
};

// The sheets of the loaded card, for all four card types, from the tables
// of its views; nothing when no card of a known type is loaded. The screen
// gives the title and how the analysis reads time without the card.
std::optional<Workbook> BuildWorkbook(const Screen& screen, const CardData& data);

// The .xlsx bytes of the workbook; nothing when libxlsxwriter failed.
std::optional<std::string> WorkbookBytes(const Workbook& workbook);

// True when the name ends in ".xlsx" (any case).
bool IsWorkbookName(const std::string& name);

}  // namespace velomir
