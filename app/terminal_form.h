// The depot terminal ("Автоматическая выгрузка", velomir --terminal): a
// window of one large panel that polls the reader; a card put in is read
// by the read workflow of the main window (signed, its files saved as the
// settings say), its download archived and summarised on the panel, and
// then the panel says "Карту можно извлечь", all without a click. A failed
// read or archive says why on the panel. Taking the card out readies the
// panel for the next card. The read's messages go to the panel, never to
// a message box that would wait for a click.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/app_services.h"
#include "app/busy_read.h"
#include "app/sdimain.h"
#include "archive/archive_location.h"
#include "archive/read_summary.h"
#include "download/read_workflow.h"

class QPushButton;

namespace velomir {

class TerminalPanel;

struct TerminalOptions {
  archive::Location archive;  // the setting "Архив"
  DownloadSettings download;  // the window's download settings
  std::string reader;         // the reader chosen in the window; "" for the first
  archive::ReadSummarySettings summary;
};

// The options of the settings the windows remember: the download settings
// and the reader of the main window, its analysis setting, and the archive
// of the setting "Архив" (by default the archive file of the user).
TerminalOptions RememberedTerminalOptions();

class TTerminalForm : public QWidget {
 public:
  // Opens the PC/SC context; when it cannot be opened the panel says so
  // and `ending()` holds.
  TTerminalForm(const AppServices& services, TerminalOptions options);
  ~TTerminalForm() override;

  bool ending() const { return exitStatus_ != 0; }
  int exitStatus() const { return exitStatus_; }

  // The poll: follows the reader, and a card that came starts the cycle.
  void Timer1Timer();

  // "Обычный режим": the button that leaves the terminal for the main
  // window (startup.cpp sets what it does); hidden while unset.
  void SetLeave(std::function<void()> leave);
  // Stops polling and releases the PC/SC context (before the main window
  // takes the reader).
  void Stop();

  // The last cycle's summary; nothing before the first and after a read
  // that gave no download to archive.
  const std::optional<archive::ReadSummary>& summary() const { return summary_; }
  int cycles() const { return cycles_; }
  ReadWorkflow& workflow() { return workflow_; }
  QTimer* timer() const { return timer_; }
  // The trust roots of the reads (the European root key and the built-in
  // gen2 root unless the settings name files).
  void SetTrustRoot(const TrustRoots& roots);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  class Messages : public MessageSink {
   public:
    std::vector<Message> shown;
    void Show(const Message& message) override { shown.push_back(message); }
  };
  class Progress : public ProgressSink {
   public:
    explicit Progress(TTerminalForm& form) : form_(form) {}
    void ShowWindow() override {}
    void HideWindow() override {}
    void TreeChanged(const std::vector<ProgressNode>& nodes) override;
    void BytesChanged(const ReadProgress& progress) override;
    void Reset() { file_.clear(), failed.clear(); }
    std::vector<std::string> failed;  // the files of the read that were not read

   private:
    TTerminalForm& form_;
    std::string file_;
  };

  void RunCycle();
  void ShowWaiting();
  void ApplyRootFiles();

  AppServices services_;
  TerminalOptions options_;
  EventPump pump_;
  PumpingPcsc pcsc_;
  std::unique_ptr<CardData> data_;
  Screen screen_;
  CardAccess card_;
  Messages messages_;
  Progress progress_{*this};
  ViewsDisplay display_;
  ShownCardDisplay shownDisplay_{display_};
  ReadWorkflow workflow_;
  TrustRoots trustRoots_;
  std::vector<Message> rootNotes_;  // root files of the settings that are no roots

  TerminalPanel* panel_ = nullptr;
  QPushButton* leaveButton_ = nullptr;
  std::function<void()> leave_;
  QTimer* timer_ = nullptr;
  std::optional<archive::ReadSummary> summary_;
  bool handled_ = false;  // the card in the reader has had its cycle
  bool reading_ = false;
  bool contextOpen_ = false;
  int cycles_ = 0;
  int exitStatus_ = 0;
};

}  // namespace velomir
