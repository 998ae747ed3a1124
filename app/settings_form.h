// The settings window: whether downloaded files are saved to disk, whether
// the card download file (.ddd) is, and into which folder; the files of
// the roots; whether a read marks the card as downloaded; on the page
// "Терминал", the depot terminal; on the page "Архив", whether reads and
// opened card files go into the archive and where it is. Its controls write
// the
// settings at once.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "app/app_services.h"
#include "app/archive_filling.h"
#include "download/read_workflow.h"

namespace velomir {

class TSettings : public QDialog {
 public:
  TSettings(QWidget* mainWindow, DownloadSettings& settings, Dialogs& dialogs);

  void UploadCheckBoxClick();
  void CardFileCheckBoxClick();
  void UploadPathButtonClick();
  void G2RootButtonClick();
  void Gen1RootButtonClick();
  // Shows the window modally, centred on the main window.
  void ShowModal();
  // Adds the page "Архив", whose controls write `archive`.
  void AttachArchive(ArchiveSettings& archive);

 private:
  DownloadSettings& settings_;
  Dialogs& dialogs_;
  QWidget* mainWindow_;
  void EnableFolder();

  QCheckBox* uploadCheckBox_;
  QCheckBox* cardFileCheckBox_;
  QLineEdit* uploadPathEdit_;
  QPushButton* uploadPathButton_;
  QLineEdit* g2RootEdit_;
  QPushButton* g2RootButton_;
  QLineEdit* gen1RootEdit_;
  QPushButton* gen1RootButton_;
  QCheckBox* automaticCheckBox_;  // "Автоматическая выгрузка"
  QCheckBox* markCardCheckBox_;
  ArchiveSettings* archive_ = nullptr;
};

}  // namespace velomir
