// The about window: product name, version, description and the maker's
// web address, which opens in the default browser.
#pragma once

#include <QDialog>
#include <QLabel>
#include <string>

#include "app/app_services.h"

namespace velomir {

// The maker's web address, a setting of the build.
std::string MakerUrl();

class TAboutBox : public QDialog {
 public:
  TAboutBox(QWidget* mainWindow, UrlOpener& urls);

  void OKButtonClick();
  void Label1Click();
  // Shown without blocking the main window.
  void ShowAbout();

 private:
  UrlOpener& urls_;
};

}  // namespace velomir
