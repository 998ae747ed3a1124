// The main window: tool bar, menu, reader list, the card page with the card
// picture, indicator, holder panel and identification grids, the data page
// with its tabs of record grids, and the status bar. It owns the screen
// model, the card data, the card access and the read workflow, and after
// every command and poll mirrors the screen model into its widgets.
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/app_services.h"
#include "app/archive_filling.h"
#include "app/busy_read.h"
#include "card/card_access.h"
#include "ddd/card_download.h"
#include "ddd/public_keys.h"
#include "ddd/verification.h"
#include "download/read_workflow.h"
#include "report/period_report.h"
#include "views/screen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QTabBar;
class QTableView;
class QToolButton;

namespace velomir {

class AnalysisPanels;
class ArchivePage;
class G2Panels;
class GridModel;
class TAuthenticityForm;
class ReaderComboBox;
class TAboutBox;
class TDwlForm;
class TSettings;

// Hands the progress of a plan to the download window once it exists (it
// is created after the main window).
class ProgressRelay : public ProgressSink {
 public:
  TDwlForm* window = nullptr;
  std::function<void()> beforeShow;  // the main window mirrors its reset state
  void ShowWindow() override;
  void HideWindow() override;
  void TreeChanged(const std::vector<ProgressNode>& nodes) override;
  void BytesChanged(const ReadProgress& progress) override;
  bool CancelRequested() override;
};

// Forwards the hand-over of a read to the views and notes that a card was
// shown.
class ShownCardDisplay : public CardDisplay {
 public:
  explicit ShownCardDisplay(CardDisplay& inner) : inner_(inner) {}
  void ShowDriverCard() override { shown = true, inner_.ShowDriverCard(); }
  void ShowWorkshopCard() override { shown = true, inner_.ShowWorkshopCard(); }
  void ShowControlCard() override { shown = true, inner_.ShowControlCard(); }
  void ShowCompanyCard() override { shown = true, inner_.ShowCompanyCard(); }
  bool shown = false;

 private:
  CardDisplay& inner_;
};

class TSDIAppForm : public QMainWindow {
 public:
  // Builds the window and runs FormCreate. When the PC/SC context cannot be
  // opened the critical error is shown and `exitStatus` becomes non-zero:
  // the process is to end.
  explicit TSDIAppForm(const AppServices& services);
  ~TSDIAppForm() override;

  // The windows created after this one at start-up.
  void AttachWindows(TAboutBox* about, TDwlForm* download, TSettings* settings);

  bool ending() const { return exitStatus_ != 0; }
  int exitStatus() const { return exitStatus_; }

  // Handlers of the window.
  void FormCreate();
  void FormClose();
  void ComboBox2DropDown();
  void TabControl1Change();
  void Timer1Timer();
  void ToolConnectButtonClick();
  void CutItemClick();
  void ToolButton1Click();
  void CopyItemClick();
  void ToolButton2Click();
  void PasteItemClick();
  void ToolButton4Click();
  void ToolButton5Click();
  void ToolButton6Click();
  void ApplyG2Root();
  void FileNew1Execute();
  void FileOpenSavedItemClick();
  void FileExit1Execute();
  void Help1Click();
  void ToolBut_Save2Excel_Click();
  // "Сохранить файл карты (.ddd)...": the card download shown, through a
  // save dialog.
  void FileSaveCardFileClick();
  // "Подлинность данных...": the verification of the card download shown.
  void FileAuthenticityClick();
  // "Печать отчёта...": the period report of the card shown, in a print
  // preview whose print button opens the system print dialog.
  void FilePrintReportClick();
  // "Сохранить отчёт (PDF)...": the same as a PDF/A-1b file. Both ask for
  // the period first (Dialogs::ChooseReportPeriod).
  void FileSaveReportClick();
  // "Печать протокола выгрузки..." and "Сохранить протокол (PDF)...": the
  // download protocol of the card download shown.
  void FilePrintProtocolClick();
  void FileSaveProtocolClick();
  void SpecificConditionPanelResize();
  // A click on an infringement: the activity tab on that day.
  void OpenAnalysedDay(const std::string& day);
  // "Archive": the page "Архив" in place of the card and data pages.
  void ToolArchiveButtonClick();
  // A download of the archive (a card download file's bytes) shown as if
  // it was just read; false after the message of one that cannot be.
  bool OpenArchivedDownload(const std::vector<uint8_t>& file, const std::string& name,
                            const report::Source& source);

  // Copies the screen model into the widgets.
  void Mirror();

  // The geometry the window had when it last closed (empty: none yet).
  const QByteArray& rememberedGeometry() const { return rememberedGeometry_; }
  // Stores what the window remembers between runs.
  void Remember();

  const Screen& screen() const { return screen_; }
  const CardData& data() const { return *data_; }
  CardAccess& card() { return card_; }
  ReadWorkflow& workflow() { return workflow_; }
  DownloadSettings& downloadSettings() { return settings_; }
  QTimer* timer() const { return timer_; }
  EventPump& pump() { return pump_; }
  bool reading() const { return reading_; }
  // The trust root of reads and opened card files (the European root key
  // unless replaced).
  void SetTrustRoot(const TrustRoots& roots);
  TAuthenticityForm* authenticityForm() const { return authenticityForm_; }
  const AppServices& services() const { return services_; }
  std::string StartFolder() const;
  const TrustRoots& trustRoots() const { return trustRoots_; }
  // "Сохранять в архив" and "Архив".
  ArchiveSettings& archiveSettings() { return archiveSettings_; }
  // The time of the archive's sources and due dates (the system's).
  void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
  uint32_t Now() const { return clock_(); }
  ArchivePage* archivePage() const { return archivePage_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // A filter combo box of the data page and the screen-model box it shows.
  struct ComboBinding {
    QComboBox* box;
    ComboBox Screen::*field;
    void (*handler)(Screen&, const CardData&);
    ComboBox shown;  // the state last mirrored or chosen by the user
  };

  void BuildMenu();
  void BuildToolBar();
  QWidget* BuildCardPage();
  QWidget* BuildHolderPanel(QWidget* parent);
  QWidget* BuildDataPage();
  QWidget* BuildEventsPanel(QWidget* parent);
  QWidget* BuildActivityPanel(QWidget* parent);
  QWidget* BuildVehiclesUsedPanel(QWidget* parent);
  QWidget* BuildPlacesPanel(QWidget* parent);
  QWidget* BuildSpecificConditionPanel(QWidget* parent);
  QWidget* BuildCardControlPanel(QWidget* parent);
  QWidget* BuildCalibrationPanel(QWidget* parent);
  QTableView* AddGrid(QWidget* parent, int number, const Grid& grid);
  QComboBox* AddFilterCombo(QWidget* bar, const char* name, ComboBox Screen::*field,
                            void (*handler)(Screen&, const CardData&), QRect where, bool editable);
  void ComboChanged(ComboBinding& binding, int index);
  void InstallGridClicks();
  void ReaderChosen(int index);
  void RunRead();
  void LoadHolderIcons();
  // The title: what the window shows, after the program's name.
  void SetTitle(const std::string& shown);
  // Opens a card download file; false after the message of one that is not.
  bool OpenCardFile(const std::string& path);
  // The status line, the two actions and the authenticity window follow
  // the card download shown.
  void ShowAuthenticity();
  // Stores the card download file shown in the archive when the settings
  // say so, and tells the outcome in the status line.
  void FillArchive(const std::string& file, archive::Source source);
  // The card or data page comes back in place of the archive page.
  void LeaveArchivePage();

  void MirrorGrids();
  void MirrorCombos();
  void MirrorHolderPanel();
  void MirrorTabs();
  void MirrorVisibility();
  void MirrorPictures();

  AppServices services_;
  EventPump pump_;
  PumpingPcsc pcsc_;
  std::unique_ptr<CardData> data_;
  Screen screen_;
  CardAccess card_;
  DownloadSettings settings_;
  ProgressRelay progress_;
  ViewsDisplay display_;
  ShownCardDisplay shownDisplay_;
  ReadWorkflow workflow_;

  TAboutBox* about_ = nullptr;
  TDwlForm* download_ = nullptr;
  TSettings* settingsForm_ = nullptr;

  // The card download of the card shown (a driver or workshop card read,
  // or a card file opened) and its verification; nothing for other cards
  // and saved folders.
  struct ShownDownload {
    CardDownload download;
    SignatureReport signatures;
    std::string suggestedName;  // of the save dialog
  };
  std::optional<ShownDownload> shownDownload_;
  // The download the reports name (its signatures are shownDownload_'s,
  // verified against the roots in force); of the driver or workshop card
  // shown, else nothing.
  std::optional<report::Source> reportSource_;
  // Over [first, last] of the period given, else every day of the card.
  std::optional<report::PeriodReport> ShownReport(
      std::optional<std::pair<uint32_t, uint32_t>> period = std::nullopt) const;
  std::optional<report::DownloadProtocol> ShownProtocol() const;
  // The report over the period the user chooses; nothing on cancel.
  std::optional<report::PeriodReport> ChosenReport();
  TrustRoots trustRoots_;
  ArchiveSettings archiveSettings_;
  std::function<uint32_t()> clock_ = SystemTimeNow;
  QLabel* archiveStatus_ = nullptr;  // the outcome of the last filling
  ArchivePage* archivePage_ = nullptr;
  bool gen1FromSettings_ = false;  // trustRoots_.gen1 is the settings' key file
  TAuthenticityForm* authenticityForm_ = nullptr;
  QToolButton* authenticityButton_ = nullptr;
  QLabel* cardExpiredLabel_ = nullptr;  // "срок действия карты истёк" in the status bar
  QLabel* cardExpiredMark_ = nullptr;  // the same on the card page

  std::string lastFolder_;
  std::string chosenReader_;
  QByteArray rememberedGeometry_;

  int exitStatus_ = 0;
  bool reading_ = false;
  bool contextReleased_ = false;
  QTimer* timer_ = nullptr;

  // Widgets mirrored from the screen model.
  ReaderComboBox* comboBox2_ = nullptr;
  QLabel* cardImage_ = nullptr;
  QLabel* ledIcon_ = nullptr;
  QLabel* holderLabel_ = nullptr;
  QLabel* holderLangLabel_ = nullptr;
  std::map<QString, QLabel*> holderIcons_;
  std::vector<std::pair<HolderField Screen::*, QWidget*>> holderWidgets_;
  QLineEdit* edit10_ = nullptr;
  QLineEdit* edit11_ = nullptr;
  QTabBar* tabBar_ = nullptr;
  std::map<std::string, QWidget*> panels_;
  std::array<QTableView*, 11> grids_{};
  std::array<GridModel*, 11> models_{};
  std::vector<std::unique_ptr<ComboBinding>> combos_;
  std::vector<std::string> shownTabs_;
  std::unique_ptr<AnalysisPanels> analysisPanels_;
  std::unique_ptr<G2Panels> g2Panels_;
  ComboBox shownReaders_;
};

}  // namespace velomir
