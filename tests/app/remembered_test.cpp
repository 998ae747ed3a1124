// What the window remembers between runs (QSettings in the tests' own
// folder), and the title naming what the window shows.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <fstream>

#include "export/workbook.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "tests/app/support/window_rig.h"
#include "tests/support/temporary_folder.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

class Remembered : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "exports");
    rig.pcsc.AddReader(kReader);
    rig.pcsc.AddReader("Second Reader 1");
  }

  // Closes the window as the user does, and starts the program again.
  void Restart() {
    rig.main().close();
    rig.Start();
  }

  template <typename T>
  T* InSettings(const char* name) {
    return rig.windows.settings->findChild<T*>(QString::fromLatin1(name));
  }

  test::TemporaryFolder temporary;
  fs::path folder{temporary.path()};
  WindowRig rig;
};

TEST_F(Remembered, SettingsReaderFolderAndGeometryComeBackAtTheNextStart) {
  rig.Start();
  EXPECT_EQ(rig.Find<QComboBox>("ComboBox2")->currentText(), QString::fromStdString(kReader));
  InSettings<QCheckBox>("UploadCheckBox")->click();
  InSettings<QCheckBox>("CardFileCheckBox")->click();  // on by default: now off
  InSettings<QLineEdit>("UploadPathEdit")->setText(QString::fromStdString(folder.string()));
  rig.Find<QComboBox>("ComboBox2")->setCurrentIndex(1);
  rig.main().resize(1100, 800);
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  std::ofstream((folder / "gen1.bin").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(key.data()), static_cast<std::streamsize>(key.size()));
  InSettings<QLineEdit>("Gen1RootEdit")
      ->setText(QString::fromStdString((folder / "gen1.bin").string()));

  rig.InsertCard(sim::SampleDriverCard(), "Second Reader 1");
  rig.main().ToolButton2Click();
  rig.dialogs.saveName = (folder / "exports" / "report").string();
  rig.dialogs.saveFilter = ExportFilter::Workbook;
  rig.main().ToolBut_Save2Excel_Click();
  EXPECT_EQ(rig.dialogs.saveStart, folder.string());  // none saved to yet: the upload folder
  EXPECT_TRUE(fs::exists(folder / "exports" / "report.xlsx"));

  Restart();
  EXPECT_TRUE(InSettings<QCheckBox>("UploadCheckBox")->isChecked());
  EXPECT_EQ(InSettings<QLineEdit>("UploadPathEdit")->text().toStdString(), folder.string());
  EXPECT_TRUE(rig.main().downloadSettings().saveToDisk);
  EXPECT_FALSE(InSettings<QCheckBox>("CardFileCheckBox")->isChecked());
  EXPECT_FALSE(rig.main().downloadSettings().saveCardFile);
  EXPECT_EQ(rig.Find<QComboBox>("ComboBox2")->currentText(), "Second Reader 1");
  EXPECT_EQ(rig.main().card().SelectedReaderName(), "Second Reader 1");
  EXPECT_EQ(rig.main().downloadSettings().gen1RootFile, (folder / "gen1.bin").string());
  EXPECT_EQ(InSettings<QLineEdit>("Gen1RootEdit")->text().toStdString(),
            (folder / "gen1.bin").string());
  EXPECT_TRUE(rig.messages.shown.empty());
  rig.main().ToolBut_Save2Excel_Click();  // no card read yet: refused before any dialog
  rig.main().FileOpenSavedItemClick();
  ASSERT_FALSE(rig.dialogs.existingAsked.empty());
  EXPECT_EQ(rig.dialogs.existingAsked.back().start, (folder / "exports").string());

  QWidget restored;
  ASSERT_TRUE(restored.restoreGeometry(rig.main().rememberedGeometry()));
  EXPECT_EQ(restored.size(), QSize(1100, 800));

  // A reader that is gone leaves the first one chosen.
  rig.pcsc.RemoveReader("Second Reader 1");
  Restart();
  EXPECT_EQ(rig.main().card().SelectedReaderName(), kReader);
}

// "Отмечать выгрузку на карте" is on at the first start, writes the
// setting the read obeys, and comes back as it was left.
TEST_F(Remembered, MarkingTheCardComesBack) {
  rig.Start();
  auto* mark = InSettings<QCheckBox>("MarkCardCheckBox");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->text(), "Отмечать выгрузку на карте");
  EXPECT_TRUE(mark->isChecked());
  EXPECT_TRUE(rig.main().downloadSettings().markCardDownload);
  mark->click();
  EXPECT_FALSE(rig.main().downloadSettings().markCardDownload);
  Restart();
  EXPECT_FALSE(InSettings<QCheckBox>("MarkCardCheckBox")->isChecked());
  EXPECT_FALSE(rig.main().downloadSettings().markCardDownload);
  InSettings<QCheckBox>("MarkCardCheckBox")->click();
  Restart();
  EXPECT_TRUE(InSettings<QCheckBox>("MarkCardCheckBox")->isChecked());
  EXPECT_TRUE(rig.main().downloadSettings().markCardDownload);
}

// How the analysis reads time without the card comes back too, and the
// workbook exported says which reading it used.
TEST_F(Remembered, TheReadingOfTimeWithoutTheCardComesBack) {
  rig.Start();
  EXPECT_FALSE(rig.Find<QCheckBox>("NoCardAsUnknown")->isChecked());
  EXPECT_FALSE(rig.main().screen().noCardAsUnknown);
  rig.Find<QCheckBox>("NoCardAsUnknown")->setChecked(true);
  Restart();
  EXPECT_TRUE(rig.main().screen().noCardAsUnknown);
  rig.InsertCard(sim::SampleDriverCard());
  rig.main().ToolButton2Click();
  EXPECT_TRUE(rig.Find<QCheckBox>("NoCardAsUnknown")->isChecked());
  const std::optional<Workbook> book = BuildWorkbook(rig.main().screen(), rig.main().data());
  ASSERT_TRUE(book.has_value());
  bool said = false;
  for (const Sheet& sheet : book->sheets) {
    if (sheet.name == "Итоги") said = sheet.header.at(5) == "Без карты (считается неизвестным)";
  }
  EXPECT_TRUE(said);
  rig.Find<QCheckBox>("NoCardAsUnknown")->setChecked(false);
  Restart();
  EXPECT_FALSE(rig.main().screen().noCardAsUnknown);
}

TEST_F(Remembered, TitleNamesTheHolderAndCardOrTheFolderOpened) {
  rig.Start();
  EXPECT_EQ(rig.main().windowTitle(), "Brantor Velomir");
  const std::pair<sim::CardImage (*)(), const char*> cases[] = {
      {sim::SampleDriverCard, "Brantor Velomir - Петров Сергей Николаевич, RUD0000017543200"},
      {sim::SampleWorkshopCard, "Brantor Velomir - Кузнецов Андрей Викторович, RUM0000000318400"},
      {sim::SampleControlCard, "Brantor Velomir - Кузнецов Андрей Викторович, RUK0000012345100"},
      {sim::SampleCompanyCard, "Brantor Velomir - ООО \"Приморские перевозки\", RUC0000045678100"},
  };
  for (const auto& [make, title] : cases) {
    rig.InsertCard(make());
    rig.main().ToolButton2Click();
    EXPECT_EQ(rig.main().windowTitle().toStdString(), title);
    rig.pcsc.RemoveCard(kReader);
  }
  // A read that finds no card keeps the card shown, and its title.
  rig.main().Timer1Timer();
  rig.main().ToolButton2Click();
  EXPECT_EQ(rig.main().windowTitle().toStdString(), cases[3].second);

  rig.main().downloadSettings().saveToDisk = true;
  rig.main().downloadSettings().uploadFolder = folder.string();
  rig.InsertCard(sim::SampleDriverCard());
  rig.main().ToolButton2Click();
  std::string saved;  // the one card folder the read made
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory() && entry.path().filename() != "exports") saved = entry.path().string();
  }
  ASSERT_FALSE(saved.empty());
  rig.dialogs.existingFolder = saved;
  rig.main().FileOpenSavedItemClick();
  EXPECT_EQ(rig.main().windowTitle().toStdString(), "Brantor Velomir - " + saved);
}

}  // namespace
}  // namespace velomir::testing
