// The large panel of the depot terminal, read from across a room: what the
// terminal asks for or is doing (in the headline), and after a read the
// holder, the verification, the archive, the new days, the infringements
// found in them and the next due date; a failed read or archive in red.
#pragma once

#include <QColor>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <string>
#include <vector>

#include "archive/read_summary.h"
#include "model/messages.h"

namespace velomir {

class TerminalPanel : public QWidget {
 public:
  explicit TerminalPanel(QWidget* parent);

  // No card in the reader (or no reader): the panel asks for one.
  void ShowWaiting(const std::string& reader);
  // A card is being read: the file and the bytes read so far.
  void ShowReading(const std::string& reader);
  void ShowProgress(const std::string& file, const std::string& bytes);
  // A read that gave a driver's or workshop card's download, archived or
  // not; `notes` are the read's own messages.
  void ShowSummary(const archive::ReadSummary& summary, const std::vector<Message>& notes);
  // A read that gave nothing to archive: why, and the read's messages.
  void ShowFailure(const std::string& why, const std::vector<Message>& notes);

 private:
  void Clear();
  void SetLine(QLabel* label, const std::string& text, const QColor& colour = QColor());
  void ShowNotes(const std::vector<Message>& notes);

  QLabel* headline_;
  QLabel* detail_;
  QLabel* holder_;
  QLabel* verdict_;
  QLabel* archived_;
  QLabel* newDays_;
  QLabel* infringementCount_;
  QTableWidget* infringements_;
  QLabel* due_;
  QLabel* notes_;
};

}  // namespace velomir
