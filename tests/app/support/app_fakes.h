// Fakes of the windows' outside worlds for window tests and the
// screenshot program: recorded messages, scripted dialogs, recorded URLs,
// and the one QApplication of the process (offscreen unless told).
#pragma once

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"

namespace velomir::testing {

class RecordingMessages : public MessageSink {
 public:
  std::vector<Message> shown;
  std::function<void(const Message&)> onShow;  // runs inside the "modal" box
  void Show(const Message& message) override {
    shown.push_back(message);
    if (onShow) onShow(message);
  }
};

class ScriptedDialogs : public Dialogs {
 public:
  std::string folder;  // "" is a cancel
  std::vector<std::string> folderTitles;
  std::optional<std::string> existingFolder;  // nothing is a cancel
  struct FolderAsked {
    std::string title;
    std::string start;
  };
  std::vector<FolderAsked> existingAsked;
  std::optional<std::string> saveName;
  ExportFilter saveFilter = ExportFilter::Text;
  int saveCalls = 0;
  bool textOffered = false;
  std::string saveStart;
  bool replace = true;
  std::vector<std::string> replaceAsked;
  std::optional<std::string> cardFileName;     // nothing is a cancel
  std::optional<std::string> reportFileName;   // nothing is a cancel
  std::vector<std::string> reportSuggested;    // the name each report dialog offered
  std::optional<std::string> rootCertificate;  // nothing is a cancel
  std::vector<std::string> rootAsked;          // the start of each root chooser
  // The period a report dialog gives: `period`, else the whole span; a
  // cancel when periodCancelled.
  std::optional<std::pair<uint32_t, uint32_t>> period;
  bool periodCancelled = false;
  std::vector<std::pair<uint32_t, uint32_t>> periodAsked;  // the span each was offered
  std::optional<std::string> gen1RootKey;                  // nothing is a cancel
  std::vector<std::string> gen1RootAsked;
  struct CardFileAsked {
    std::string start;
    std::string suggested;
  };
  std::vector<CardFileAsked> cardFileAsked;

  std::string ChooseFolder(QWidget*, const std::string& title) override {
    folderTitles.push_back(title);
    return folder;
  }
  std::optional<std::string> ChooseExistingFolder(QWidget*, const std::string& title,
                                                  const std::string& start) override {
    existingAsked.push_back({title, start});
    return existingFolder;
  }
  std::optional<ExportChoice> SaveFileName(QWidget*, bool offered,
                                           const std::string& start) override {
    ++saveCalls;
    textOffered = offered;
    saveStart = start;
    if (!saveName) return std::nullopt;
    return ExportChoice{*saveName, saveFilter};
  }
  std::optional<std::string> SaveReportFileName(QWidget*, const std::string&,
                                                const std::string& suggested) override {
    reportSuggested.push_back(suggested);
    return reportFileName;
  }
  std::optional<std::string> SaveCardFileName(QWidget*, const std::string& start,
                                              const std::string& suggested) override {
    cardFileAsked.push_back({start, suggested});
    return cardFileName;
  }
  std::optional<std::string> ChooseRootCertificate(QWidget*, const std::string& start) override {
    rootAsked.push_back(start);
    return rootCertificate;
  }
  std::optional<std::string> ChooseGen1RootKey(QWidget*, const std::string& start) override {
    gen1RootAsked.push_back(start);
    return gen1RootKey;
  }
  std::optional<std::pair<uint32_t, uint32_t>> ChooseReportPeriod(QWidget*, uint32_t first,
                                                                  uint32_t last) override {
    periodAsked.emplace_back(first, last);
    if (periodCancelled) return std::nullopt;
    return period.value_or(std::make_pair(first, last));
  }
  bool ConfirmReplace(QWidget*, const std::string& path) override {
    replaceAsked.push_back(path);
    return replace;
  }
};

class RecordingUrls : public UrlOpener {
 public:
  std::vector<std::string> opened;
  void Open(const std::string& url) override { opened.push_back(url); }
};

// The remembered settings of the windows go to a folder of the process's
// own, never to the user's.
inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "velomir-tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QTemporaryDir settingsFolder(QDir::tempPath() +
                                      QStringLiteral("/velomir-settings-XXXXXX"));
  // The upload folder starts at the home folder, and the window saves the
  // card download file of every read there: a home of the process's own.
  static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velomir-home-XXXXXX"));
  static const bool homeSet = qputenv("HOME", home.path().toLocal8Bit());
  (void)homeSet;
  // Every read and opened card file goes into the default archive: the
  // process's own too.
  static const bool dataSet = qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  (void)dataSet;
  static QApplication* application = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    auto* created = new QApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("velomir-tests"));
    return created;
  }();
  return *application;
}

// Forgets everything the windows remembered.
inline void ForgetSettings() {
  Application();
  QSettings().clear();
}

}  // namespace velomir::testing
