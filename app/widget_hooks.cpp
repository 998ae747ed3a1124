/*
 * Turns Qt events into callbacks: the panel calls onResize after the base handling, and the
 * watcher filters its target's left-button releases.
 */
#include "app/widget_hooks.h"

#include <QMouseEvent>

namespace velomir {

void ResizingPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (onResize) onResize();
}

ReleaseWatcher::ReleaseWatcher(QWidget* target, std::function<void(QPoint)> onRelease)
    : QObject(target), onRelease_(std::move(onRelease)) {
  target->installEventFilter(this);
}

bool ReleaseWatcher::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) onRelease_(mouse->position().toPoint());
  }
  // Returning false lets every event reach the widget as usual.
  return false;
}

}  // namespace velomir
