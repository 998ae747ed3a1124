/*
 * Creates the main window and the windows that depend on it, and switches the running process
 * between that main window and the depot terminal. Modes holds either windows_ or terminal_. A
 * switch is queued with a zero-delay timer, and the old window is deleted with deleteLater after
 * it is hidden. RunVelomir chooses the first mode, runs the event loop, and returns the status
 * recorded by Modes when that status is non-zero.
 */
#include "app/startup.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/about.h"
#include "app/download_form.h"
#include "app/remembered_settings.h"
#include "app/sdimain.h"
#include "app/settings_form.h"
#include "app/terminal_form.h"

namespace velomir {

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows& AppWindows::operator=(AppWindows&&) noexcept = default;

namespace {

void CentreOnScreen(QWidget* window) {
  // availableGeometry leaves out taskbars and docks. Without a primary screen the window keeps its
  // position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
  }
}

}  // namespace

AppWindows CreateWindows(const AppServices& services) {
  AppWindows windows;
  windows.main = std::make_unique<TSDIAppForm>(services);
  // When the main window is ending, no other windows are created and the three pointers stay null.
  if (windows.main->ending()) return windows;
  TSDIAppForm* main = windows.main.get();
  // The three windows are parented to main, so they are destroyed with it.
  windows.about = new TAboutBox(main, services.urls);
  windows.download = new TDwlForm(main, main->pump());
  windows.settings = new TSettings(main, main->downloadSettings(), services.dialogs);
  windows.settings->AttachArchive(main->archiveSettings());
  main->AttachWindows(windows.about, windows.download, windows.settings);
  return windows;
}

namespace {

// One of the two at a time: the main window with its windows, or the
// depot terminal. A switch happens after the handler that asked for it
// has returned.
class Modes {
 public:
  explicit Modes(const AppServices& services) : services_(services) {}

  // False when the process is to end (no PC/SC context).
  bool StartMain() {
    windows_ = CreateWindows(services_);
    TSDIAppForm* main = windows_.main.get();
    if (main->ending()) {
      status_ = main->exitStatus();
      return false;
    }
    // Where the user left it, else centred.
    if (main->rememberedGeometry().isEmpty() ||
        !main->restoreGeometry(main->rememberedGeometry())) {
      CentreOnScreen(main);
    }
    // "Автоматическая выгрузка" switched on in the settings.
    QObject::connect(windows_.settings, &QDialog::finished, main, [this, main] {
      if (!main->downloadSettings().automaticDownload) return;
      // The zero-delay timer defers MainToTerminal until the finished signal and the dialog's exec
      // have returned, because MainToTerminal destroys the dialog's parent.
      QTimer::singleShot(0, main, [this] { MainToTerminal(); });
    });
    main->show();
    return true;
  }

  bool StartTerminal() {
    terminal_ = std::make_unique<TTerminalForm>(services_, RememberedTerminalOptions());
    terminal_->SetLeave(
        [this] { QTimer::singleShot(0, terminal_.get(), [this] { TerminalToMain(); }); });
    terminal_->showMaximized();
    // The terminal still shows even when it cannot read, and the status it records becomes the
    // process's exit status in RunVelomir.
    if (terminal_->ending()) status_ = terminal_->exitStatus();
    return true;  // the panel says why it cannot read
  }

  int status() const { return status_; }

 private:
  void MainToTerminal() {
    TSDIAppForm* main = windows_.main.get();
    // A read in progress refuses the switch; the automatic setting stays on.
    if (main == nullptr || main->reading()) return;
    main->Remember();
    main->timer()->stop();
    main->FormClose();
    for (QWidget* window : std::initializer_list<QWidget*>{windows_.about, windows_.download,
                                                           windows_.settings, main}) {
      if (window != nullptr) window->hide();
    }
    main->deleteLater();
    // The unique_ptr gives up ownership so that deleteLater alone destroys main and its child
    // windows; windows_ is then reset to null pointers.
    windows_.main.release();
    windows_ = AppWindows();
    StartTerminal();
  }

  void TerminalToMain() {
    DownloadSettings defaults = DefaultDownloadSettings();
    defaults.saveCardFile = true;  // as the main window
    RememberedSettings remembered = LoadRememberedSettings({defaults, {}, {}, {}});
    // Switching automatic download off in the stored settings makes the next start open the main
    // window.
    remembered.download.automaticDownload = false;
    StoreRememberedSettings(remembered);
    terminal_->Stop();
    terminal_->hide();
    terminal_.release()->deleteLater();
    // If the main window cannot start, the event loop ends with its status.
    if (!StartMain()) QCoreApplication::exit(status_);
  }

  const AppServices& services_;
  AppWindows windows_;
  std::unique_ptr<TTerminalForm> terminal_;
  int status_ = 0;
};

}  // namespace

int RunVelomir(QApplication& application, const AppServices& services, bool terminal) {
  Modes modes(services);
  const bool automatic =
      LoadRememberedSettings({DefaultDownloadSettings(), {}, {}, {}}).download.automaticDownload;
  if (terminal || automatic) {
    modes.StartTerminal();
  } else if (!modes.StartMain()) {
    return modes.status();
  }
  const int status = application.exec();
  // A non-zero status recorded by Modes overrides the event loop's own result.
  return modes.status() != 0 ? modes.status() : status;
}

}  // namespace velomir
