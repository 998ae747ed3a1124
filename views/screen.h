// The screen model: every control of the main window that a view, a command
// or the presence poll writes, as plain data under the names of the window.
// The window mirrors it after each command; the command line prints it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/card_text.h"

namespace velomir {

// A string grid: rows of cell texts (UTF-8) and a row count. The texts of
// all cells lie one after another in one block, so that a grid of thousands
// of rows is two allocations rather than one for every longer text.
class Grid {
 public:
  // A new grid stores no cell: a screen holds dozens of grids that a card
  // never fills.
  Grid(int columns, int rows)
      : colCount_(columns < 1 ? 1 : columns), rowCount_(rows < 1 ? 1 : rows) {}

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  // Empty text for a cell outside the grid. The text stays valid until the
  // grid is next changed.
  std::string_view Cell(int col, int row) const;
  // Writes a cell; a row at or past the row count is kept and becomes
  // visible once the row count covers it. Columns outside are ignored.
  void SetCell(int col, int row, std::string_view text);
  // The same for a text read from the card, which the cell remembers.
  void SetCell(int col, int row, const CardText& text);
  void SetCardCell(int col, int row, std::string_view cardText);
  // Whether the cell's text was read from the card rather than written by
  // the program.
  bool IsCardText(int col, int row) const;
  // Empties every cell of the rows from `row` to the last stored row.
  void EmptyFrom(int row);
  // Sets the row count (at least 1); rows from the new count on are dropped.
  void SetRowCount(int rows);

  // Equal in row and column counts and in every cell's text and origin (a
  // cell not stored is an empty one).
  bool operator==(const Grid& other) const;

 private:
  // A cell's text is texts_[offset, offset + length).
  struct Cell_ {
    uint32_t offset = 0;
    uint32_t length : 25 = 0;  // a longer text is cut (no view writes one)
    uint32_t fromCard : 1 = 0;
  };
  static constexpr std::size_t kMaxCellText = (std::size_t{1} << 25) - 1;
  void Store(int col, int row, std::string_view text, bool fromCard);
  // The cell at col, row, or nullptr outside the stored cells.
  const Cell_* Find(int col, int row) const;
  std::string_view TextOf(const Cell_& cell) const;
  // The text and origin of stored cell i; a cell not stored is empty.
  std::pair<std::string_view, bool> StoredAt(std::size_t i) const;
  // Drops the texts no cell refers to any more.
  void Compact();
  // Drops the end of the block that none of the first keptCells cells uses
  // (the cells after them are empty).
  void DropTextsAfter(std::size_t keptCells);

  int colCount_;
  int rowCount_ = 0;
  // The stored rows one after another, colCount_ cells each.
  std::vector<Cell_> cells_;
  // A rewritten cell's new text is added at the end; what the cells no
  // longer use is dropped once it outweighs what they use.
  std::string texts_;
  std::size_t usedBytes_ = 0;
};

struct ComboBox {
  std::vector<std::string> items;
  int current = -1;  // selected item, -1 for none
  // The text of the selected item, or "" when none is selected.
  std::string CurrentText() const;
  bool operator==(const ComboBox&) const = default;
};

// A read-only edit or an icon of the holder panel with its top and visibility.
struct HolderField {
  std::string text;
  int top = 0;
  bool visible = true;
  bool operator==(const HolderField&) const = default;
};

enum class CardPicture { NOSCARD, SCARD };
enum class LedPicture { LEDOFF, LEDON };

struct Visibility {
  bool Panel1 = true;  // card page
  bool Panel2 = true;
  bool Panel3 = false;  // holder panel
  bool Panel4 = false;  // identification grids
  bool Panel5 = false;  // data page
  bool EventsPanel = true;
  bool ActivityPanel = false;
  bool VehiclesUsedPanel = false;
  bool PlacesPanel = false;
  bool SpecificConditionPanel = false;
  bool CardControlPanel = false;
  bool CalibrationPanel = false;
  bool StringGrid9 = true;
  bool StringGrid10 = false;
  bool LedIcon = false;
  bool operator==(const Visibility&) const = default;
};

// One day of the driver activity of DF Tachograph_G2: its date, distance
// and daily presence counter, and its changes under a header row.
struct G2ActivityDay {
  std::string date;
  std::string distance;
  std::string presenceCounter;
  Grid changes{5, 2};
  bool operator==(const G2ActivityDay&) const = default;
};

// The records of a second-generation driver or workshop card's
// DF Tachograph_G2, in grids of their own beside the first generation's
// views (which they never change): each record grid lists its records
// newest first under a header row and ends with one empty row.
struct G2Screen {
  bool present = false;                     // the card has the application
  bool version2 = false;                    // and it is of version 2
  bool calibrations = false;                // a workshop card's application: its calibrations
  bool driverRecords = false;               // a driver card's: the records from Events on
  Grid Calibrations{24, 2};                 // the calibrations of a workshop card
  Grid Vehicles{8, 2};                      // the vehicles used with their VIN
  Grid VehicleUnits{4, 2};                  // the vehicle units used
  Grid Positions{10, 2};                    // the places and accumulated-driving positions
  Grid BorderCrossings{8, 2};               // version 2
  Grid LoadUnload{7, 2};                    // version 2
  Grid LoadTypes{2, 2};                     // version 2
  Grid Events{5, 2};                        // a driver card's events, newest first
  Grid Faults{5, 2};                        // its faults, newest first
  Grid Conditions{2, 2};                    // its specific conditions
  std::vector<G2ActivityDay> ActivityDays;  // newest first
  // Label-value grids without a header row.
  Grid Identification{2, 1};  // the card and its holder
  Grid Licence{2, 1};         // the driving licence
  Grid CurrentUsage{2, 1};    // the current session
  Grid Control{2, 1};         // the last control
  Grid CardDownload{2, 1};    // the last download of the card
  bool operator==(const G2Screen&) const = default;
};

struct Screen {
  Grid StringGrid1{5, 2};   // events and faults
  Grid StringGrid2{5, 2};   // activity of one day
  Grid StringGrid3{6, 2};   // vehicles used
  Grid StringGrid4{5, 2};   // places
  Grid StringGrid5{2, 2};   // specific conditions
  Grid StringGrid6{2, 1};   // control activity
  Grid StringGrid7{2, 2};   // identification, right half
  Grid StringGrid8{2, 2};   // identification, left half
  Grid StringGrid9{2, 1};   // record detail
  Grid StringGrid10{1, 1};  // record list

  ComboBox ComboBox1;  // events or faults
  ComboBox ComboBox2;  // readers
  ComboBox ComboBox3;  // activity days
  ComboBox ComboBox4;  // specific-condition days
  ComboBox ComboBox5;  // vehicle days
  ComboBox ComboBox6;  // place days

  std::string HolderLabel;
  std::string HolderLangLabel;
  HolderField Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9;
  HolderField ValDateIcon, ExpDateIcon, DrvLicIcon, CardNumIcon;
  // "срок действия карты истёк" under Edit6, shown only for a card past its
  // end of validity at its download (MarkCardExpiry).
  HolderField CardExpiredMark{{}, 0, false};
  std::string Edit10;  // distance of the day shown
  std::string Edit11;  // total distance

  std::vector<std::string> TabControl1;  // tab captions
  int TabIndex = 0;

  Visibility visible;
  CardPicture CardImage = CardPicture::NOSCARD;
  LedPicture LedIcon = LedPicture::LEDOFF;

  G2Screen g2;

  // The reading of time without the card (not entered by hand) in the
  // analysis: rest, or unknown (the window's setting, --no-card unknown).
  bool noCardAsUnknown = false;

  bool operator==(const Screen&) const = default;
};

// The state the creation of the main window leaves: header row of
// StringGrid1, the two items of ComboBox1, the initial holder texts and
// positions, the visible panels.
Screen NewScreen();

}  // namespace velomir
