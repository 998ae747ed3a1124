/*
 * Builds the terminal's panel as a white column of large word-wrapped labels above an infringement
 * table, and switches it between the waiting, reading, summary and failure states. Every state
 * method except ShowProgress starts with Clear and then sets only the lines it needs. SetLine
 * hides any label whose text is empty, so unused lines take no room. Green marks an archived or
 * authentic read, red marks failures and error notes, and amber marks other verdicts and notes.
 */
#include "app/terminal_panel.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "analysis/report_texts.h"
#include "app/pictures.h"
#include "model/encodings.h"
#include "model/reference_tables.h"

namespace velomir {

namespace {

const QColor kRed(192, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kAmber(176, 96, 0);

const char kTakeOut[] = "Карту можно извлечь";

QLabel* NewLine(QWidget* parent, const char* name, int pixels, bool bold = false) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = Tahoma(pixels);
  font.setBold(bold);
  label->setFont(font);
  label->setWordWrap(true);
  // Panel text cannot be selected or clicked.
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  return label;
}

// With surname S and first names F this gives "S F,  карта" followed by the nation abbreviation
// and number. With neither name, the card type stands in.
std::string HolderText(const archive::ReadSummary& s) {
  std::string name = s.surname;
  if (!s.firstNames.empty()) name += (name.empty() ? "" : " ") + s.firstNames;
  if (name.empty()) name = s.cardType == kCardWorkshop ? "Карта мастерской" : "Карта водителя";
  return name + ",  карта " + NationAbbreviation(s.nation) + " " + s.cardNumber;
}

std::string NewDaysText(const archive::ReadSummary& s) {
  if (s.archived != archive::ReadSummary::Archived::Added &&
      s.archived != archive::ReadSummary::Archived::Duplicate) {
    // An empty string hides the line whenever the download was not archived.
    return {};
  }
  if (s.newDays.empty()) return "Новых дней нет";
  // For three new days this gives "Новые дни: 3 (" followed by their ranges as DayRangesText
  // writes them.
  return Format("Новые дни: %zu (%s)", s.newDays.size(), archive::DayRangesText(s.newDays).c_str());
}

}  // namespace

TerminalPanel::TerminalPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TerminalPanel"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 30, 40, 30);
  layout->setSpacing(14);
  headline_ = NewLine(this, "TerminalHeadline", 44, true);
  detail_ = NewLine(this, "TerminalDetail", 22);
  holder_ = NewLine(this, "TerminalHolder", 34, true);
  verdict_ = NewLine(this, "TerminalVerdict", 26);
  archived_ = NewLine(this, "TerminalArchive", 26);
  newDays_ = NewLine(this, "TerminalNewDays", 26);
  infringementCount_ = NewLine(this, "TerminalInfringementCount", 26);
  infringements_ = new QTableWidget(this);
  infringements_->setObjectName(QStringLiteral("TerminalInfringements"));
  infringements_->setFont(Tahoma(18));
  infringements_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  infringements_->setSelectionMode(QAbstractItemView::NoSelection);
  infringements_->setFocusPolicy(Qt::NoFocus);
  infringements_->verticalHeader()->hide();
  infringements_->horizontalHeader()->setFont(Tahoma(18));
  const analysis::TextRow header = analysis::InfringementHeader();
  infringements_->setColumnCount(static_cast<int>(header.size()));
  QStringList titles;
  for (const std::string& title : header) titles << QString::fromStdString(title);
  infringements_->setHorizontalHeaderLabels(titles);
  due_ = NewLine(this, "TerminalDue", 30, true);
  notes_ = NewLine(this, "TerminalNotes", 20);
  for (QWidget* line : std::initializer_list<QWidget*>{headline_, detail_, holder_, verdict_,
                                                       archived_, newDays_, infringementCount_}) {
    layout->addWidget(line);
  }
  // Stretch factor 1 gives the table all spare height. The labels keep their natural height.
  layout->addWidget(infringements_, 1);
  layout->addWidget(due_);
  layout->addWidget(notes_);
  layout->addStretch(0);
  // The panel starts in the waiting state with no reader named.
  ShowWaiting({});
}

void TerminalPanel::SetLine(QLabel* label, const std::string& text, const QColor& colour) {
  label->setText(QString::fromStdString(text));
  // An invalid colour, the default, clears the style sheet, so the text takes the palette's colour
  // again.
  label->setStyleSheet(colour.isValid() ? QStringLiteral("color: %1;").arg(colour.name())
                                        : QString());
  label->setVisible(!text.empty());
}

void TerminalPanel::Clear() {
  // headline_ and detail_ are left out because every state method sets them again itself.
  for (QLabel* line : {holder_, verdict_, archived_, newDays_, infringementCount_, due_, notes_}) {
    SetLine(line, {});
  }
  infringements_->setRowCount(0);
  infringements_->hide();
}

void TerminalPanel::ShowWaiting(const std::string& reader) {
  Clear();
  SetLine(headline_, "Вставьте карту");
  SetLine(detail_, reader.empty() ? "Считывающее устройство не найдено"
                                  : "Автоматическая выгрузка: считывающее устройство " + reader);
}

void TerminalPanel::ShowReading(const std::string& reader) {
  Clear();
  SetLine(headline_, "Идёт чтение карты, не извлекайте её");
  SetLine(detail_, "Считывающее устройство " + reader);
}

void TerminalPanel::ShowProgress(const std::string& file, const std::string& bytes) {
  // Only the detail line changes, so the reading headline stays. With no file name only the byte
  // text shows.
  SetLine(detail_, file.empty() ? bytes : file + " — " + bytes);
}

void TerminalPanel::ShowSummary(const archive::ReadSummary& s, const std::vector<Message>& notes) {
  using Archived = archive::ReadSummary::Archived;
  Clear();
  // A duplicate counts as archived as well as a newly added download.
  const bool archived = s.archived == Archived::Added || s.archived == Archived::Duplicate;
  SetLine(headline_, kTakeOut, archived ? kGreen : kRed);
  // The empty text hides the detail line for an archived read.
  SetLine(detail_, archived ? "" : "Выгрузка не сохранена: карту нужно прочитать снова");
  SetLine(holder_, HolderText(s));
  // Only a verified read is green; the status line's own words say why
  // another is not.
  SetLine(verdict_, s.verification.look.text,
          s.authentic                                        ? kGreen
          : s.verification.look.colour == VerdictColour::Bad ? kRed
                                                             : kAmber);
  SetLine(archived_, s.archiveText, archived ? QColor() : kRed);
  SetLine(newDays_, NewDaysText(s));
  // The count line appears only for an archived read, but the table below is filled whenever
  // infringements exist.
  if (archived) {
    SetLine(infringementCount_,
            s.infringements.empty() ? std::string("Нарушений в новых днях не найдено")
                                    : Format("Нарушения в новых днях: %zu", s.infringements.size()),
            s.infringements.empty() ? QColor() : kRed);
  }
  if (!s.infringements.empty()) {
    analysis::CardAnalysis found;
    // The infringements are wrapped in a CardAnalysis so the report's own row builder lays out the
    // table.
    found.infringements = s.infringements;
    const std::vector<analysis::TextRow> rows = analysis::InfringementRows(found);
    infringements_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
      for (int col = 0; col < static_cast<int>(rows[row].size()); ++col) {
        // The table takes ownership of each new item. Rows from an earlier summary were already
        // dropped by Clear.
        infringements_->setItem(row, col,
                                new QTableWidgetItem(QString::fromStdString(rows[row][col])));
      }
    }
    infringements_->resizeColumnsToContents();
    infringements_->show();
  }
  if (s.nextDue) {
    // The due line is set only when the summary has a next due day. Otherwise it stays hidden from
    // Clear.
    SetLine(due_, "Следующая выгрузка — не позднее " + DateText(s.nextDue->day));
  }
  ShowNotes(notes);
}

void TerminalPanel::ShowFailure(const std::string& why, const std::vector<Message>& notes) {
  Clear();
  SetLine(headline_, kTakeOut, kRed);
  SetLine(detail_, why, kRed);
  ShowNotes(notes);
}

void TerminalPanel::ShowNotes(const std::vector<Message>& notes) {
  std::string text;
  bool error = false;
  // Each note becomes "title: text" on its own line. One error note turns the whole block red, and
  // no notes leave it hidden.
  for (const Message& note : notes) {
    if (!text.empty()) text += '\n';
    text += note.title + ": " + note.text;
    error = error || note.icon == MessageIcon::Error;
  }
  SetLine(notes_, text, error ? kRed : kAmber);
}

}  // namespace velomir
