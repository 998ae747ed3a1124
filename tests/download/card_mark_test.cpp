// The step after a whole, signed read: the card told it was downloaded by
// an UPDATE BINARY of its EF_Card_Download in each application it has, and
// only after a read whose verification proved it valid.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "ddd/ddd_file.h"
#include "download/authenticity.h"
#include "download_rig.h"
#include "sim/sample_cards.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Apdu = std::vector<uint8_t>;
constexpr uint32_t kDownloadTime = 1797325500u;  // 15.12.2026 09:05 UTC
const Apdu kTimeBytes = {0x6B, 0x21, 0x02, 0xBC};
const Apdu kSelectGen1 = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x54, 0x41, 0x43, 0x48, 0x4F};
const Apdu kSelectG2 = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x53, 0x4D, 0x52, 0x44, 0x54};

Apdu SelectEf(uint16_t id) {
  return {0x00, 0xA4, 0x02, 0x0C, 0x02, uint8_t(id >> 8), uint8_t(id & 0xFF)};
}
Apdu Update(const Apdu& data) {
  Apdu command = {0x00, 0xD6, 0x00, 0x00, uint8_t(data.size())};
  command.resize(5 + data.size());
  std::copy(data.begin(), data.end(), command.begin() + 5);
  return command;
}

TrustRoots TestRoots() {
  const std::vector<uint8_t> key = sim::TestRootKeyFile();
  const std::vector<uint8_t> g2 = sim::TestG2RootCertificate();
  return TrustRoots(*ParseEuropeanPublicKey(Bytes(key.data(), key.size())),
                    ParseCvCertificate(Bytes(g2.data(), g2.size())));
}

// A rig whose read verifies valid with the test roots, at a known time.
struct MarkRig : Rig {
  MarkRig() {
    workflow.SetTrustRoot(TestRoots());
    workflow.clock = [] { return kDownloadTime; };
  }
  std::vector<Apdu> Commands() const {
    std::vector<Apdu> commands;
    for (const auto& apdu : pcsc.log()) commands.push_back(apdu.command);
    return commands;
  }
  // The commands sent after the read's last one, and their answers.
  std::vector<Apdu> CommandsAfter(std::size_t readCommands) const {
    const std::vector<Apdu> all = Commands();
    return {all.begin() + static_cast<std::ptrdiff_t>(readCommands), all.end()};
  }
  const sim::CardImage& Card() { return pcsc.CardIn(kReader)->image(); }
};

// How many commands the same read sends without the mark.
std::size_t ReadCommandsOf(const sim::CardImage& image) {
  MarkRig rig;
  rig.settings.markCardDownload = false;
  rig.Insert(image);
  rig.workflow.ReadCommand();
  return rig.pcsc.log().size();
}

// Each card type's file, with its bytes, in each application the card has;
// the read's own commands unchanged before them, the read's data as the
// card gave it before the mark.
TEST(CardMark, WritesEachApplicationsCardDownloadAfterTheRead) {
  const struct {
    const char* name;
    sim::CardImage (*make)();
    uint16_t fileId;
    Apdu bytes;
    bool g2;
  } cases[] = {
      {"driver", sim::SampleDriverCard, 0x050E, kTimeBytes, false},
      {"workshop", sim::SampleWorkshopCard, 0x0509, {0x00, 0x00}, false},
      {"driver G2", sim::SampleDriverG2Card, 0x050E, kTimeBytes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::CardImage image = c.make();
    ASSERT_NE(image.files.at(c.fileId).bytes, c.bytes);
    ASSERT_EQ(!image.g2Files.empty(), c.g2);
    const std::size_t readCommands = ReadCommandsOf(image);
    MarkRig rig;
    rig.Insert(image);
    rig.workflow.ReadCommand();
    EXPECT_THAT(rig.messages.shown, IsEmpty());

    std::vector<Apdu> expected = {kSelectGen1, SelectEf(c.fileId), Update(c.bytes)};
    if (c.g2) expected.insert(expected.end(), {kSelectG2, SelectEf(c.fileId), Update(c.bytes)});
    EXPECT_EQ(rig.CommandsAfter(readCommands), expected);
    for (std::size_t i = readCommands; i < rig.pcsc.log().size(); ++i) {
      EXPECT_EQ(rig.pcsc.log()[i].response, (Apdu{0x90, 0x00})) << i;
    }
    EXPECT_EQ(rig.Card().files.at(c.fileId).bytes, c.bytes);
    if (c.g2) {
      EXPECT_EQ(rig.Card().g2Files.at(c.fileId).bytes, c.bytes);
    }
    EXPECT_EQ(rig.workflow.cardDownload().Find(c.fileId)->bytes, image.files.at(c.fileId).bytes);
    EXPECT_FALSE(rig.card.connection().connected);  // the read's closing disconnect follows
  }
}

// A card that refuses keeps the read whole: the same download, verdict,
// card data and screen as the read without the mark, and one notice that
// names the file, the application and the card's answer. The other
// application is still marked.
TEST(CardMark, ARefusalKeepsTheReadWholeAndNamesWhatFailed) {
  const sim::CardImage image = sim::SampleDriverG2Card();
  MarkRig plain;
  plain.settings.markCardDownload = false;
  plain.Insert(image);
  plain.workflow.ReadCommand();

  const struct {
    const char* name;
    bool gen1Refuses, g2Refuses;
    std::vector<std::string> lines;
  } cases[] = {
      {"DF Tachograph_G2 refuses",
       false,
       true,
       {"запись файла EF_Driver_Card_Download в DF Tachograph_G2 — карта ответила 6581"}},
      {"both refuse",
       true,
       true,
       {"запись файла EF_Driver_Card_Download в DF Tachograph — карта ответила 6581",
        "запись файла EF_Driver_Card_Download в DF Tachograph_G2 — карта ответила 6581"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::CardImage refusing = image;
    if (c.gen1Refuses) refusing.updateRefusals[0x050E] = 0x6581;
    if (c.g2Refuses) refusing.g2UpdateRefusals[0x050E] = 0x6581;
    MarkRig rig;
    rig.Insert(refusing);
    rig.workflow.ReadCommand();

    ASSERT_EQ(rig.messages.shown.size(), 1u);
    const Message& notice = rig.messages.shown[0];
    EXPECT_EQ(notice.title, "Внимание");
    std::string text = "Выгрузка не отмечена на карте:";
    for (const std::string& line : c.lines) text += "\n" + line;
    EXPECT_EQ(notice.text, text + "\nДанные карты считаны полностью и не изменены.");
    EXPECT_EQ(rig.events.back(), "message: " + notice.text);  // after the display

    // The gen2 signatures are ECDSA, new at each read: the files and the
    // gen1 blocks are compared.
    const CardDownload& marked = rig.workflow.cardDownload();
    const CardDownload& read = plain.workflow.cardDownload();
    EXPECT_EQ(marked.files, read.files);
    ASSERT_EQ(marked.g2Files.size(), read.g2Files.size());
    for (std::size_t i = 0; i < read.g2Files.size(); ++i) {
      EXPECT_EQ(marked.g2Files[i].fileId, read.g2Files[i].fileId);
      EXPECT_EQ(marked.g2Files[i].bytes, read.g2Files[i].bytes);
    }
    ASSERT_TRUE(rig.workflow.signatures());
    EXPECT_EQ(SummaryOf(*rig.workflow.signatures()), SummaryOf(*plain.workflow.signatures()));
    EXPECT_EQ(std::memcmp(&rig.data.snapshot, &plain.data.snapshot, sizeof rig.data.snapshot), 0);
    EXPECT_TRUE(rig.screen == plain.screen);
    EXPECT_EQ(rig.Card().files.at(0x050E).bytes,
              c.gen1Refuses ? image.files.at(0x050E).bytes : kTimeBytes);
    EXPECT_EQ(rig.Card().g2Files.at(0x050E).bytes, image.g2Files.at(0x050E).bytes);
  }
}

// A transmission lost during the mark stops it: the card's state is not
// known, so DF Tachograph_G2 is not tried.
TEST(CardMark, ALostTransmissionStopsTheMark) {
  const sim::CardImage image = sim::SampleDriverG2Card();
  const std::size_t readCommands = ReadCommandsOf(image);
  MarkRig rig;
  rig.Insert(image);
  rig.pcsc.failTransmitAt = readCommands + 1;  // the SELECT of EF_Card_Download
  rig.workflow.ReadCommand();
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_THAT(rig.messages.shown[0].text,
              HasSubstr("выбор файла EF_Driver_Card_Download в DF Tachograph — нет связи с "
                        "картой (0x80100016)"));
  EXPECT_EQ(rig.pcsc.log().size(), readCommands + 2);
  EXPECT_EQ(rig.Card().files.at(0x050E).bytes, image.files.at(0x050E).bytes);
}

// No UPDATE BINARY at all, and no notice of one, unless the read was whole,
// its files saved where asked, its verdict proved valid and the setting on.
TEST(CardMark, NoMarkWithoutAWholeProvedRead) {
  const struct {
    const char* name;
    std::function<void(MarkRig&, sim::CardImage&)> arrange;
  } cases[] = {
      {"a file not read",
       [](MarkRig&, sim::CardImage& image) {
         image.readFaults[0x0504] = {{0, 0x6F00, 2}};
       }},
      {"the verdict not proved",
       [](MarkRig& rig, sim::CardImage&) { rig.workflow.SetTrustRoot(TrustRoots{}); }},
      {"the card folder not saved",
       [](MarkRig& rig, sim::CardImage&) {
         rig.settings.saveToDisk = true;
         rig.files.refuseWrites = WriteResult::CannotCreate;
       }},
      {"the setting off",
       [](MarkRig& rig, sim::CardImage&) { rig.settings.markCardDownload = false; }},
      {"the read cancelled",
       [](MarkRig& rig, sim::CardImage&) { rig.progress.cancelAtExchange = 30; }},
      {"a control card", [](MarkRig&, sim::CardImage& image) { image = sim::SampleControlCard(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MarkRig rig;
    sim::CardImage image = sim::SampleDriverCard();
    c.arrange(rig, image);
    rig.Insert(image);
    rig.workflow.ReadCommand();
    for (const Apdu& command : rig.Commands()) EXPECT_NE(command[1], 0xD6);
    for (const Message& message : rig.messages.shown) {
      EXPECT_THAT(message.text, ::testing::Not(HasSubstr("отмечена")));
    }
  }
}

}  // namespace
}  // namespace velomir::test
