#include "app/startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/about.h"
#include "app/download_form.h"
#include "app/sdimain.h"
#include "app/settings_form.h"

namespace velomir {

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows& AppWindows::operator=(AppWindows&&) noexcept = default;

namespace {

void CentreOnScreen(QWidget* window) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
}

}  // namespace

AppWindows CreateWindows(const AppServices& services) {
  AppWindows windows;
  windows.main = std::make_unique<TSDIAppForm>(services);
  if (windows.main->ending()) return windows;
  TSDIAppForm* main = windows.main.get();
  windows.about = new TAboutBox(main, services.urls);
  windows.download = new TDwlForm(main, main->pump());
  windows.settings = new TSettings(main, main->downloadSettings(), services.dialogs);
  windows.settings->AttachArchive(main->archiveSettings());
  main->AttachWindows(windows.about, windows.download, windows.settings);
  return windows;
}

int RunVelomir(QApplication& application, const AppServices& services) {
  AppWindows windows = CreateWindows(services);
  if (windows.main->ending()) return windows.main->exitStatus();
  // Where the user left it, else centred.
  if (windows.main->rememberedGeometry().isEmpty() ||
      !windows.main->restoreGeometry(windows.main->rememberedGeometry())) {
    CentreOnScreen(windows.main.get());
  }
  windows.main->show();
  return application.exec();
}

}  // namespace velomir
