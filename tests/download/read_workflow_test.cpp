// The connect, disconnect and read commands: every message in order, the
// indicator and the connection afterwards, and the hand-over to the display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "download_rig.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Shown = std::tuple<std::string, std::string, MessageIcon>;

// Flattens each shown message into a text, title and icon triple, keeping the order they appeared
// in, so a whole run of messages can be compared at once with the constants below.
std::vector<Shown> ShownMessages(const Rig& rig) {
  std::vector<Shown> shown;
  for (const Message& m : rig.messages.shown) shown.emplace_back(m.text, m.title, m.icon);
  return shown;
}

constexpr MessageIcon kWarning = MessageIcon::Warning;
constexpr MessageIcon kError = MessageIcon::Error;

// Each constant fixes the text, title and icon together, so a wrong title or icon fails just as a
// wrong text does. The two probe failures pair the "Ошибка" title with the Warning icon, while the
// undefined type pairs the same title with the Error icon.
const Shown kNoCard{"В считывающем устройстве карты не обнаружено", "Внимание", kWarning};
const Shown kNoConnection{"Нет связи с картой", "Внимание", kWarning};
const Shown kConnectRefused{"Не удалось установить соединение с картой", "Ошибка", kError};
const Shown kDisconnectRefused{"Не удалось разорвать соединение с картой", "Ошибка", kError};
const Shown kTypeProbeFailed{"Ошибка определения типа карты", "Ошибка", kWarning};
const Shown kNumberProbeFailed{"Ошибка определения номера карты", "Ошибка", kWarning};
const Shown kUndefinedType{"Неопределенный тип карты", "Ошибка", kError};
// Compared character for character, including the newline and the leading space of the second
// line. It also appears as an event, prefixed with "message: ".
const char kAuthentication[] =
    "Аутентификация карты не поддерживается данной версией программы,\n"
    " идентификационные данные владельца карты будут не доступны";

// The number probe: EF_Identification selected before the plan's SELECT
// of the master file.
bool ProbedTheNumber(const Rig& rig) {
  // Selects file 0x0520 by its identifier, in the same byte layout the other files build with
  // Select.
  const std::vector<uint8_t> selectIdentification = {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x05, 0x20};
  const std::vector<uint8_t> selectMasterFile = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
  // The scan stops at the first SELECT of the master file, so only a select that comes before the
  // plan counts as the number probe.
  for (const sim::LoggedApdu& apdu : rig.pcsc.log()) {
    if (apdu.command == selectMasterFile) return false;
    if (apdu.command == selectIdentification) return true;
  }
  return false;
}

// A read that stops on a failure: its messages, and the connection and
// indicator it leaves.
struct StopCase {
  // Used only in test names, through PrintTo.
  const char* name;
  // Arranges the card and the fake reader before the single read.
  std::function<void(Rig&)> setUp;
  // All expected messages, in the order they are shown.
  std::vector<Shown> messages;
  bool connected;
  LedPicture led;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Writes a type value into the first byte of file 0x0501. With 7 and with 0, the read stops with
// kUndefinedType, as the last two stop cases show.
sim::CardImage WithType(uint8_t type) {
  sim::CardImage image = DriverImage();
  image.files[0x0501].bytes[0] = type;
  return image;
}

std::vector<StopCase> StopCases() {
  return {
      {"NoCard", [](Rig&) {}, {kNoCard, kNoConnection}, false, LedPicture::LEDOFF},
      {"ConnectionRefused",
       [](Rig& rig) {
         rig.Insert(DriverImage());
         // The connect attempt is refused with a sharing violation. The error message is followed
         // by the same no-connection warning as with no card.
         rig.pcsc.connectResult = kScardESharingViolation;
       },
       {kConnectRefused, kNoConnection},
       false,
       LedPicture::LEDOFF},
      {"NotATachographCard",
       [](Rig& rig) {
         sim::CardImage image = DriverImage();
         // Here the type probe fails but the read leaves the connection open and the indicator
         // lit. Compare UndefinedCardType, which ends disconnected with the indicator off.
         image.hasApplication = false;
         rig.Insert(image);
       },
       {kTypeProbeFailed},
       true,
       LedPicture::LEDON},
      {"CardNumberRefused",
       [](Rig& rig) {
         sim::CardImage image = DriverImage();
         image.files[0x0520].behaviour = sim::FileBehaviour::SelectRefused;
         rig.Insert(image);
         // Saving is switched on because the number probe runs only when saving is on, as the
         // driver-card test below that reads with saving off shows.
         rig.settings.saveToDisk = true;
       },
       {kNumberProbeFailed},
       true,
       LedPicture::LEDON},
      {"UndefinedCardType",
       [](Rig& rig) { rig.Insert(WithType(7)); },
       {kUndefinedType},
       false,
       LedPicture::LEDOFF},
      {"CardTypeNone",
       [](Rig& rig) { rig.Insert(WithType(0)); },
       {kUndefinedType},
       false,
       LedPicture::LEDOFF},
  };
}

class ReadStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(ReadStops, ShowsItsMessagesAndOpensNoDownloadWindow) {
  const StopCase& c = GetParam();
  Rig rig;
  c.setUp(rig);
  rig.workflow.ReadCommand();
  EXPECT_EQ(ShownMessages(rig), c.messages);
  EXPECT_EQ(rig.card.connection().connected, c.connected);
  EXPECT_EQ(rig.screen.LedIcon, c.led);
  // An event that does not start with "message" means a download window or a display was shown.
  // rfind at position 0 is a starts-with check.
  EXPECT_TRUE(std::none_of(rig.events.begin(), rig.events.end(), [](const std::string& e) {
    return e.rfind("message", 0) != 0;
  })) << "a download window or a display";
  // No progress tree means the plan never began.
  EXPECT_THAT(rig.progress.trees, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadStops, ::testing::ValuesIn(StopCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadCommand, SendsNothingWithoutACard) {
  Rig rig;
  rig.workflow.ReadCommand();
  // With no card present, the read neither connects nor sends any command.
  EXPECT_EQ(rig.pcsc.connectCalls, 0);
  EXPECT_THAT(rig.pcsc.log(), IsEmpty());
}

TEST(ReadCommand, ReadsADriverCardWithoutTheNumberProbeWhenSavingIsOff) {
  Rig rig;
  rig.Insert(DriverImage());
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.events,
              ElementsAre("show window", "show window", "hide window", "display driver"));
  EXPECT_FALSE(ProbedTheNumber(rig));
  EXPECT_EQ(rig.data.CardNumberText, "");
  EXPECT_EQ(rig.data.counts.cardType, kCardDriver);
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
  EXPECT_THAT(rig.files.files, IsEmpty());
  // Probes on one connection, the plan on a fresh one.
  EXPECT_EQ(rig.pcsc.connectCalls, 2);
  EXPECT_EQ(rig.pcsc.lastConnectReader, kReader);
  // These values come from the last connect, which is the plan's fresh connection: exclusive
  // sharing and protocol T0.
  EXPECT_EQ(rig.pcsc.lastShareMode, kScardShareExclusive);
  EXPECT_EQ(rig.pcsc.lastPreferredProtocols, kScardProtocolT0);
}

TEST(ReadCommand, NamesTheRawFileFolderAfterTheProbedNumber) {
  Rig rig;
  rig.settings.saveToDisk = true;
  rig.Insert(DriverImage());
  rig.workflow.ReadCommand();
  EXPECT_TRUE(ProbedTheNumber(rig));
  // The probed number is kept as it stands, 16 characters. The 16 raw files land in a folder named
  // after it under the upload folder.
  EXPECT_EQ(rig.data.CardNumberText, "1000000012345600");
  EXPECT_EQ(rig.files.files.size(), 16u);
  EXPECT_EQ(rig.files.files.count("/upload/1000000012345600/EF_Events_Data.bin"), 1u);
  EXPECT_THAT(rig.events,
              ElementsAre("show window", "show window", "hide window", "display driver"));
}

struct HandOverCase {
  const char* name;
  // The image is built by a function, so each instance gets its own copy to insert.
  std::function<sim::CardImage()> image;
  std::vector<std::string> events;
};

void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

const std::string kWarnAuthentication = std::string("message: ") + kAuthentication;

class ReadHandsOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P(ReadHandsOver, ToTheDisplayOfTheCardType) {
  const HandOverCase& c = GetParam();
  Rig rig;
  rig.Insert(c.image());
  rig.workflow.ReadCommand();
  EXPECT_EQ(rig.events, c.events);
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
  // Only the control and company cards show a message: the authentication warning, titled
  // "Внимание". The driver and workshop cases show none, so for them this loop checks nothing.
  for (const Message& m : rig.messages.shown) {
    EXPECT_EQ(m.title, "Внимание");
    EXPECT_EQ(m.icon, kWarning);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHandsOver,
    ::testing::Values(
        HandOverCase{
            "Driver", DriverImage, {"show window", "show window", "hide window", "display driver"}},
        HandOverCase{"Workshop",
                     WorkshopImage,
                     {"show window", "show window", "hide window", "display workshop"}},
        // The warning comes before the download window.
        HandOverCase{
            "Control",
            ControlImage,
            {kWarnAuthentication, "show window", "show window", "hide window", "display control"}},
        HandOverCase{
            "Company",
            CompanyImage,
            {kWarnAuthentication, "show window", "show window", "hide window", "display company"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed plan leaves the download window open and builds no view; the card
// is disconnected all the same.
TEST(ReadCommand, KeepsTheWindowOpenAfterAFailedPlan) {
  Rig rig;
  sim::CardImage image = DriverImage();
  // The plan fails on the refused select of file 0x0502. So the window is shown twice but never
  // hidden, there is no display, and no message appears.
  image.files[0x0502].behaviour = sim::FileBehaviour::SelectRefused;
  rig.Insert(image);
  rig.workflow.ReadCommand();
  EXPECT_THAT(rig.events, ElementsAre("show window", "show window"));
  EXPECT_THAT(rig.messages.shown, IsEmpty());
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
}

// A refused disconnect is reported each time; the read goes on over the
// connection it already has.
TEST(ReadCommand, ReportsARefusedDisconnectAndGoesOn) {
  Rig rig;
  rig.Insert(DriverImage());
  // Every disconnect is refused. The read reports two refusals, matching the two connections a
  // read makes (probes, then plan). The plan then runs over the connection still open, which stays
  // connected with the indicator lit.
  rig.pcsc.disconnectResult = kScardEReaderUnavailable;
  rig.workflow.ReadCommand();
  EXPECT_EQ(ShownMessages(rig), (std::vector<Shown>{kDisconnectRefused, kDisconnectRefused}));
  EXPECT_EQ(rig.events.back(), "message: Не удалось разорвать соединение с картой");
  EXPECT_TRUE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDON);
}

TEST(ReadCommand, ResetsTheMainWindowAndTheSnapshot) {
  Rig rig;
  // The snapshot and the main window are dirtied before a read that stops at an undefined card
  // type. So the checks below show the reset happens before the probes, even when the read goes no
  // further.
  rig.data.snapshot.driver.EF_Events_Data[5] = 0x42;
  rig.data.snapshot.shared.EF_ICC[0] = 0x42;
  rig.screen.visible = Visibility{};
  rig.screen.visible.Panel1 = false;
  rig.screen.visible.Panel5 = true;
  rig.screen.visible.Panel3 = true;
  rig.screen.visible.EventsPanel = false;
  rig.screen.visible.CalibrationPanel = true;
  rig.screen.visible.ActivityPanel = true;
  rig.screen.Edit10 = "12 км";
  rig.screen.Edit11 = "99 км";
  rig.Insert(WithType(7));
  rig.workflow.ReadCommand();

  // Both the driver part and the shared part of the snapshot are cleared.
  EXPECT_EQ(rig.data.snapshot.driver.EF_Events_Data[5], 0);
  EXPECT_EQ(rig.data.snapshot.shared.EF_ICC[0], 0);
  const Visibility& v = rig.screen.visible;
  // The reset shows Panel1 and the events panel and hides all the others checked here.
  EXPECT_TRUE(v.Panel1);
  EXPECT_FALSE(v.Panel5);
  EXPECT_FALSE(v.Panel3);
  EXPECT_FALSE(v.Panel4);
  EXPECT_TRUE(v.EventsPanel);
  EXPECT_FALSE(v.ActivityPanel || v.VehiclesUsedPanel || v.PlacesPanel ||
               v.SpecificConditionPanel || v.CardControlPanel || v.CalibrationPanel);
  for (const HolderField* edit :
       {&rig.screen.Edit2, &rig.screen.Edit3, &rig.screen.Edit4, &rig.screen.Edit5,
        &rig.screen.Edit6, &rig.screen.Edit7, &rig.screen.Edit8, &rig.screen.Edit9}) {
    EXPECT_EQ(edit->text, "");
  }
  // The two distance fields go back to a zero reading with their unit, not to empty text.
  EXPECT_EQ(rig.screen.Edit10, "0 км");
  EXPECT_EQ(rig.screen.Edit11, "0 км");
}

TEST(ConnectToCard, ConnectsOnceAndLightsTheIndicator) {
  Rig rig;
  rig.Insert(DriverImage());
  rig.workflow.ConnectToCard();
  // The second connect finds the card already connected and makes no call, so connectCalls stays
  // at 1.
  rig.workflow.ConnectToCard();
  EXPECT_EQ(rig.pcsc.connectCalls, 1);
  EXPECT_TRUE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDON);
  EXPECT_THAT(rig.messages.shown, IsEmpty());
}

TEST(ConnectToCard, WarnsWithoutACard) {
  Rig rig;
  rig.workflow.ConnectToCard();
  // Only the no-card warning appears. Unlike a read, a connect does not follow it with the
  // no-connection warning.
  EXPECT_EQ(ShownMessages(rig), std::vector<Shown>{kNoCard});
  EXPECT_EQ(rig.pcsc.connectCalls, 0);
}

TEST(DisconnectFromCard, IsRefusedWithoutAConnection) {
  Rig rig;
  rig.Insert(DriverImage());
  // Disconnecting with no connection shows the same message as a disconnect refused by the reader.
  rig.workflow.DisconnectFromCard();
  EXPECT_EQ(ShownMessages(rig), std::vector<Shown>{kDisconnectRefused});
}

TEST(DisconnectFromCard, PutsOutTheIndicator) {
  Rig rig;
  rig.Insert(DriverImage());
  rig.workflow.ConnectToCard();
  // A disconnect after a successful connect puts out the indicator and shows no message.
  rig.workflow.DisconnectFromCard();
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
  EXPECT_THAT(rig.messages.shown, IsEmpty());
}

}  // namespace
}  // namespace velomir::test
