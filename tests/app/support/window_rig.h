// The real windows on FakePcsc with recording fakes, and the look-ups the
// window tests and the screenshot program need.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "app/about.h"
#include "app/download_form.h"
#include "app/sdimain.h"
#include "app/settings_form.h"
#include "app/startup.h"
#include "model/file_system.h"
#include "sim/fake_pcsc.h"
#include "tests/app/support/app_fakes.h"

namespace velomir::testing {

inline const std::string kReader = "Virtual Reader 0";

// Runs `act` on the modal dialog once its event loop has shown it (the
// caller then opens the dialog); `act` must close it.
inline void OnModalDialog(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      act(dialog);
    } else {
      OnModalDialog(std::move(act));
    }
  });
}

struct WindowRig {
  sim::FakePcsc pcsc;
  RealFileSystem files;
  RecordingMessages messages;
  ScriptedDialogs dialogs;
  RecordingUrls urls;
  AppWindows windows;

  WindowRig() { ForgetSettings(); }

  AppServices services() { return AppServices{pcsc, files, messages, dialogs, urls}; }

  TSDIAppForm& Start() {
    windows = CreateWindows(services());
    windows.main->show();
    return *windows.main;
  }

  TSDIAppForm& main() { return *windows.main; }

  template <typename T = QWidget>
  T* Find(const char* name) {
    T* found = windows.main->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) throw std::runtime_error(std::string("no widget ") + name);
    return found;
  }

  QTableView* Grid(int number) {
    return Find<QTableView>(("StringGrid" + std::to_string(number)).c_str());
  }

  std::string Cell(int grid, int col, int row) {
    QTableView* view = Grid(grid);
    return view->model()->index(row, col).data().toString().toStdString();
  }

  QString PictureOf(const char* name) { return Find(name)->property("picture").toString(); }

  bool Shown(const char* name) { return !Find(name)->isHidden(); }

  // The card is in the reader and seen by one poll.
  void InsertCard(sim::CardImage image, const std::string& reader = kReader) {
    pcsc.InsertCard(reader, std::move(image));
    main().Timer1Timer();
  }

  QTabBar* Tabs() { return Find<QTabBar>("TabControl1Tabs"); }

  // What the main window shows of a card, as text: the title, the page,
  // the holder panel, every grid, the tabs and the status line.
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> shown{main().windowTitle().toStdString(),
                                   Shown("Panel1") ? "card page" : "data page",
                                   Shown("Panel3") ? "holder panel" : "no holder panel"};
    for (const char* edit : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9",
                             "Edit10", "Edit11"}) {
      shown.push_back(Find<QLineEdit>(edit)->text().toStdString());
    }
    for (int grid = 1; grid <= 10; ++grid) {
      QAbstractItemModel* model = Grid(grid)->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        for (int col = 0; col < model->columnCount(); ++col) shown.push_back(Cell(grid, col, row));
      }
      shown.push_back("end of grid");
    }
    for (int i = 0; i < Tabs()->count(); ++i) shown.push_back(Tabs()->tabText(i).toStdString());
    auto* status = Find<QToolButton>("AuthenticityButton");
    shown.push_back(status->isHidden() ? "no status" : status->text().toStdString());
    return shown;
  }
};

}  // namespace velomir::testing
