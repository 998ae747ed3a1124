// Start-up of the program to the first paint of its main window, offscreen:
// the four windows created as at start-up (the PC/SC context opened and the
// reader list filled through FakePcsc, with a sample card in the reader),
// the main window shown, and events run until it has been painted. The
// first start-up of the process (fonts and artwork loaded cold) is the
// counter cold_ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/pictures.h"
#include "app/sdimain.h"
#include "app/startup.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"

namespace velomir::bench {
namespace {

class SilentMessages : public MessageSink {
 public:
  void Show(const Message&) override {}
};

class NoDialogs : public Dialogs {
 public:
  std::string ChooseFolder(QWidget*, const std::string&) override { return {}; }
  std::optional<ExportChoice> SaveFileName(QWidget*, bool, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveCardFileName(QWidget*, const std::string&,
                                              const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseRootCertificate(QWidget*, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseGen1RootKey(QWidget*, const std::string&) override {
    return std::nullopt;
  }
  bool ConfirmReplace(QWidget*, const std::string&) override { return false; }
};

class NoBrowser : public UrlOpener {
 public:
  void Open(const std::string&) override {}
};

QApplication& Application() {
  static int argc = 1;
  static char name[] = "velomir_bench_window_startup";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The windows read their remembered settings at start: from a folder of
  // the benchmark's own, never the user's.
  static QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  static QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("velomir-bench"));
  static const bool fonts = (InstallFontSubstitutes(), true);
  (void)fonts;
  return application;
}

// Notes the first paint of the main window or of anything inside it.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* window) : window_(window) {}
  bool painted = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Paint && object->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(object);
      if (widget == window_ || window_->isAncestorOf(widget)) painted = true;
    }
    return false;
  }

 private:
  QWidget* window_;
};

struct Services {
  sim::FakePcsc pcsc;
  RealFileSystem files;
  SilentMessages messages;
  NoDialogs dialogs;
  NoBrowser urls;
  AppServices app{pcsc, files, messages, dialogs, urls};
  Services() { pcsc.InsertCard("Virtual Reader 0", sim::SampleDriverCard()); }
};

// Creates the windows, shows the main one and runs events until its first
// frame is painted. False when it was not painted within ten seconds.
bool StartToFirstPaint(const AppServices& services, AppWindows& windows) {
  windows = CreateWindows(services);
  if (windows.main->ending()) return false;
  FirstPaint watcher(windows.main.get());
  Application().installEventFilter(&watcher);
  windows.main->show();
  QElapsedTimer waited;
  waited.start();
  while (!watcher.painted && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  Application().removeEventFilter(&watcher);
  return watcher.painted;
}

double ColdStartMilliseconds(const AppServices& services) {
  static const double cold = [&] {
    QElapsedTimer timer;
    timer.start();
    AppWindows windows;
    const bool painted = StartToFirstPaint(services, windows);
    return painted ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1.0;
  }();
  return cold;
}

void BM_MainWindowToFirstPaint(benchmark::State& state) {
  Application();
  Services services;
  const double cold = ColdStartMilliseconds(services.app);
  for (auto _ : state) {
    AppWindows windows;
    if (!StartToFirstPaint(services.app, windows)) {
      state.SkipWithError("the main window was not painted");
      break;
    }
    state.PauseTiming();
    windows = AppWindows();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["cold_ms"] = cold;
}
BENCHMARK(BM_MainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir::bench
