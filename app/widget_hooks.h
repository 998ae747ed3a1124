// Small hooks that turn widget events into calls: a panel that reports its
// resizing, and a watcher of mouse-button releases on a widget.
#pragma once

#include <QObject>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace velomir {

class ResizingPanel : public QWidget {
 public:
  explicit ResizingPanel(QWidget* parent) : QWidget(parent) {}
  std::function<void()> onResize;

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

// Calls back with the position of every left-button release on `target`.
class ReleaseWatcher : public QObject {
 public:
  ReleaseWatcher(QWidget* target, std::function<void(QPoint)> onRelease);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(QPoint)> onRelease_;
};

}  // namespace velomir
