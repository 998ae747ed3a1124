// The tool bar with its cream-to-menu gradient, and the reader list that
// refills itself each time it drops down.
#pragma once

#include <QComboBox>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace velomir {

class GradientToolBar : public QToolBar {
 public:
  explicit GradientToolBar(QWidget* parent);
  static constexpr int kHeight = 46;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A tool button with its 32 x 32 picture at the top and the caption in a
// small font right under it, so that both fit the 46-pixel bar.
class CaptionedToolButton : public QToolButton {
 public:
  explicit CaptionedToolButton(QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ReaderComboBox : public QComboBox {
 public:
  explicit ReaderComboBox(QWidget* parent) : QComboBox(parent) {}
  // ComboBox2DropDown: called before the list opens.
  std::function<void()> onDropDown;

  void showPopup() override;
};

}  // namespace velomir
