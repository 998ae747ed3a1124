// Card download files in the window: the file of a read in the card folder,
// "Сохранить файл карты (.ddd)...", "Открыть..." of a card file, and the
// verification in the status line and the window "Подлинность данных".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/authenticity_form.h"
#include "ddd/ddd_file.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"
#include "tests/app/support/window_rig.h"
#include "tests/support/temporary_folder.h"

namespace velomir::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CardFileWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(upload / "elsewhere");
    rig.pcsc.AddReader(kReader);
    rig.Start();
    rig.main().downloadSettings().uploadFolder = upload.string();
  }

  void UseTestRoot() {
    const std::vector<uint8_t> file = sim::TestRootKeyFile();
    rig.main().SetTrustRoot(*ParseEuropeanPublicKey(Bytes(file.data(), file.size())));
  }
  void Read(sim::CardImage card) {
    rig.InsertCard(std::move(card));
    rig.main().ToolButton2Click();
    rig.pcsc.RemoveCard(kReader);
  }
  std::vector<fs::path> CardFiles() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(upload)) {
      if (entry.path().extension() == ".DDD") found.push_back(entry.path());
    }
    return found;
  }
  QToolButton* Status() { return rig.Find<QToolButton>("AuthenticityButton"); }
  std::string Verdict(const char* file) {
    QTreeWidget* tree = rig.main().authenticityForm()->tree();
    const auto found =
        tree->findItems(QString::fromLatin1(file), Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found[0]->text(1).toStdString() : "not one node";
  }
  // What the card page and the grids show, as text.
  std::vector<std::string> Widgets() {
    std::vector<std::string> shown;
    for (const char* edit :
         {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9"}) {
      shown.push_back(rig.Find<QLineEdit>(edit)->text().toStdString());
    }
    for (int grid = 1; grid <= 10; ++grid) {
      QAbstractItemModel* model = rig.Grid(grid)->model();
      for (int row = 0; row < model->rowCount(); ++row) {
        for (int col = 0; col < model->columnCount(); ++col)
          shown.push_back(rig.Cell(grid, col, row));
      }
    }
    for (int i = 0; i < rig.Tabs()->count(); ++i)
      shown.push_back(rig.Tabs()->tabText(i).toStdString());
    return shown;
  }

  test::TemporaryFolder temporary;
  fs::path upload{temporary.path()};
  WindowRig rig;
};

// On by default: a read puts the card's file into its card folder. The
// status line and the window "Подлинность данных" tell the verification;
// a card that is no signed download shows neither and saves nothing.
TEST_F(CardFileWindow, AReadSavesTheCardFileAndShowsItsVerification) {
  UseTestRoot();
  Read(sim::SampleDriverCard());
  ASSERT_TRUE(rig.messages.shown.empty());
  const std::vector<fs::path> files = CardFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].parent_path().filename(), "RUD0000017543200");
  EXPECT_TRUE(files[0].filename().string().starts_with("C_")) << files[0];
  EXPECT_TRUE(files[0].filename().string().ends_with("_С_Петров_RUD0000017543200.DDD")) << files[0];

  EXPECT_TRUE(Status()->isVisibleTo(&rig.main()));
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  EXPECT_TRUE(rig.Find<QAction>("FileSaveCardFileItem")->isEnabled());
  rig.main().FileAuthenticityClick();
  TAuthenticityForm* form = rig.main().authenticityForm();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle(), "Подлинность данных");
  EXPECT_EQ(Verdict("EF_Places.bin"), "подпись верна");
  EXPECT_EQ(Verdict("EF_ICC.bin"), "не подписывается");
  ASSERT_EQ(form->chain()->rowCount(), 2);
  EXPECT_EQ(form->chain()->item(0, 2)->text(), "RUS (0x2b)");
  EXPECT_EQ(form->chain()->item(1, 4)->text(), "сертификат верен");

  // Under the European root the test chain does not hold.
  rig.main().SetTrustRoot(EuropeanRootKey());
  Read(sim::SampleWorkshopCard());
  EXPECT_EQ(Status()->text(), "Подлинность данных: проверка невозможна");
  EXPECT_EQ(Verdict("EF_Calibration.bin"), "проверка невозможна");
  EXPECT_EQ(CardFiles().size(), 2u);

  Read(sim::SampleControlCard());
  EXPECT_FALSE(Status()->isVisibleTo(&rig.main()));
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(rig.Find<QAction>("FileSaveCardFileItem")->isEnabled());
  EXPECT_FALSE(rig.Find<QAction>("FileAuthenticityItem")->isEnabled());
  EXPECT_EQ(CardFiles().size(), 2u);
}

// Saved elsewhere and opened again, the card file shows the card as its
// read did, with the verification of the file.
TEST_F(CardFileWindow, SavedElsewhereAndOpenedShowsTheCardAsItsRead) {
  UseTestRoot();
  rig.main().downloadSettings().saveCardFile = false;
  // A read keeps the grids of tabs its card does not have: the open
  // starts from the state the read started from.
  Read(sim::SampleWorkshopCard());
  Read(sim::SampleDriverCard());
  ASSERT_TRUE(CardFiles().empty());
  const std::vector<std::string> afterRead = Widgets();
  const std::string title = rig.main().windowTitle().toStdString();

  const fs::path target = upload / "elsewhere" / "driver.DDD";
  rig.dialogs.cardFileName = target.string();
  rig.main().FileSaveCardFileClick();
  ASSERT_EQ(rig.dialogs.cardFileAsked.size(), 1u);
  EXPECT_TRUE(rig.dialogs.cardFileAsked[0].suggested.ends_with("_С_Петров_RUD0000017543200.DDD"));
  ASSERT_TRUE(rig.messages.shown.empty());
  const std::string saved = Contents(target);
  ASSERT_FALSE(saved.empty());

  Read(sim::SampleWorkshopCard());
  ASSERT_NE(Widgets(), afterRead);
  rig.dialogs.existingFolder = target.string();
  rig.main().FileOpenSavedItemClick();
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(Widgets(), afterRead);
  EXPECT_NE(rig.main().windowTitle().toStdString(), title);
  EXPECT_EQ(rig.main().windowTitle().toStdString(), "Brantor Velomir - " + target.string());
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");

  // The opened file saved again is the same file, under its own name first.
  const fs::path again = upload / "elsewhere" / "again.ddd";
  rig.dialogs.cardFileName = again.string();
  rig.main().FileSaveCardFileClick();
  EXPECT_EQ(rig.dialogs.cardFileAsked.back().suggested, "driver.DDD");
  EXPECT_EQ(Contents(again), saved);
}

// A file altered after the download opens with the altered file told; a
// malformed one gives the message and leaves the window as it was.
TEST_F(CardFileWindow, AlteredAndMalformedFiles) {
  UseTestRoot();
  Read(sim::SampleDriverCard());
  const fs::path file = CardFiles().at(0);
  std::string bytes = Contents(file);
  const fs::path altered = upload / "elsewhere" / "altered.ddd";
  bytes[bytes.size() - 200] ^= 0x01;  // inside the last signed file's data
  std::ofstream(altered, std::ios::binary) << bytes;
  rig.dialogs.existingFolder = altered.string();
  rig.main().FileOpenSavedItemClick();
  EXPECT_EQ(Status()->text(), "Подлинность данных: данные изменены");

  Read(sim::SampleWorkshopCard());
  const std::vector<std::string> before = Widgets();
  const QString title = rig.main().windowTitle();
  const fs::path truncated = upload / "elsewhere" / "truncated.ddd";
  std::ofstream(truncated, std::ios::binary) << Contents(file).substr(0, 300);
  rig.dialogs.existingFolder = truncated.string();
  rig.main().FileOpenSavedItemClick();
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_TRUE(rig.messages.shown[0].text.starts_with(
      "Файл не является файлом карты тахографа или повреждён.\n" + truncated.string() + ": "))
      << rig.messages.shown[0].text;
  EXPECT_EQ(rig.messages.shown[0].title, "Ошибка");
  EXPECT_EQ(Widgets(), before);
  EXPECT_EQ(rig.main().windowTitle(), title);
  EXPECT_EQ(rig.main().data().counts.cardType, kCardWorkshop);
}

// A card file with a second-generation part shows its chain below the
// first one and its files in their own branch; without the gen2 root the
// status line says that part is not checked. A gen1 file hides it again.
TEST_F(CardFileWindow, TheSecondGenerationPartHasItsChainAndBranch) {
  const std::vector<uint8_t> gen1Root = sim::TestRootKeyFile();
  const std::vector<uint8_t> gen2Root = sim::TestG2RootCertificate();
  const TrustRoots roots(*ParseEuropeanPublicKey(Bytes(gen1Root.data(), gen1Root.size())),
                         ParseG2RootCertificate(Bytes(gen2Root.data(), gen2Root.size())));
  const CardDownload gen1 = sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  const fs::path both = upload / "elsewhere" / "g2.DDD";
  const fs::path first = upload / "elsewhere" / "g1.DDD";
  std::ofstream(both, std::ios::binary)
      << WriteDddFile(sim::SignedDownloadOf(sim::SampleDriverG2Card(), kCardDriver));
  std::ofstream(first, std::ios::binary) << WriteDddFile(gen1);
  const auto open = [&](const TrustRoots& trusted, const fs::path& path) {
    rig.main().SetTrustRoot(trusted);
    rig.dialogs.existingFolder = path.string();
    rig.main().FileOpenSavedItemClick();
    rig.main().FileAuthenticityClick();
  };
  TAuthenticityForm* form = rig.main().authenticityForm();

  open(roots, both);
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  ASSERT_TRUE(form->g2Chain()->isVisible());
  ASSERT_EQ(form->g2Chain()->rowCount(), 3);
  EXPECT_EQ(form->g2Chain()->item(0, 4)->text(), "доверенный");
  EXPECT_EQ(form->g2Chain()->item(2, 4)->text(), "сертификат верен");
  const auto g2 =
      form->tree()->findItems("DF Tachograph_G2", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(g2.size(), 1);
  std::map<std::string, std::string> branch;
  for (int i = 0; i < g2[0]->childCount(); ++i) {
    branch[g2[0]->child(i)->text(0).toStdString()] = g2[0]->child(i)->text(1).toStdString();
  }
  EXPECT_EQ(branch["EF_Places.bin"], "подпись верна");
  EXPECT_EQ(branch["EF_Border_Crossings.bin"], "подпись верна");

  open(TrustRoots(roots.gen1), both);
  EXPECT_EQ(Status()->text(),
            "Подлинность данных: не проверено второе поколение (нет корневого сертификата), "
            "подписи первого поколения верны");
  EXPECT_EQ(Status()->styleSheet(),
            QStringLiteral("color: %1;").arg(ColourOf(VerdictColour::Doubtful).name()));
  EXPECT_EQ(form->g2Chain()->item(0, 4)->text(), "нет корневого сертификата");
  EXPECT_EQ(form->g2Chain()->item(1, 4)->text(), "не проверен");

  open(roots, first);
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  EXPECT_FALSE(form->g2Chain()->isVisible());
  EXPECT_TRUE(
      form->tree()->findItems("DF Tachograph_G2", Qt::MatchExactly | Qt::MatchRecursive).empty());
  EXPECT_TRUE(rig.messages.shown.empty());
}

// The gen2 root of the settings verifies the card file shown at once; a
// file that is no gen2 root says so and leaves the second generation
// unverified.
TEST_F(CardFileWindow, TheGen2RootOfTheSettingsVerifiesTheFileShown) {
  UseTestRoot();
  const fs::path both = upload / "elsewhere" / "g2.DDD";
  std::ofstream(both, std::ios::binary)
      << WriteDddFile(sim::SignedDownloadOf(sim::SampleDriverG2Card(), kCardDriver));
  const std::vector<uint8_t> g2Root = sim::TestG2RootCertificate();
  const fs::path rootFile = upload / "elsewhere" / "g2root.bin";
  std::ofstream(rootFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(g2Root.data()),
             static_cast<std::streamsize>(g2Root.size()));
  const std::vector<uint8_t> gen1Key = sim::TestRootKeyFile();
  const fs::path keyFile = upload / "elsewhere" / "gen1key.bin";
  std::ofstream(keyFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(gen1Key.data()),
             static_cast<std::streamsize>(gen1Key.size()));
  const std::string unchecked =
      "Подлинность данных: не проверено второе поколение (нет корневого сертификата), подписи "
      "первого поколения верны";

  rig.dialogs.existingFolder = both.string();
  rig.main().FileOpenSavedItemClick();
  EXPECT_EQ(Status()->text().toStdString(), unchecked);

  rig.main().downloadSettings().g2RootFile = rootFile.string();
  rig.main().ApplyG2Root();
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  EXPECT_TRUE(rig.messages.shown.empty());

  for (const fs::path& wrong : {keyFile, upload / "elsewhere" / "missing.bin"}) {
    rig.main().downloadSettings().g2RootFile = wrong.string();
    rig.main().ApplyG2Root();
    EXPECT_EQ(Status()->text().toStdString(), unchecked);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text,
              "Файл " + wrong.string() +
                  " не является корневым сертификатом или сертификатом связи второго "
                  "поколения: подписи второго поколения проверяются встроенным корневым "
                  "сертификатом ЕС");
    rig.messages.shown.clear();
  }
}

TEST_F(CardFileWindow, AReadOnlyTargetIsRefusedWithItsMessage) {
  Read(sim::SampleDriverCard());
  const fs::path target = upload / "elsewhere" / "kept.DDD";
  std::ofstream(target) << "kept";
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  rig.dialogs.cardFileName = target.string();
  rig.main().FileSaveCardFileClick();
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, "Файл доступен только для чтения: " + target.string());
  EXPECT_EQ(Contents(target), "kept");
}

// A card past its end of validity at its download is marked under its
// expiry date and in the status line; the next card that is not takes the
// marks away.
TEST_F(CardFileWindow, AnExpiredCardIsMarkedOnTheCardPageAndInTheStatusLine) {
  UseTestRoot();
  rig.main().downloadSettings().saveCardFile = false;
  auto* mark = rig.Find<QLabel>("CardExpiredMark");
  auto* status = rig.Find<QLabel>("CardExpiredLabel");
  Read(sim::ExpiredSampleDriverCard());
  EXPECT_TRUE(mark->isVisibleTo(&rig.main()));
  EXPECT_EQ(mark->text(), "срок действия карты истёк");
  EXPECT_EQ(mark->y(), rig.Find<QLineEdit>("Edit6")->y() + 26);
  EXPECT_TRUE(status->isVisibleTo(&rig.main()));
  EXPECT_EQ(status->text(), "срок действия карты истёк");
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  EXPECT_THAT(rig.main().authenticityForm()->reasons()->text().toStdString(),
              ::testing::StartsWith("• Срок действия карты истёк "));

  Read(sim::SampleDriverCard());
  EXPECT_FALSE(mark->isVisibleTo(&rig.main()));
  EXPECT_FALSE(status->isVisibleTo(&rig.main()));
}

// The window says why a download is not verified valid: the files it
// lacks, the certificate that is not trusted and by whose key it was
// issued; "Закрыть" closes it.
TEST_F(CardFileWindow, TheAuthenticityWindowSaysWhyAndCloses) {
  UseTestRoot();
  CardDownload cut = sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver);
  std::erase_if(cut.files, [](const DownloadedFile& f) { return f.fileId == 0x0506; });
  const fs::path path = upload / "elsewhere" / "cut.DDD";
  std::ofstream(path, std::ios::binary) << WriteDddFile(cut);
  rig.dialogs.existingFolder = path.string();
  rig.main().FileOpenSavedItemClick();
  rig.main().FileAuthenticityClick();
  TAuthenticityForm* form = rig.main().authenticityForm();
  EXPECT_EQ(Status()->text(), "Подлинность данных: неполные данные, нет файлов: EF_Places");
  EXPECT_NE(Status()->styleSheet(),
            QStringLiteral("color: %1;").arg(ColourOf(VerdictColour::Good).name()));
  EXPECT_EQ(form->summary()->text(), Status()->text());
  ASSERT_TRUE(form->reasons()->isVisible());
  EXPECT_EQ(form->reasons()->text(), "• Неполные данные: в файле карты нет файлов EF_Places");

  // The test chain under the European root: the member state's
  // certificate names the test root's key, which is not trusted.
  rig.main().SetTrustRoot(EuropeanRootKey());
  rig.main().FileOpenSavedItemClick();
  EXPECT_EQ(form->reasons()->text(),
            "• Неполные данные: в файле карты нет файлов EF_Places\n"
            "• Сертификат органа выдачи (EF_CA_Certificate) выдан ключом TST, ключ 0, которому "
            "нет доверия: доверенный корневой ключ — EC, ключ 0");

  QTest::mouseClick(form->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());

  // A whole, verified file gives no reasons.
  UseTestRoot();
  const fs::path whole = upload / "elsewhere" / "whole.DDD";
  std::ofstream(whole, std::ios::binary)
      << WriteDddFile(sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  rig.dialogs.existingFolder = whole.string();
  rig.main().FileOpenSavedItemClick();
  rig.main().FileAuthenticityClick();
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  EXPECT_FALSE(form->reasons()->isVisible());
  EXPECT_EQ(form->chain()->item(0, 1)->text(), "RUS, ключ 1");
}

// The gen1 root key of the settings verifies the card file shown in place
// of the built-in key; a file that is no key says so and leaves the
// built-in one; cleared, the built-in one again.
TEST_F(CardFileWindow, TheGen1RootOfTheSettingsVerifiesTheFileShown) {
  rig.main().SetTrustRoot(EuropeanRootKey());
  const fs::path path = upload / "elsewhere" / "g1.DDD";
  std::ofstream(path, std::ios::binary)
      << WriteDddFile(sim::SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  const fs::path keyFile = upload / "elsewhere" / "gen1key.bin";
  std::ofstream(keyFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(key.data()), static_cast<std::streamsize>(key.size()));
  rig.dialogs.existingFolder = path.string();
  rig.main().FileOpenSavedItemClick();
  EXPECT_EQ(Status()->text(), "Подлинность данных: проверка невозможна");

  rig.main().downloadSettings().gen1RootFile = keyFile.string();
  rig.main().ApplyG2Root();
  EXPECT_EQ(Status()->text(), "Подлинность данных: подписи верны");
  EXPECT_TRUE(rig.messages.shown.empty());

  const fs::path wrong = upload / "elsewhere" / "missing.bin";
  rig.main().downloadSettings().gen1RootFile = wrong.string();
  rig.main().ApplyG2Root();
  EXPECT_EQ(Status()->text(), "Подлинность данных: проверка невозможна");
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text,
            "Файл " + wrong.string() +
                " не является открытым ключом первого поколения (144 байта): подписи первого "
                "поколения проверяются встроенным ключом ЕС");

  rig.main().downloadSettings().gen1RootFile = keyFile.string();
  rig.main().ApplyG2Root();
  rig.main().downloadSettings().gen1RootFile.clear();
  rig.main().ApplyG2Root();
  EXPECT_EQ(Status()->text(), "Подлинность данных: проверка невозможна");
}

}  // namespace
}  // namespace velomir::testing
