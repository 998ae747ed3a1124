// The settings window and the about window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

// Fixture shared by every test here: SetUp starts a fresh WindowRig, so the main window and the
// settings and about windows exist before any test body looks them up.
class Windows : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  // Looks up a child of the settings window by object name and type; Qt's findChild returns null
  // when there is none, which is why the first test asserts all four widgets before using them.
  template <typename T>
  T* InSettings(const char* name) {
    return rig.windows.settings->findChild<T*>(QString::fromLatin1(name));
  }
  WindowRig rig;
};

// Raw files off and the card download file on at the first start; the
// folder serves both, so it can be changed while either is on.
TEST_F(Windows, SettingsCheckBoxesSetSavingAndEnableTheFolder) {
  auto* raw = InSettings<QCheckBox>("UploadCheckBox");
  auto* cardFile = InSettings<QCheckBox>("CardFileCheckBox");
  auto* folder = InSettings<QLineEdit>("UploadPathEdit");
  auto* choose = InSettings<QPushButton>("UploadPathButton");
  // A reference to the live settings object, so every step below sees the checkbox changes as they
  // happen.
  DownloadSettings& settings = rig.main().downloadSettings();
  ASSERT_TRUE(raw && cardFile && folder && choose);
  EXPECT_EQ(raw->text(), "Сохранять файлы на диск");
  EXPECT_EQ(cardFile->text(), "Сохранять файл карты (.ddd)");
  EXPECT_EQ(choose->text(), "Выбрать");
  EXPECT_EQ(folder->text().toStdString(), DefaultDownloadSettings().uploadFolder);

  struct Step {
    QCheckBox* click;
    bool saveToDisk, saveCardFile;
  };
  // Each step clicks one box, or none for the first-start state, then gives the expected pair.
  // Trace: the start is false/true; clicking cardFile gives false/false, so the folder edit and
  // its button must be disabled; clicking raw then gives true/false and enables them again.
  const Step steps[] = {{nullptr, false, true}, {cardFile, false, false}, {raw, true, false},
                        {cardFile, true, true}, {raw, false, true},       {cardFile, false, false}};
  for (const Step& step : steps) {
    if (step.click != nullptr) step.click->click();
    SCOPED_TRACE(std::to_string(step.saveToDisk) + std::to_string(step.saveCardFile));
    EXPECT_EQ(raw->isChecked(), step.saveToDisk);
    EXPECT_EQ(cardFile->isChecked(), step.saveCardFile);
    EXPECT_EQ(settings.saveToDisk, step.saveToDisk);
    EXPECT_EQ(settings.saveCardFile, step.saveCardFile);
    // The folder edit and the choose button are enabled whenever either box is on, and disabled
    // only when both are off.
    EXPECT_EQ(folder->isEnabled(), step.saveToDisk || step.saveCardFile);
    EXPECT_EQ(choose->isEnabled(), step.saveToDisk || step.saveCardFile);
    // The folder is typed only right after raw is switched on (the third step), so the checks
    // after the loop show that the typed path reached the settings and survived the later steps,
    // including the final step where both boxes are off.
    if (step.click == raw && step.saveToDisk) folder->setText(QStringLiteral("/srv/cards"));
  }
  EXPECT_EQ(settings.uploadFolder, "/srv/cards");
  EXPECT_EQ(folder->text(), "/srv/cards");
}

TEST_F(Windows, FolderChooserWritesTheFolderAndACancelKeepsIt) {
  // Turns raw saving on so the chooser button is enabled before it is clicked.
  InSettings<QCheckBox>("UploadCheckBox")->click();
  auto* choose = InSettings<QPushButton>("UploadPathButton");
  auto* folder = InSettings<QLineEdit>("UploadPathEdit");

  // ScriptedDialogs hands this path back as the chosen folder; an empty string is a cancel.
  rig.dialogs.folder = "/media/usb";
  QTest::mouseClick(choose, Qt::LeftButton);
  EXPECT_EQ(folder->text(), "/media/usb");
  EXPECT_EQ(rig.main().downloadSettings().uploadFolder, "/media/usb");

  // Clearing the scripted answer makes the next dialog a cancel, so the edit and the setting must
  // keep the previous path.
  rig.dialogs.folder.clear();
  QTest::mouseClick(choose, Qt::LeftButton);
  EXPECT_EQ(folder->text(), "/media/usb");
  EXPECT_EQ(rig.main().downloadSettings().uploadFolder, "/media/usb");
  // Both clicks opened the dialog with the same title, so a cancel still asks the user first.
  EXPECT_EQ(rig.dialogs.folderTitles, (std::vector<std::string>{"Папка для сохранения файлов",
                                                                "Папка для сохранения файлов"}));
}

// The root chooser starts beside the file set (in the upload folder when
// none is), and a cancel keeps the file.
TEST_F(Windows, RootChooserWritesTheRootFileAndACancelKeepsIt) {
  // With no root file chosen yet, the chooser starts in this upload folder, which the first entry
  // of rootAsked confirms.
  rig.main().downloadSettings().uploadFolder = "/home/operator";
  auto* choose = InSettings<QPushButton>("G2RootButton");
  auto* root = InSettings<QLineEdit>("G2RootEdit");
  EXPECT_TRUE(root->text().isEmpty());

  rig.dialogs.rootCertificate = "/etc/velomir/erca-g2-root.bin";
  QTest::mouseClick(choose, Qt::LeftButton);
  EXPECT_EQ(root->text(), "/etc/velomir/erca-g2-root.bin");
  EXPECT_EQ(rig.main().downloadSettings().g2RootFile, "/etc/velomir/erca-g2-root.bin");

  // reset() makes the next dialog a cancel. That second dialog starts in the chosen file's folder,
  // "/etc/velomir/", with its trailing slash.
  rig.dialogs.rootCertificate.reset();
  QTest::mouseClick(choose, Qt::LeftButton);
  EXPECT_EQ(rig.main().downloadSettings().g2RootFile, "/etc/velomir/erca-g2-root.bin");
  EXPECT_EQ(rig.dialogs.rootAsked, (std::vector<std::string>{"/home/operator", "/etc/velomir/"}));
}

// The gen1 root key's chooser, beside the gen2 one, works the same way.
TEST_F(Windows, Gen1RootChooserWritesTheKeyFileAndACancelKeepsIt) {
  rig.main().downloadSettings().uploadFolder = "/home/operator";
  auto* choose = InSettings<QPushButton>("Gen1RootButton");
  auto* key = InSettings<QLineEdit>("Gen1RootEdit");
  ASSERT_NE(choose, nullptr);
  EXPECT_TRUE(key->text().isEmpty());
  rig.dialogs.gen1RootKey = "/etc/velomir/EC_PK.bin";
  QTest::mouseClick(choose, Qt::LeftButton);
  EXPECT_EQ(rig.main().downloadSettings().gen1RootFile, "/etc/velomir/EC_PK.bin");
  rig.dialogs.gen1RootKey.reset();
  QTest::mouseClick(choose, Qt::LeftButton);
  EXPECT_EQ(key->text(), "/etc/velomir/EC_PK.bin");
  EXPECT_EQ(rig.dialogs.gen1RootAsked,
            (std::vector<std::string>{"/home/operator", "/etc/velomir/"}));
  // The gen1 chooser records only in gen1RootAsked, so an empty rootAsked shows it never opened
  // the gen2 root dialog.
  EXPECT_TRUE(rig.dialogs.rootAsked.empty());
}

TEST_F(Windows, SettingsButtonAndMenuOpenTheWindowModally) {
  // Way 0 opens the settings from the tool button and way 1 from the menu action; both must show
  // the same window as the active modal widget.
  for (int way = 0; way < 2; ++way) {
    bool wasModal = false;
    // The zero-delay timer fires inside the modal loop the click starts. It checks which window is
    // modal, then closes it so the click can return.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      wasModal = modal == rig.windows.settings;
      if (modal != nullptr) modal->close();
    });
    if (way == 0) {
      QTest::mouseClick(rig.Find<QToolButton>("ToolButton6"), Qt::LeftButton);
    } else {
      rig.Find<QAction>("FileNewItem")->trigger();
    }
    EXPECT_TRUE(wasModal) << way;
  }
  EXPECT_EQ(rig.windows.settings->windowTitle(), "Настройки");
  // Both ways open the same settings window, so its title and fixed size are checked once, after
  // the loop.
  EXPECT_EQ(rig.windows.settings->size(), QSize(431, 321));
}

TEST_F(Windows, AboutShowsTheBuildsAddressAndOkHides) {
  rig.Find<QAction>("Help1")->trigger();
  TAboutBox* about = rig.windows.about;
  ASSERT_TRUE(about->isVisible());
  // The about box is not modal, so trigger() returns while it is still visible.
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->windowTitle(), "О программе");
  auto* ok = about->findChild<QPushButton*>(QStringLiteral("OKButton"));
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("ProductName"))->text(), "Velomir");
  EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Version"))->text(), "Версия 1.07 beta");
  auto* link = about->findChild<QLabel*>(QStringLiteral("Label1"));
  EXPECT_EQ(link->text().toStdString(), MakerUrl());
  // The link label's text is the build's address, and the label is shown only when that address is
  // not empty.
  EXPECT_EQ(link->isVisible(), !MakerUrl().empty());

  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(about->isVisible());
}

// The maker's address is shown and opened only when the build names one
// (VELOMIR_MAKER_URL, empty by default): no address is made up.
TEST_F(Windows, AboutLinkOpensOnlyANamedAddress) {
  // Each address gets its own about box and its own RecordingUrls, so what was opened is counted
  // per case.
  for (const std::string url : {"", "https://maker.test/velomir"}) {
    SCOPED_TRACE(url);
    RecordingUrls urls;
    TAboutBox about(nullptr, urls, url);
    about.ShowAbout();
    auto* link = about.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(link->isVisible(), !url.empty());
    EXPECT_EQ(link->text().toStdString(), url);
    if (url.empty()) {
      // With an empty address the label is hidden, so the click handler is called directly; it
      // must open nothing.
      about.Label1Click();
    } else {
      QTest::mouseClick(link, Qt::LeftButton);
    }
    EXPECT_EQ(urls.opened,
              url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url});
    // Opening the link leaves the about box shown.
    EXPECT_TRUE(about.isVisible());
  }
}

TEST_F(Windows, ExitReleasesTheContextAndClosesEveryWindow) {
  rig.Find<QAction>("Help1")->trigger();
  // The about box is opened first so exit is seen to hide it too; the PC/SC context must be held
  // (non-zero) before exit.
  ASSERT_NE(rig.main().card().connection().context, 0u);

  rig.Find<QAction>("FileExitItem")->trigger();

  EXPECT_FALSE(rig.main().isVisible());
  EXPECT_FALSE(rig.windows.about->isVisible());
  // Exit releases the context, which sets it back to zero and records a successful result.
  EXPECT_EQ(rig.main().card().connection().context, 0u);
  EXPECT_EQ(rig.main().card().connection().lastResult, kScardSuccess);
}

}  // namespace
}  // namespace velomir::testing
