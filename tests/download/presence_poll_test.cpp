// The card-presence poll, the reader list and the download settings at start.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "download_rig.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PollCardPresence, ShowsAnInsertedCardWithTheIndicatorOff) {
  Rig rig;
  rig.workflow.PollCardPresence();
  EXPECT_FALSE(rig.card.connection().cardPresent);
  EXPECT_EQ(rig.screen.CardImage, CardPicture::NOSCARD);
  EXPECT_FALSE(rig.screen.visible.LedIcon);

  rig.pcsc.InsertCard(kReader, DriverImage());
  rig.workflow.PollCardPresence();
  EXPECT_TRUE(rig.card.connection().cardPresent);
  EXPECT_EQ(rig.screen.CardImage, CardPicture::SCARD);
  EXPECT_TRUE(rig.screen.visible.LedIcon);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
  EXPECT_EQ(rig.pcsc.connectCalls, 0);
}

// The poll never disconnects: a card pulled out while connected hides the
// indicator but leaves the connection flag and the indicator's picture.
TEST(PollCardPresence, FollowsARemovedCardWithoutDisconnecting) {
  Rig rig;
  rig.Insert(DriverImage());
  rig.workflow.ConnectToCard();
  rig.pcsc.RemoveCard(kReader);
  rig.workflow.PollCardPresence();
  EXPECT_FALSE(rig.card.connection().cardPresent);
  EXPECT_TRUE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.CardImage, CardPicture::NOSCARD);
  EXPECT_FALSE(rig.screen.visible.LedIcon);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDON);

  // The connection is kept until an exchange finds its card gone: the type
  // probe of the next read, which ends it, so the read after that connects
  // anew without the user disconnecting.
  rig.pcsc.InsertCard(kReader, DriverImage());
  rig.workflow.PollCardPresence();
  rig.workflow.ReadCommand();
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, "Ошибка определения типа карты");
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
  rig.workflow.ReadCommand();
  EXPECT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.events.back(), "display driver");
}

TEST(PollCardPresence, KeepsTheStateWhenThePollFails) {
  Rig rig;
  rig.Insert(DriverImage());
  rig.pcsc.RemoveReader(kReader);
  rig.workflow.PollCardPresence();
  EXPECT_TRUE(rig.card.connection().cardPresent);
  EXPECT_EQ(rig.screen.CardImage, CardPicture::SCARD);
  EXPECT_TRUE(rig.screen.visible.LedIcon);
}

// A poll that finds the reader gone ends the connection made through it.
TEST(PollCardPresence, EndsTheConnectionOfAReaderThatWent) {
  Rig rig;
  rig.Insert(DriverImage());
  rig.workflow.ConnectToCard();
  ASSERT_TRUE(rig.card.connection().connected);
  rig.pcsc.RemoveReader(kReader);
  rig.workflow.PollCardPresence();
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
}

// Poll, connect and read all use the selected reader.
TEST(PollCardPresence, WatchesTheSelectedReader) {
  Rig rig;
  rig.pcsc.AddReader("Second Reader");
  rig.pcsc.InsertCard("Second Reader", DriverImage());
  rig.workflow.FillReaderList();
  rig.workflow.PollCardPresence();
  EXPECT_FALSE(rig.card.connection().cardPresent);

  ASSERT_TRUE(rig.card.SelectReader("Second Reader"));
  rig.workflow.PollCardPresence();
  EXPECT_TRUE(rig.card.connection().cardPresent);
  rig.workflow.ReadCommand();
  EXPECT_EQ(rig.pcsc.lastConnectReader, "Second Reader");
  EXPECT_EQ(rig.events.back(), "display driver");
}

TEST(FillReaderList, ListsEveryReaderAndKeepsTheSelection) {
  Rig rig;
  EXPECT_THAT(rig.screen.ComboBox2.items, ElementsAre(kReader));
  EXPECT_EQ(rig.screen.ComboBox2.current, 0);

  rig.pcsc.AddReader("Second Reader");
  rig.workflow.FillReaderList();
  ASSERT_TRUE(rig.card.SelectReader("Second Reader"));
  rig.pcsc.AddReader("Third Reader");
  rig.workflow.FillReaderList();
  EXPECT_THAT(rig.screen.ComboBox2.items, ElementsAre(kReader, "Second Reader", "Third Reader"));
  EXPECT_EQ(rig.screen.ComboBox2.current, 1);
  EXPECT_EQ(rig.screen.ComboBox2.CurrentText(), "Second Reader");
}

TEST(FillReaderList, ShowsOneEmptyItemWithoutReaders) {
  Rig rig;
  rig.pcsc.RemoveReader(kReader);
  rig.workflow.FillReaderList();
  EXPECT_THAT(rig.screen.ComboBox2.items, ElementsAre(""));
  EXPECT_EQ(rig.screen.ComboBox2.current, 0);
  rig.workflow.PollCardPresence();
  EXPECT_FALSE(rig.screen.visible.LedIcon);
}

// Sets an environment variable for one test and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDownloadSettings, SaveNothingAndPointAtTheHomeFolder) {
  {
    ScopedEnv home("HOME", "/home/operator");
    const DownloadSettings settings = DefaultDownloadSettings();
    EXPECT_FALSE(settings.saveToDisk);
    EXPECT_EQ(settings.uploadFolder, "/home/operator");
  }
  {
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(DefaultDownloadSettings().uploadFolder, "/");
  }
}

}  // namespace
}  // namespace velomir::test
