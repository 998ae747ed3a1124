#include "render/cell_rules.h"

namespace velomir::render {

namespace {

constexpr int kIndent = 4;
constexpr int kOffset = 5;

bool IsOdd(int row) { return row % 2 != 0; }

CellFill StripeFill(int row) { return IsOdd(row) ? CellFill::Cream : CellFill::White; }

CellFill DataRowFill(const CellRequest& cell) {
  return cell.selected ? CellFill::SkyBlue : StripeFill(cell.row);
}

CellLook Look(const CellRequest& cell, CellFill fill, TextPlacement placement) {
  CellLook look;
  look.rect = cell.rect;
  look.fill = fill;
  look.text = SingleLine(cell.text);
  look.placement = placement;
  if (placement == TextPlacement::Offset) look.runOn = cell.rowRect.united(cell.rect);
  return look;
}

CellLook IconLook(const CellRequest& cell, CellFill fill, std::vector<IconPlacement> icons) {
  CellLook look = Look(cell, fill, TextPlacement::Centred);
  look.text.clear();
  look.icons = std::move(icons);
  return look;
}

CellLook TableRule(const CellRequest& cell, bool column0Left) {
  if (cell.row == 0) return Look(cell, CellFill::BandFromFace, TextPlacement::Centred);
  const bool left = column0Left && cell.col == 0;
  return Look(cell, DataRowFill(cell), left ? TextPlacement::Left : TextPlacement::Centred);
}

CellLook TitleBand(const CellRequest& cell) {
  CellLook look;
  look.rect = cell.rowRect.isValid() ? cell.rowRect : cell.rect;
  look.fill = CellFill::BandFromFace;
  look.bold = true;
  look.text = SingleLine(DropLastCharacter(cell.rowLabel));
  look.placement = TextPlacement::Centred;
  return look;
}

bool IsPlusMinusRow(int row) { return row >= 2 && row <= 5; }

// Column 0 of the control and record sheets: offset; column 1 centred.
TextPlacement SheetPlacement(int col) {
  return col == 0 ? TextPlacement::Offset : TextPlacement::Centred;
}

CellLook IdentificationRule(const CellRequest& cell) {
  if (IsTitleRow(cell.grid, cell.row, cell.rowLabel)) return TitleBand(cell);
  const CellFill fill = cell.row == 0 ? CellFill::ButtonFace : DataRowFill(cell);
  return Look(cell, fill,
              cell.col == 0 ? TextPlacement::IndentedLeft : TextPlacement::IndentedCentred);
}

}  // namespace

bool HasHeaderRow(GridId id) {
  switch (id) {
    case GridId::StringGrid6:
    case GridId::StringGrid9:
    case GridId::StringGrid10: return false;
    default: return true;
  }
}

bool IsTitleRow(GridId id, int row, const QString& rowLabel) {
  switch (id) {
    case GridId::StringGrid9:
      if (row == 0) return true;
      [[fallthrough]];
    case GridId::StringGrid6:
    case GridId::StringGrid7:
    case GridId::StringGrid8: return rowLabel.endsWith(QLatin1Char(':'));
    default: return false;
  }
}

QString DropLastCharacter(const QString& text) {
  if (text.isEmpty()) return text;
  qsizetype cut = 1;
  if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() &&
      text.at(text.size() - 2).isHighSurrogate()) {
    cut = 2;
  }
  return text.left(text.size() - cut);
}

QString SingleLine(const QString& text) {
  QString line = text;
  for (QChar& c : line) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator) {
      c = QLatin1Char(' ');
    }
  }
  return line;
}

QPoint CentredIconAt(const QRect& cell) {
  return QPoint(cell.left() + cell.width() / 2 - kIconSize / 2,
                cell.top() + cell.height() / 2 - kIconSize / 2);
}

std::vector<IconPlacement> PlusMinusIcons(const QString& text, const QRect& cell) {
  std::vector<IconPlacement> icons;
  if (text.contains(QLatin1Char('+'))) icons.push_back({kIconPlus, CentredIconAt(cell)});
  if (text.contains(QLatin1Char('-'))) icons.push_back({kIconMinus, CentredIconAt(cell)});
  return icons;
}

std::vector<IconPlacement> CrewIcons(const QString& text, const QRect& cell) {
  std::vector<IconPlacement> icons;
  const QPoint centre = CentredIconAt(cell);
  if (text.contains(QLatin1Char('1'))) icons.push_back({kIconWheel, centre});
  if (text.contains(QLatin1Char('2'))) {
    const int middle = cell.left() + cell.width() / 2;
    icons.push_back({kIconWheel, QPoint(middle - kIconSize, centre.y())});
    icons.push_back({kIconWheel, QPoint(middle, centre.y())});
  }
  return icons;
}

TextLayout LayoutText(TextPlacement placement, const QRect& cell) {
  TextLayout layout;
  layout.rect = cell;
  switch (placement) {
    case TextPlacement::Centred: layout.alignment = Qt::AlignHCenter | Qt::AlignVCenter; break;
    case TextPlacement::Left: layout.alignment = Qt::AlignLeft | Qt::AlignVCenter; break;
    case TextPlacement::IndentedLeft:
      layout.rect = cell.adjusted(kIndent, 0, 0, 0);
      layout.alignment = Qt::AlignLeft | Qt::AlignVCenter;
      break;
    case TextPlacement::IndentedCentred:
      layout.rect = cell.adjusted(kIndent, 0, 0, 0);
      layout.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
      break;
    case TextPlacement::Offset:
      layout.rect =
          QRect(cell.left() + kOffset, cell.top() + kOffset, std::max(cell.width() - kOffset, 0),
                std::max(cell.height() - kOffset, 0));
      layout.alignment = Qt::AlignLeft | Qt::AlignTop;
      layout.elide = false;
      layout.clip = false;
      break;
  }
  return layout;
}

CellLook StringGrid1DrawCell(const CellRequest& cell) { return TableRule(cell, true); }

CellLook StringGrid2DrawCell(const CellRequest& cell) {
  if (cell.row >= 1 && cell.col == 4) {
    return IconLook(cell, DataRowFill(cell), PlusMinusIcons(cell.text, cell.rect));
  }
  if (cell.row >= 1 && cell.col == 2) {
    return IconLook(cell, DataRowFill(cell), CrewIcons(cell.text, cell.rect));
  }
  return TableRule(cell, false);
}

CellLook StringGrid3DrawCell(const CellRequest& cell) { return TableRule(cell, false); }
CellLook StringGrid4DrawCell(const CellRequest& cell) { return TableRule(cell, false); }
CellLook StringGrid5DrawCell(const CellRequest& cell) { return TableRule(cell, false); }

CellLook StringGrid6DrawCell(const CellRequest& cell) {
  if (IsTitleRow(cell.grid, cell.row, cell.rowLabel)) return TitleBand(cell);
  if (cell.col == 1 && IsPlusMinusRow(cell.row)) {
    return IconLook(cell, DataRowFill(cell), PlusMinusIcons(cell.text, cell.rect));
  }
  return Look(cell, DataRowFill(cell), SheetPlacement(cell.col));
}

CellLook StringGrid7DrawCell(const CellRequest& cell) { return IdentificationRule(cell); }
CellLook StringGrid8DrawCell(const CellRequest& cell) { return IdentificationRule(cell); }

CellLook StringGrid9DrawCell(const CellRequest& cell) {
  if (IsTitleRow(cell.grid, cell.row, cell.rowLabel)) return TitleBand(cell);
  // The record sheet shows no selection.
  const CellFill fill = StripeFill(cell.row);
  const bool activityCard = cell.cardType == 3 || cell.cardType == 4;
  if (activityCard && cell.col == 1 && IsPlusMinusRow(cell.row)) {
    return IconLook(cell, fill, PlusMinusIcons(cell.text, cell.rect));
  }
  return Look(cell, fill, SheetPlacement(cell.col));
}

CellLook StringGrid10DrawCell(const CellRequest& cell) {
  CellLook look = Look(cell, cell.selected ? CellFill::BandFromShadow : CellFill::BandFromFace,
                       TextPlacement::Centred);
  const bool listsRecords = cell.cardType >= 2 && cell.cardType <= 4;
  look.bold = listsRecords && cell.row == cell.newestRecordRow;
  return look;
}

CellLook DrawCell(const CellRequest& cell) {
  switch (cell.grid) {
    case GridId::StringGrid1: return StringGrid1DrawCell(cell);
    case GridId::StringGrid2: return StringGrid2DrawCell(cell);
    case GridId::StringGrid3: return StringGrid3DrawCell(cell);
    case GridId::StringGrid4: return StringGrid4DrawCell(cell);
    case GridId::StringGrid5: return StringGrid5DrawCell(cell);
    case GridId::StringGrid6: return StringGrid6DrawCell(cell);
    case GridId::StringGrid7: return StringGrid7DrawCell(cell);
    case GridId::StringGrid8: return StringGrid8DrawCell(cell);
    case GridId::StringGrid9: return StringGrid9DrawCell(cell);
    case GridId::StringGrid10: return StringGrid10DrawCell(cell);
  }
  return StringGrid3DrawCell(cell);
}

}  // namespace velomir::render
