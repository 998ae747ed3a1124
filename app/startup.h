// Start-up of the program: the four windows in their order, then the
// event loop until the main window closes.
#pragma once

#include <memory>

#include "app/app_services.h"

class QApplication;

namespace velomir {

class TAboutBox;
class TDwlForm;
class TSDIAppForm;
class TSettings;

struct AppWindows {
  std::unique_ptr<TSDIAppForm> main;
  // Owned by the main window.
  TAboutBox* about = nullptr;
  TDwlForm* download = nullptr;
  TSettings* settings = nullptr;
  AppWindows();
  ~AppWindows();
  AppWindows(AppWindows&&) noexcept;
  AppWindows& operator=(AppWindows&&) noexcept;
};

// The main window, the about window, the download window and the settings
// window, in this order. When the main window's creation ended the process
// (no PC/SC context) only the main window exists and main->ending() holds.
AppWindows CreateWindows(const AppServices& services);

// Creates the windows, shows the main window and runs the event loop.
// With `terminal` (velomir --terminal), or when the setting "Автоматическая
// выгрузка" is on, the depot terminal (app/terminal_form.h) takes the main
// window's place; its "Обычный режим" switches the setting off and opens
// the main window, and switching the setting on in the main window's
// settings turns the main window into the terminal.
// Returns the exit status: non-zero when the process ended at start-up.
int RunVelomir(QApplication& application, const AppServices& services, bool terminal = false);

}  // namespace velomir
