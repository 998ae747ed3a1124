// The download window: the card's file tree growing node by node while a
// plan runs.
#pragma once

#include <QDialog>
#include <QTreeWidget>
#include <vector>

#include "app/busy_read.h"
#include "download/progress.h"

namespace velomir {

// TreeView1: read-only, always expanded, without expand buttons; draws
// the dotted lines of the tree itself.
class ProgressTree : public QTreeWidget {
 public:
  explicit ProgressTree(QWidget* parent);

 protected:
  void drawBranches(QPainter* painter, const QRect& rect,
                    const QModelIndex& index) const override;
};

class TDwlForm : public QDialog, public ProgressSink {
 public:
  TDwlForm(QWidget* mainWindow, EventPump& pump);

  // ProgressSink
  void ShowWindow() override;
  void HideWindow() override;
  void TreeChanged(const std::vector<ProgressNode>& nodes) override;

  // RefreshDownloadWindow: expand every node, repaint this window and the
  // main window at once.
  void RefreshDownloadWindow();

  QTreeWidget* tree() const { return tree_; }

 private:
  void SetImage(QTreeWidgetItem* item, int image);

  QWidget* mainWindow_;
  EventPump& pump_;
  ProgressTree* tree_;
  std::vector<QTreeWidgetItem*> items_;
  std::vector<ProgressNode> shown_;
};

}  // namespace velomir
