// The platform's message boxes, dialogs and browser behind the seams of
// app_services.h.
#pragma once

#include "app/app_services.h"

namespace velomir {

// Modal boxes without an owner window, with an OK button and the warning
// or stop icon.
class MessageBoxSink : public MessageSink {
 public:
  void Show(const Message& message) override;
};

// Fills the Dialogs seam of app_services.h: each member overrides one of its methods and takes the
// parent widget that the dialog is shown over.
class PlatformDialogs : public Dialogs {
 public:
  // Unlike the other choosers it returns a plain string rather than an optional, so its signature
  // gives callers no separate empty case.
  std::string ChooseFolder(QWidget* parent, const std::string& title) override;
  std::optional<std::string> ChooseExistingFolder(QWidget* parent, const std::string& title,
                                                  const std::string& start) override;
  std::optional<std::string> ChooseRootCertificate(QWidget* parent,
                                                   const std::string& start) override;
  std::optional<std::string> ChooseGen1RootKey(QWidget* parent, const std::string& start) override;
  std::optional<std::string> ChooseCardToOpen(QWidget* parent, const std::string& title,
                                              const std::string& start) override;
  std::optional<std::string> SaveReportFileName(QWidget* parent, const std::string& start,
                                                const std::string& suggested) override;
  std::optional<std::string> SaveCardFileName(QWidget* parent, const std::string& start,
                                              const std::string& suggested) override;
  // Returns an ExportChoice rather than a path alone, and the caller decides on each call whether
  // text is offered.
  std::optional<ExportChoice> SaveFileName(QWidget* parent, bool textOffered,
                                           const std::string& start) override;
  bool ConfirmReplace(QWidget* parent, const std::string& path) override;
  // Takes the first and last bounds of a period and returns a pair of the same 32-bit type, or
  // nothing.
  std::optional<std::pair<uint32_t, uint32_t>> ChooseReportPeriod(QWidget* parent, uint32_t first,
                                                                  uint32_t last) override;
};

class DesktopUrlOpener : public UrlOpener {
 public:
  // Returns nothing, so a caller cannot learn from this call whether the url was opened.
  void Open(const std::string& url) override;
};

}  // namespace velomir
