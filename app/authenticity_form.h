// The window "Подлинность данных": the verdict of the card shown (read or
// opened from a card download file), why it is not valid (the files
// missing, which certificate issued by which authority is not trusted),
// its certificate chain, that of
// DF Tachograph_G2 when the download has one, and the download tree with
// every file's verdict, and "Закрыть". It shows what it is given and
// decides nothing itself (download/authenticity.h does).
#pragma once

#include <QColor>
#include <QDialog>

#include "download/authenticity.h"

class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace velomir {

// The colour a verdict is written in.
QColor ColourOf(VerdictColour colour);

class TAuthenticityForm : public QDialog {
 public:
  explicit TAuthenticityForm(QWidget* mainWindow);

  void Show(const Authenticity& shown);
  // Shown without blocking the main window, centred on it the first time.
  void ShowWindow();

  QTableWidget* chain() const { return chain_; }
  QTableWidget* g2Chain() const { return g2Chain_; }
  QTreeWidget* tree() const { return tree_; }
  QLabel* summary() const { return summary_; }
  // Why the download is not verified valid, one reason a line; hidden when
  // there is none.
  QLabel* reasons() const { return reasons_; }
  QPushButton* closeButton() const { return closeButton_; }

 private:
  QWidget* mainWindow_;
  QLabel* summary_;
  QLabel* reasons_;
  QTableWidget* chain_;
  QLabel* g2ChainLabel_;
  QTableWidget* g2Chain_;
  QTreeWidget* tree_;
  QPushButton* closeButton_;
};

}  // namespace velomir
