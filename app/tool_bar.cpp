/*
 * Provides the tool-bar widgets. CaptionedToolButton lets the style draw only its frame, then
 * paints a 32-pixel picture above an 11-pixel caption in a 44-pixel-high button. GradientToolBar
 * fixes its height at kHeight, drops the frame and margins through a proxy style, and paints a
 * cream-to-window vertical gradient. ReaderComboBox runs a callback before its list opens.
 */
#include "app/tool_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace velomir {

namespace {
const QColor kCream(255, 251, 240);
constexpr int kPicture = 32;
constexpr int kCaptionHeight = 11;
constexpr int kButtonHeight = 44;
constexpr int kMinButtonWidth = 40;
}  // namespace

CaptionedToolButton::CaptionedToolButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  setIconSize(QSize(kPicture, kPicture));
}

QSize CaptionedToolButton::sizeHint() const {
  const int textWidth = fontMetrics().horizontalAdvance(text());
  // A caption 50 pixels wide gives a 58-by-44 hint, and a short caption never goes below 40
  // pixels.
  return QSize(std::max(kMinButtonWidth, textWidth + 8), kButtonHeight);
}

void CaptionedToolButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The style draws the raised or pressed frame only; picture and caption
  // are placed here.
  option.icon = QIcon();
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  // In a 44-pixel button this is (44 − 32 − 11) / 2, which is 0 in integer division.
  const int top = (height() - kPicture - kCaptionHeight) / 2;
  // The disabled mode greys the picture to match the caption pen.
  const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  const QPixmap picture = icon().pixmap(iconSize(), mode);
  painter.drawPixmap((width() - kPicture) / 2, top, picture);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(QRect(0, top + kPicture, width(), kCaptionHeight),
                   Qt::AlignHCenter | Qt::AlignTop, text());
}

namespace {

// No frame and no item margin around the buttons: the whole 46 pixels of
// the bar are theirs.
class TightToolBarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ToolBarFrameWidth:
      case PM_ToolBarItemMargin: return 0;
      // Adjacent buttons are separated by one pixel.
      case PM_ToolBarItemSpacing: return 1;
      default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

}  // namespace

GradientToolBar::GradientToolBar(QWidget* parent) : QToolBar(parent) {
  auto* style = new TightToolBarStyle;
  // The bar parents the style, so the style is deleted with the bar.
  style->setParent(this);
  setStyle(style);
}

// The main window's tool-bar area sizes the bar by its hint.
QSize GradientToolBar::sizeHint() const { return QSize(QToolBar::sizeHint().width(), kHeight); }

QSize GradientToolBar::minimumSizeHint() const {
  return QSize(QToolBar::minimumSizeHint().width(), kHeight);
}

void GradientToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The gradient runs from cream at the top edge to the window colour at the bottom.
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, kCream);
  gradient.setColorAt(1, palette().color(QPalette::Window));
  painter.fillRect(rect(), gradient);
}

void ReaderComboBox::showPopup() {
  // The callback runs before the list opens, so anything it changes in the items is seen in the
  // popup.
  if (onDropDown) onDropDown();
  QComboBox::showPopup();
}

}  // namespace velomir
