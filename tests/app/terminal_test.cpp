// The depot terminal on FakePcsc: a card put in is read, archived and
// summarised on the panel by the poll alone, the panel readies itself for
// the next card when the card is taken out, and a failed read or archive
// says why on the panel, never in a message box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <fstream>

#include "app/remembered_settings.h"
#include "app/terminal_form.h"
#include "archive/archive_location.h"
#include "ddd/public_keys.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

class Terminal : public ::testing::Test {
 public:
  void SetUp() override {
    ForgetSettings();
    pcsc.AddReader(kReader);
    options.archive = archive::LocationOf(ArchiveFile());
    options.download = DefaultDownloadSettings();
    options.download.saveCardFile = true;
    options.download.uploadFolder = folder.path().toStdString();
    Start();
  }

  void Start() {
    form =
        std::make_unique<TTerminalForm>(AppServices{pcsc, files, messages, dialogs, urls}, options);
    const std::vector<uint8_t> root = sim::TestRootKeyFile();
    form->SetTrustRoot(*ParseEuropeanPublicKey(Bytes(root.data(), root.size())));
    form->show();
  }

  std::string ArchiveFile() const { return folder.filePath("archive.sqlite").toStdString(); }

  std::string Text(const char* name) {
    auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
    if (label == nullptr) throw std::runtime_error(std::string("no label ") + name);
    return label->isHidden() ? std::string() : label->text().toStdString();
  }
  std::string Colour(const char* name) {
    return form->findChild<QLabel*>(QString::fromLatin1(name))->styleSheet().toStdString();
  }

  // The card goes in and the poll sees it, as the terminal's timer does.
  void Insert(sim::CardImage card) {
    pcsc.InsertCard(kReader, std::move(card));
    form->Timer1Timer();
  }
  void TakeOut() {
    pcsc.RemoveCard(kReader);
    form->Timer1Timer();
  }

  std::unique_ptr<archive::ArchiveStore> Store() {
    auto opened = archive::OpenArchive(options.archive);
    if (auto* failure = std::get_if<std::string>(&opened)) throw std::runtime_error(*failure);
    return std::move(std::get<std::unique_ptr<archive::ArchiveStore>>(opened));
  }

  QTemporaryDir folder;
  sim::FakePcsc pcsc;
  RealFileSystem files;
  RecordingMessages messages;
  ScriptedDialogs dialogs;
  RecordingUrls urls;
  TerminalOptions options;
  std::unique_ptr<TTerminalForm> form;
};

TEST_F(Terminal, CardPutInIsReadArchivedAndSummarisedWithoutAClick) {
  EXPECT_TRUE(form->timer()->isActive());  // the poll runs by itself
  EXPECT_EQ(Text("TerminalHeadline"), "Вставьте карту");
  EXPECT_EQ(Text("TerminalDetail"), "Автоматическая выгрузка: считывающее устройство " + kReader);

  Insert(sim::SampleDriverCard());

  ASSERT_EQ(form->cycles(), 1);
  ASSERT_TRUE(form->summary());
  EXPECT_EQ(Text("TerminalHeadline"), "Карту можно извлечь");
  const auto holders = std::get<std::vector<archive::HolderSummary>>(Store()->Holders());
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(Text("TerminalHolder"), "Петров Сергей Николаевич,  карта RUS " + holders[0].card);
  EXPECT_EQ(Text("TerminalVerdict"), "Подлинность данных: подписи верны");
  EXPECT_EQ(Text("TerminalArchive"), "Выгрузка сохранена в архив");
  const std::vector<uint32_t>& days = form->summary()->newDays;
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(Text("TerminalNewDays"), "Новые дни: " + std::to_string(days.size()) + " (" +
                                         DateText(days.front()) + " – " + DateText(days.back()) +
                                         ")");
  const auto archived =
      std::get<std::vector<archive::ArchivedDay>>(Store()->Days(holders[0].key, 0, UINT32_MAX));
  EXPECT_EQ(archived.size(), days.size());
  // The sample's weeks hold infringements: each is a row of the table.
  const std::size_t found = form->summary()->infringements.size();
  ASSERT_GT(found, 0u);
  EXPECT_EQ(Text("TerminalInfringementCount"), "Нарушения в новых днях: " + std::to_string(found));
  EXPECT_EQ(form->findChild<QTableWidget*>("TerminalInfringements")->rowCount(),
            static_cast<int>(found));
  EXPECT_EQ(Text("TerminalDue"),
            "Следующая выгрузка — не позднее " +
                DateText(archive::DueOf(holders[0].lastDownload, holders[0].lastDownload).day));
  EXPECT_TRUE(messages.shown.empty());  // no message box waited for a click
  // The card file was saved as the window saves it.
  EXPECT_FALSE(form->workflow().storedCardFile().empty());

  // Out: ready for the next card. The same card again: nothing new.
  TakeOut();
  EXPECT_EQ(Text("TerminalHeadline"), "Вставьте карту");
  EXPECT_EQ(Text("TerminalHolder"), "");
  form->Timer1Timer();
  EXPECT_EQ(form->cycles(), 1);
  Insert(sim::SampleDriverCard());
  ASSERT_EQ(form->cycles(), 2);
  EXPECT_EQ(Text("TerminalHeadline"), "Карту можно извлечь");
  EXPECT_EQ(Text("TerminalNewDays"), "Новых дней нет");
  EXPECT_EQ(Text("TerminalInfringementCount"), "Нарушений в новых днях не найдено");
  // A card left in is not read again.
  form->Timer1Timer();
  EXPECT_EQ(form->cycles(), 2);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Terminal, UnverifiedReadIsArchivedButNotShownAsAuthentic) {
  form->SetTrustRoot(TrustRoots());  // the European root: the TEST chain is not verified
  Insert(sim::SampleDriverCard());
  ASSERT_TRUE(form->summary());
  EXPECT_FALSE(form->summary()->authentic);
  EXPECT_EQ(Text("TerminalVerdict").rfind("Подлинность данных: ", 0), 0u);
  EXPECT_EQ(Text("TerminalVerdict").find("подписи верны"), std::string::npos);
  EXPECT_EQ(Colour("TerminalVerdict").find("#008000"), std::string::npos);
  EXPECT_EQ(Text("TerminalArchive"), "Выгрузка сохранена в архив");
}

// Whatever went wrong, the panel says it in red and lets the card go; the
// next card starts afresh.
TEST_F(Terminal, FailedReadOrArchiveIsSaidOnThePanel) {
  const struct {
    const char* what;
    std::function<void(Terminal&)> arrange;
    sim::CardImage card;
    std::string detail;   // TerminalDetail
    std::string archive;  // the start of TerminalArchive
  } cases[] = {
      {"card pulled out during the read",
       [](Terminal& t) { t.pcsc.removeCardAfter = t.pcsc.transmitCount() + 60; },
       sim::SampleDriverCard(), "Карта не прочитана: извлеките её и вставьте снова", ""},
      {"control card", [](Terminal&) {}, sim::SampleControlCard(),
       "Выгрузка не сохранена в архив: в архиве хранятся выгрузки карт водителя и мастерской", ""},
      {"archive that is no database",
       [](Terminal& t) {
         std::ofstream(t.ArchiveFile(), std::ios::binary)
             << std::string(4096, 'x');  // not an SQLite file
       },
       sim::SampleDriverCard(), "Выгрузка не сохранена: карту нужно прочитать снова",
       "Выгрузка не сохранена в архив: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(*this);
    Insert(c.card);
    EXPECT_EQ(Text("TerminalHeadline"), "Карту можно извлечь");
    EXPECT_NE(Colour("TerminalHeadline").find("#c00000"), std::string::npos);
    EXPECT_EQ(Text("TerminalDetail"), c.detail);
    EXPECT_EQ(Text("TerminalArchive").rfind(c.archive, 0), 0u) << Text("TerminalArchive");
    EXPECT_EQ(Text("TerminalNewDays"), "");
    EXPECT_EQ(Text("TerminalDue"), "");
    EXPECT_TRUE(messages.shown.empty());
    TakeOut();
    pcsc.removeCardAfter.reset();
    QFile::remove(QString::fromStdString(ArchiveFile()));
  }
  // The files the read could not read are named, as the download window
  // marks them.
  pcsc.removeCardAfter = pcsc.transmitCount() + 60;
  Insert(sim::SampleDriverCard());
  EXPECT_EQ(Text("TerminalNotes").rfind("Ошибка: Не прочитаны файлы: ", 0), 0u)
      << Text("TerminalNotes");
}

TEST_F(Terminal, NoReaderIsSaidAndAReaderPluggedInLaterIsUsed) {
  pcsc.RemoveReader(kReader);
  form.reset();
  Start();
  EXPECT_EQ(Text("TerminalDetail"), "Считывающее устройство не найдено");
  pcsc.AddReader(kReader);
  form->Timer1Timer();
  EXPECT_EQ(Text("TerminalDetail"), "Автоматическая выгрузка: считывающее устройство " + kReader);
  Insert(sim::SampleDriverCard());
  EXPECT_EQ(form->cycles(), 1);
}

template <typename T>
T* ShownWindow() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* window = dynamic_cast<T*>(top); window != nullptr && window->isVisible()) {
      return window;
    }
  }
  return nullptr;
}

// Runs the steps one after another in the event loop, each once the one
// before it has returned and the events it queued have run.
void RunSteps(std::vector<std::function<void()>> steps, std::size_t next = 0) {
  if (next >= steps.size()) return;
  QTimer::singleShot(0, [steps = std::move(steps), next]() mutable {
    steps[next]();
    RunSteps(std::move(steps), next + 1);
  });
}

bool AutomaticDownload() {
  return LoadRememberedSettings({DefaultDownloadSettings(), {}, {}, {}}).download.automaticDownload;
}

// The setting starts the terminal in place of the main window; "Обычный
// режим" switches it off and opens the main window; switching it on in
// the settings turns the main window into the terminal again.
TEST(TerminalMode, TheSettingChoosesTheTerminalAndBothWaysSwitch) {
  WindowRig rig;
  rig.pcsc.AddReader(kReader);
  RememberedSettings remembered = LoadRememberedSettings({DefaultDownloadSettings(), {}, {}, {}});
  remembered.download.automaticDownload = true;
  StoreRememberedSettings(remembered);

  std::vector<std::string> seen;
  RunSteps({
      [&] {
        TTerminalForm* terminal = ShownWindow<TTerminalForm>();
        seen.push_back(terminal ? "terminal" : "no terminal");
        if (terminal) terminal->findChild<QPushButton*>("TerminalLeaveButton")->click();
      },
      [&] {
        seen.push_back(ShownWindow<TSDIAppForm>() ? "main" : "no main");
        seen.push_back(AutomaticDownload() ? "on" : "off");
        seen.push_back(ShownWindow<TTerminalForm>() ? "terminal" : "no terminal");
        TSDIAppForm* main = ShownWindow<TSDIAppForm>();
        if (main == nullptr) return;
        OnModalDialog([](QWidget* dialog) {
          dialog->findChild<QCheckBox*>("AutomaticDownloadCheckBox")->setChecked(true);
          dialog->close();
        });
        main->ToolButton6Click();
      },
      [&] {
        seen.push_back(ShownWindow<TSDIAppForm>() ? "main" : "no main");
        seen.push_back(AutomaticDownload() ? "on" : "off");
        TTerminalForm* terminal = ShownWindow<TTerminalForm>();
        seen.push_back(terminal ? "terminal" : "no terminal");
        if (terminal) terminal->close();
      },
  });
  const int status = RunVelomir(Application(), rig.services());
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"terminal", "main", "off", "no terminal", "no main",
                                            "on", "terminal"}));
  EXPECT_TRUE(rig.messages.shown.empty());
}

}  // namespace
}  // namespace velomir::testing
