// The outside worlds of the windows: PC/SC, the file system, message boxes,
// the platform dialogs and the web browser. The program passes the real
// ones (main.cpp); window tests pass fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "card/pcsc_api.h"
#include "export/tsv_export.h"
#include "model/file_system.h"
#include "model/messages.h"

class QWidget;

namespace velomir {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The folder chooser; the empty text when the user cancels.
  virtual std::string ChooseFolder(QWidget* parent, const std::string& title) = 0;
  // The chooser of an existing folder, opened at `start`; nothing on
  // cancel. A chooser that cannot start at a given folder is the plain one.
  virtual std::optional<std::string> ChooseExistingFolder(QWidget* parent, const std::string& title,
                                                          const std::string& start) {
    (void)start;
    std::string folder = ChooseFolder(parent, title);
    if (folder.empty()) return std::nullopt;
    return folder;
  }
  // The chooser of "Открыть...": a saved card folder or a card download
  // file (.ddd, .esm, .c1b, .tgd), opened at `start`; nothing on cancel.
  // A chooser of folders only is the plain folder chooser.
  virtual std::optional<std::string> ChooseCardToOpen(QWidget* parent, const std::string& title,
                                                      const std::string& start) {
    return ChooseExistingFolder(parent, title, start);
  }
  // The chooser of a root certificate file, opened at `start`; nothing on
  // cancel.
  virtual std::optional<std::string> ChooseRootCertificate(QWidget* parent,
                                                           const std::string& start) = 0;
  // The same for the file of a gen1 root key (144 bytes).
  virtual std::optional<std::string> ChooseGen1RootKey(QWidget* parent,
                                                       const std::string& start) = 0;
  // The save dialog of a card download file, opened at `start` with the
  // name `suggested`, filter "Файл карты (*.ddd)"; it asks before
  // replacing an existing file. Nothing on cancel.
  virtual std::optional<std::string> SaveCardFileName(QWidget* parent, const std::string& start,
                                                      const std::string& suggested) = 0;
  // The save dialog of the export, opened at `start`, with the filters
  // "Книга Excel (*.xlsx)" and, when textOffered, "Текст (*.xls)"; it asks
  // before replacing an existing file. Nothing on cancel.
  virtual std::optional<ExportChoice> SaveFileName(QWidget* parent, bool textOffered,
                                                   const std::string& start) = 0;
  // The save dialog of a report, opened at `start` with the name
  // `suggested`, filter "Документ PDF (*.pdf)"; it asks before replacing an
  // existing file. Nothing on cancel (and from a chooser that has none).
  virtual std::optional<std::string> SaveReportFileName(QWidget* parent, const std::string& start,
                                                        const std::string& suggested) {
    (void)parent, (void)start, (void)suggested;
    return std::nullopt;
  }
  // The period of a report, within the days of the card [first, last]
  // (TimeReal of 00:00): its first and last day, or nothing on cancel. A
  // chooser that asks nothing gives the whole span.
  virtual std::optional<std::pair<uint32_t, uint32_t>> ChooseReportPeriod(QWidget* parent,
                                                                          uint32_t first,
                                                                          uint32_t last) {
    (void)parent;
    return std::make_pair(first, last);
  }
  // Asks whether an existing file may be replaced.
  virtual bool ConfirmReplace(QWidget* parent, const std::string& path) = 0;
};

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens the address in the default web browser.
  virtual void Open(const std::string& url) = 0;
};

struct AppServices {
  PcscApi& pcsc;
  FileSystem& files;
  MessageSink& messages;
  Dialogs& dialogs;
  UrlOpener& urls;
};

}  // namespace velomir
