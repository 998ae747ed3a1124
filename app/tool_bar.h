// The tool bar with its cream-to-menu gradient, and the reader list that
// refills itself each time it drops down.
#pragma once

#include <QComboBox>
#include <QToolBar>
#include <functional>

namespace velomir {

class GradientToolBar : public QToolBar {
 public:
  explicit GradientToolBar(QWidget* parent);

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
