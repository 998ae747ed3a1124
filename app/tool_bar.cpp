#include "app/tool_bar.h"

#include <QLinearGradient>
#include <QPainter>

namespace velomir {

namespace {
const QColor kCream(255, 251, 240);
}

GradientToolBar::GradientToolBar(QWidget* parent) : QToolBar(parent) {}

void GradientToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, kCream);
  gradient.setColorAt(1, palette().color(QPalette::Window));
  painter.fillRect(rect(), gradient);
}

void ReaderComboBox::showPopup() {
  if (onDropDown) onDropDown();
  QComboBox::showPopup();
}

}  // namespace velomir
