// The download window: the card's file tree growing node by node while a
// plan runs, scrolled to the file being read; below it the bytes read of
// the bytes expected with the time left, and "Отмена", which stops the read.
#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

#include "app/busy_read.h"
#include "download/progress.h"

namespace velomir {

// TreeView1: read-only, always expanded, without expand buttons; draws
// the dotted lines of the tree itself.
class ProgressTree : public QTreeWidget {
 public:
  explicit ProgressTree(QWidget* parent);

 protected:
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};

class TDwlForm : public QDialog, public ProgressSink {
 public:
  TDwlForm(QWidget* mainWindow, EventPump& pump);

  // ProgressSink
  void ShowWindow() override;
  void HideWindow() override;
  void TreeChanged(const std::vector<ProgressNode>& nodes) override;
  void BytesChanged(const ReadProgress& progress) override;
  bool CancelRequested() override { return cancelRequested_; }

  // A read begins: no bytes yet, "Отмена" offered. It ends: the window
  // (open after a failed read) gets "Закрыть".
  void BeginRead();
  void EndRead();

  // RefreshDownloadWindow: expand every node, repaint this window and the
  // main window at once.
  void RefreshDownloadWindow();

  QTreeWidget* tree() const { return tree_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* button() const { return button_; }

 protected:
  // Escape and the close box stop a read as "Отмена" does; after it they
  // close the window.
  void reject() override;

 private:
  void SetImage(QTreeWidgetItem* item, int image);
  void ButtonClicked();

  QWidget* mainWindow_;
  EventPump& pump_;
  ProgressTree* tree_;
  QProgressBar* bar_;
  QLabel* bytesLabel_;
  QLabel* timeLabel_;
  QPushButton* button_;
  std::vector<QTreeWidgetItem*> items_;
  std::vector<ProgressNode> shown_;
  bool reading_ = false;
  bool cancelRequested_ = false;
};

}  // namespace velomir
