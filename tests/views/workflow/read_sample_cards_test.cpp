// A sample driver card and a sample workshop card read through the fake
// PC/SC service and the download plan, then shown: what each tab holds.
#include <gtest/gtest.h>

#include <memory>

#include "card/card_access.h"
#include "download/read_workflow.h"
#include "sim/fake_pcsc.h"
#include "sim/sample_cards.h"
#include "tests/support/memory_file_system.h"
#include "views/card_views.h"

namespace velomir {
namespace {

// The single reader that the fake PC/SC service offers.
constexpr char kReader[] = "Virtual Reader 0";

// Keeps every message text, so a test can assert that reading showed none.
class SilentMessages : public MessageSink {
 public:
  void Show(const Message& message) override { shown.push_back(message.text); }
  std::vector<std::string> shown;
};

// Drops every progress call.
class NoProgress : public ProgressSink {
 public:
  void ShowWindow() override {}
  void HideWindow() override {}
  void TreeChanged(const std::vector<ProgressNode>&) override {}
};

// Reads the card in the reader as the "GetData" command does.
struct Reader {
  // The card has to be in the reader before the context is opened and the reader list is filled.
  // Only then can the presence poll find it for ReadCommand.
  explicit Reader(sim::CardImage image) {
    pcsc.AddReader(kReader);
    pcsc.InsertCard(kReader, std::move(image));
    card.OpenContext();
    workflow.FillReaderList();
    workflow.PollCardPresence();
    workflow.ReadCommand();
  }
  // Members are built in the order they are declared, so each one here comes before the members
  // that hold references to it; workflow, which refers to all of them, is last.
  sim::FakePcsc pcsc;
  std::unique_ptr<CardData> data = std::make_unique<CardData>();
  CardAccess card{pcsc, *data};
  Screen screen = NewScreen();
  SilentMessages messages;
  NoProgress progress;
  test::MemoryFileSystem files;  // saving is off: never written
  DownloadSettings settings{false, "/"};
  ViewsDisplay display{screen, *data};
  ReadWorkflow workflow{card, screen, messages, progress, files, settings, display};
};

TEST(ReadSampleCardsTest, DriverCardFillsEveryTab) {
  // The sample driver card, read in full by the constructor.
  Reader r(sim::SampleDriverCard());
  const Screen& s = r.screen;
  ASSERT_TRUE(r.messages.shown.empty());
  EXPECT_EQ(s.TabControl1,
            (std::vector<std::string>{"События/Ошибки", "Деятельность", "Использование ТС",
                                      "Местность", "Специальные состояния", "Контроль"}));
  // The download raised the ISO 8859-5 names to Windows-1251.
  EXPECT_EQ(s.StringGrid8.Cell(1, 11), "Петров");
  EXPECT_EQ(s.StringGrid8.Cell(1, 5), "15.03.2021    09:30 GMT");
  EXPECT_EQ(s.HolderLabel, "Водитель");
  EXPECT_EQ(s.HolderLangLabel, "RU");
  EXPECT_TRUE(s.visible.Panel3);
  EXPECT_TRUE(s.visible.Panel4);

  EXPECT_EQ(s.StringGrid1.Cell(0, 1), "  003 - Нестыковка времени");
  // 42 activity days, newest first, from 19.05.2024 back to 08.04.2024. April 8 to 30 is 23 days
  // and May 1 to 19 is 19 days, so every day in that span is listed.
  EXPECT_EQ(s.ComboBox3.items.size(), 42u);
  EXPECT_EQ(s.ComboBox3.items.front(), "19.05.2024");
  EXPECT_EQ(s.ComboBox3.items.back(), "08.04.2024");
  EXPECT_EQ(s.StringGrid2.Cell(1, 1), "Отдых");
  EXPECT_EQ(s.ComboBox5.items.front(), "19.05.2024");
  EXPECT_GT(s.StringGrid3.RowCount(), 2);
  EXPECT_EQ(s.ComboBox6.items.front(), "19.05.2024");
  EXPECT_GT(s.StringGrid4.RowCount(), 2);
  // The card control tab lists three items.
  EXPECT_EQ(s.ComboBox4.items.size(), 3u);
  EXPECT_EQ(s.StringGrid6.Cell(1, 9), "RUC0000004217001");
}

TEST(ReadSampleCardsTest, WorkshopCardFillsEveryTabAndTheCalibrations) {
  Reader r(sim::SampleWorkshopCard());
  const Screen& s = r.screen;
  ASSERT_TRUE(r.messages.shown.empty());
  // A workshop card adds a seventh tab, "Калибровка", to the six of a driver card.
  ASSERT_EQ(s.TabControl1.size(), 7u);
  EXPECT_EQ(s.TabControl1[1], "Деятельность водителя");
  EXPECT_EQ(s.TabControl1[6], "Калибровка");
  EXPECT_EQ(s.HolderLabel, "Мастер");
  EXPECT_EQ(s.StringGrid8.Cell(1, 14), "Кузнецов");
  EXPECT_FALSE(s.Edit8.visible);
  EXPECT_EQ(s.ComboBox3.items.size(), 16u);
  // No control is recorded on this sample card.
  EXPECT_EQ(s.StringGrid6.Cell(0, 0), "Проверка не проводилась");
  EXPECT_EQ(s.StringGrid10.RowCount(), 13);
  EXPECT_EQ(s.StringGrid9.Cell(0, 0), "Калибровка от  07.06.2024    11:17 GMT ");
  EXPECT_EQ(s.StringGrid9.Cell(1, 1), "Инспекция");

  // The click acts on a copy, so the screen checked above stays as read.
  Screen clicked = s;
  StringGrid10MouseUp(clicked, *r.data, 0, 0);
  EXPECT_EQ(clicked.StringGrid9.Cell(1, 1), "Активация");
}

}  // namespace
}  // namespace velomir
