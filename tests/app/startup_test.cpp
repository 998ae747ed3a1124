// Start-up of the windows: the state FormCreate leaves, and the critical
// error without a PC/SC service.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "tests/app/support/window_rig.h"

namespace velomir::testing {
namespace {

// With no reader the reader list holds one empty item, the card picture shows NOSCARD and the LED
// is hidden with its off picture.
TEST(Startup, WithoutReaderShowsEmptyListNoCardAndPollsSilently) {
  WindowRig rig;
  TSDIAppForm& window = rig.Start();
  ASSERT_FALSE(window.ending());

  auto* readers = rig.Find<QComboBox>("ComboBox2");
  ASSERT_EQ(readers->count(), 1);
  EXPECT_EQ(readers->itemText(0), QString());
  EXPECT_EQ(rig.PictureOf("CardImage"), "NOSCARD");
  EXPECT_FALSE(rig.Shown("LedIcon"));
  EXPECT_EQ(rig.PictureOf("LedIcon"), "LEDOFF");

  // Two polls with no reader must show no message and change no picture; the poll timer stays
  // active at 500 ms.
  window.Timer1Timer();
  window.Timer1Timer();
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.PictureOf("CardImage"), "NOSCARD");
  EXPECT_FALSE(rig.Shown("LedIcon"));

  EXPECT_TRUE(window.timer()->isActive());
  EXPECT_EQ(window.timer()->interval(), 500);
}

TEST(Startup, FormCreateLeavesTheInitialWindow) {
  WindowRig rig;
  TSDIAppForm& window = rig.Start();

  EXPECT_EQ(window.windowTitle(), "Brantor Velomir");
  EXPECT_TRUE(rig.Shown("Panel1"));
  EXPECT_FALSE(rig.Shown("Panel3"));
  EXPECT_FALSE(rig.Shown("Panel4"));
  EXPECT_FALSE(rig.Shown("Panel5"));
  // The first table's header cells hold the column titles set at start.
  EXPECT_EQ(rig.Cell(1, 0, 0), "Тип");
  EXPECT_EQ(rig.Cell(1, 4, 0), "Страна");
  auto* kinds = rig.Find<QComboBox>("ComboBox1");
  ASSERT_EQ(kinds->count(), 2);
  EXPECT_EQ(kinds->itemText(0), "События");
  EXPECT_EQ(kinds->itemText(1), "Ошибки");
  EXPECT_EQ(rig.Find<QLabel>("HolderLabel")->text(), "тип карты");
  EXPECT_EQ(rig.Find<QLabel>("HolderLangLabel")->text(), "RU");
  EXPECT_EQ(rig.Find<QLineEdit>("Edit2")->text(), "фамилия");
  EXPECT_EQ(rig.Find<QLineEdit>("Edit9")->text(), "номер карты");
  // The card number edit keeps its fixed geometry.
  EXPECT_EQ(rig.Find<QLineEdit>("Edit9")->geometry(), QRect(38, 446, 188, 24));
  // The holder icons were loaded.
  EXPECT_FALSE(rig.Find<QLabel>("HolderIcon")->pixmap().isNull());
  EXPECT_FALSE(rig.Find<QLabel>("CardNumIcon")->pixmap().isNull());
  // The three small windows exist, hidden.
  ASSERT_NE(rig.windows.about, nullptr);
  ASSERT_NE(rig.windows.download, nullptr);
  ASSERT_NE(rig.windows.settings, nullptr);
  EXPECT_FALSE(rig.windows.about->isVisible());
  EXPECT_FALSE(rig.windows.download->isVisible());
  EXPECT_FALSE(rig.windows.settings->isVisible());
}

TEST(Startup, NoPcscServiceIsACriticalErrorThatEndsTheProcess) {
  WindowRig rig;
  // Context setup fails with the no-service code, which makes the start a critical error.
  rig.pcsc.establishContextResult = kScardENoService;

  // RunVelomir returns a non-zero status and shows exactly one error box with the critical title.
  const int status = RunVelomir(Application(), rig.services());

  EXPECT_NE(status, 0);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  const Message& box = rig.messages.shown[0];
  EXPECT_EQ(box.text, "Не удалось получить контекст менеджера ресурсов \nприложение будет закрыто");
  EXPECT_EQ(box.title, "Критическая ошибка");
  EXPECT_EQ(box.icon, MessageIcon::Error);

  // Nothing else is created and the poll does not run.
  AppWindows windows = CreateWindows(rig.services());
  EXPECT_TRUE(windows.main->ending());
  EXPECT_EQ(windows.about, nullptr);
  EXPECT_FALSE(windows.main->timer()->isActive());
}

TEST(Startup, ToolBarButtonsCarryCaptionsHintsAndPictures) {
  WindowRig rig;
  rig.Start();
  struct Expected {
    const char* name;
    const char* caption;
    const char* hint;
  };
  // Each hint is expected both as the tooltip and as the status tip; the hints are UTF-8, so they
  // are converted with fromUtf8 before comparing.
  const Expected buttons[] = {
      {"ToolConnectButton", "Connect", "Установить соединение с картой"},
      {"ToolButton1", "Disconnect", "Разорвать соединение с картой"},
      {"ToolButton2", "GetData", "Загрузить данные с карты"},
      {"ToolButton4", "Card", "О карте"},
      {"ToolButton5", "Data", "Статистика"},
      {"ToolButton6", "Settings", "Настройки"},
      {"ToolBut_Save2Excel_", "Save2Excel", "Сохранить в файл Excel"},
  };
  for (const Expected& expected : buttons) {
    SCOPED_TRACE(expected.name);
    auto* button = rig.Find<QToolButton>(expected.name);
    EXPECT_EQ(button->text(), expected.caption);
    EXPECT_EQ(button->toolTip(), QString::fromUtf8(expected.hint));
    EXPECT_EQ(button->statusTip(), QString::fromUtf8(expected.hint));
    // Every tool button must have a picture loaded.
    EXPECT_FALSE(button->icon().isNull());
  }
  // The toolbar has a fixed height, and the reader list carries its own prompt as a tooltip.
  EXPECT_EQ(rig.Find("ToolBar1")->height(), 46);
  EXPECT_EQ(rig.Find("ComboBox2")->toolTip(), "Выберите устройство чтения...");
}

}  // namespace
}  // namespace velomir::testing
