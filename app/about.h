// The about window: product name, version, description and, when the
// build names one, the maker's web address, which opens in the default
// browser.
#pragma once

#include <QDialog>
#include <QLabel>
#include <string>

#include "app/app_services.h"

namespace velomir {

// The maker's web address, a setting of the build (VELOMIR_MAKER_URL);
// empty when the build names none.
std::string MakerUrl();

class TAboutBox : public QDialog {
 public:
  // Without an address the link line stays hidden and opens nothing.
  TAboutBox(QWidget* mainWindow, UrlOpener& urls, std::string url = MakerUrl());

  void OKButtonClick();
  void Label1Click();
  // Shown without blocking the main window.
  void ShowAbout();

 private:
  UrlOpener& urls_;
  std::string url_;
};

}  // namespace velomir
