// The progress of a read (the bytes read of the bytes expected, the time
// left by the clock seam) and its cancel: a read the user stops ends as a
// failure that keeps nothing, with the card disconnected cleanly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "download_rig.h"
#include "sim/sample_cards.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;

const std::string kNbsp = "\u00A0";

TEST(ReadProgress, TimeLeftAtTheRateSoFar) {
  const struct {
    uint64_t read, expected;
    int64_t elapsed;
    std::optional<uint32_t> left;
  } cases[] = {
      {0, 1000, 10, std::nullopt},    // nothing read yet
      {100, 1000, 1, std::nullopt},   // too soon to tell
      {100, 1000, -5, std::nullopt},  // the clock went back
      {100, 300, 2, 4},               // just soon enough: 200 bytes at 50 per second
      {3, 10, 2, 5},                  // 4.67 s rounded up
      {1000, 1000, 30, 0},
      {1200, 1000, 30, 0},  // more read than expected: done
      {1, 200000, 100000, UINT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.read << "/" << c.expected << " in " << c.elapsed);
    EXPECT_EQ(EstimateSecondsLeft(c.read, c.expected, c.elapsed), c.left);
  }
}

TEST(ReadProgress, TextsOfTheWindow) {
  EXPECT_EQ(BytesReadText({12345, 45678, {}}),
            "Прочитано 12" + kNbsp + "345 из 45" + kNbsp + "678 байт (27" + kNbsp + "%)");
  EXPECT_EQ(BytesReadText({0, 0, {}}), "Прочитано 0 из 0 байт (0" + kNbsp + "%)");
  EXPECT_EQ(BytesReadText({999, 1234567, {}}),
            "Прочитано 999 из 1" + kNbsp + "234" + kNbsp + "567 байт (0" + kNbsp + "%)");
  EXPECT_EQ(PercentRead({45677, 45678, {}}), 99);
  EXPECT_EQ(PercentRead({45678, 45678, {}}), 100);
  EXPECT_EQ(TimeLeftText({1, 2, {}}), "Оставшееся время оценивается…");
  EXPECT_EQ(TimeLeftText({1, 2, 0}), "Осталось около 0 с");
  EXPECT_EQ(TimeLeftText({1, 2, 59}), "Осталось около 59 с");
  EXPECT_EQ(TimeLeftText({1, 2, 60}), "Осталось около 1 мин 00 с");
  EXPECT_EQ(TimeLeftText({1, 2, 65}), "Осталось около 1 мин 05 с");
  EXPECT_EQ(TimeLeftText({1, 2, 3725}), "Осталось около 62 мин 05 с");
}

const std::vector<uint8_t> kSelectMasterFile = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
const std::vector<uint8_t> kSelectG2 = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF,
                                        0x53, 0x4D, 0x52, 0x44, 0x54};

// The data bytes of the READ BINARY answers from the plan's first
// exchange (SELECT of the master file) on, up to the exchange `until`.
uint64_t PlanBytes(const sim::FakePcsc& pcsc, const std::vector<uint8_t>& until = {}) {
  uint64_t bytes = 0;
  bool inPlan = false;
  for (const sim::LoggedApdu& apdu : pcsc.log()) {
    if (apdu.command == until) break;
    inPlan = inPlan || apdu.command == kSelectMasterFile;
    if (inPlan && apdu.command.size() > 1 && apdu.command[1] == 0xB0 && apdu.response.size() > 2) {
      bytes += apdu.response.size() - 2;
    }
  }
  return bytes;
}

// Every report of a read through the clock seam: a fake clock that goes
// one second on with every exchange.
struct Timed {
  std::unique_ptr<Rig> rig = std::make_unique<Rig>();
  std::vector<std::size_t> exchanges;  // by each report
  Timed() {
    rig->workflow.clock = [this] {
      return 5000 + static_cast<uint32_t>(rig->pcsc.transmitCount());
    };
  }
};

TEST(ReadProgress, CountsTheBytesOfTheCardsFilesAgainstThePlansSizes) {
  for (const auto& [name, image, g2] : {std::tuple{"gen1", sim::SampleDriverCard(), false},
                                        std::tuple{"gen2", sim::SampleDriverG2Card(), true}}) {
    SCOPED_TRACE(name);
    Timed timed;
    Rig& rig = *timed.rig;
    rig.progress.onBytes = [&] { timed.exchanges.push_back(rig.pcsc.transmitCount()); };
    rig.Insert(image);
    rig.workflow.ReadCommand();
    ASSERT_EQ(rig.events.back(), "display driver");
    const std::vector<ReadProgress>& reports = rig.progress.bytes;
    ASSERT_GT(reports.size(), 100u);

    // Nothing at the start, every byte of the files at the end.
    EXPECT_EQ(reports.front().bytesRead, 0u);
    EXPECT_GT(reports.front().bytesExpected, 0u);
    const ReadProgress& last = reports.back();
    EXPECT_EQ(last.bytesRead, PlanBytes(rig.pcsc));
    EXPECT_EQ(last.bytesExpected, last.bytesRead);
    EXPECT_EQ(last.secondsLeft, 0u);
    for (std::size_t i = 1; i < reports.size(); ++i) {
      EXPECT_GE(reports[i].bytesRead, reports[i - 1].bytesRead) << i;
      EXPECT_LE(reports[i].bytesRead, reports[i].bytesExpected) << i;
    }
    // The sizes of the card type and the counts of the identification
    // files tell the whole read early: the first-generation part once
    // EF_ICC, EF_IC and EF_Application_Identification (25, 8 and 10
    // bytes) are read; DF Tachograph_G2 once it is selected and its two
    // identification files are read (far less than 200 bytes).
    const uint64_t firstPart = PlanBytes(rig.pcsc, kSelectG2);
    EXPECT_EQ(firstPart == last.bytesRead, !g2);
    for (std::size_t i = 0; i < reports.size(); ++i) {
      const uint64_t read = reports[i].bytesRead;
      if (read > 43 && read < firstPart) {
        EXPECT_EQ(reports[i].bytesExpected, firstPart) << i;
      }
      if (read > firstPart + 200) {
        EXPECT_EQ(reports[i].bytesExpected, last.bytesRead) << i;
      }
    }
    // The time left: the bytes still expected at the rate so far, by the
    // clock of the workflow.
    const std::size_t start = timed.exchanges.front();
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].secondsLeft,
                EstimateSecondsLeft(reports[i].bytesRead, reports[i].bytesExpected,
                                    static_cast<int64_t>(timed.exchanges[i] - start)))
          << i;
    }
    const ReadProgress& half = *std::find_if(reports.begin(), reports.end(), [&](const auto& r) {
      return r.bytesRead * 2 >= last.bytesRead;
    });
    ASSERT_TRUE(half.secondsLeft.has_value());
    EXPECT_GT(*half.secondsLeft, 0u);
  }
}

// A card pulled out half way: the files not read stay expected, so the
// read shows how much of the card it did not read.
TEST(ReadProgress, AFailedReadShowsWhatItDidNotRead) {
  auto whole = std::make_unique<Rig>();
  whole->Insert(sim::SampleDriverCard());
  whole->workflow.ReadCommand();
  const uint64_t total = whole->progress.bytes.back().bytesExpected;
  const std::size_t exchanges = whole->pcsc.transmitCount();

  auto pulled = std::make_unique<Rig>();
  pulled->Insert(sim::SampleDriverCard());
  pulled->pcsc.removeCardAfter = exchanges / 2;
  pulled->workflow.ReadCommand();
  ASSERT_NE(pulled->events.back(), "display driver");
  const ReadProgress& last = pulled->progress.bytes.back();
  EXPECT_EQ(last.bytesExpected, total);
  EXPECT_EQ(last.bytesRead, PlanBytes(pulled->pcsc));
  EXPECT_GT(last.bytesRead, 0u);
  EXPECT_LT(last.bytesRead, total * 3 / 4);
}

// Where the user stops the read, counted in exchanges from the read's
// first one (the probes included).
struct CancelCase {
  const char* name;
  std::size_t (*at)(const sim::FakePcsc& firstRead);
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

std::size_t IndexOf(const sim::FakePcsc& pcsc, const std::vector<uint8_t>& command) {
  const auto& log = pcsc.log();
  const auto found = std::find_if(log.begin(), log.end(),
                                  [&](const sim::LoggedApdu& a) { return a.command == command; });
  EXPECT_NE(found, log.end());
  return static_cast<std::size_t>(found - log.begin());
}

std::vector<uint8_t> Select(uint16_t fileId) {
  return {0x00,
          0xA4,
          0x02,
          0x0C,
          0x02,
          static_cast<uint8_t>(fileId >> 8),
          static_cast<uint8_t>(fileId & 0xFF)};
}

class CancelledRead : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelledRead, KeepsNothingAndLeavesTheConnectionSane) {
  auto rigOwner = std::make_unique<Rig>();
  Rig& rig = *rigOwner;
  rig.settings.saveToDisk = true;
  rig.settings.saveCardFile = true;
  uint32_t now = 1700000000;
  rig.workflow.clock = [&now] { return now; };
  rig.Insert(sim::SampleDriverG2Card());
  rig.workflow.ReadCommand();
  ASSERT_EQ(rig.events.back(), "display driver");
  const auto earlier = rig.files.files;
  const std::string earlierCardFile = rig.workflow.storedCardFile();
  ASSERT_FALSE(earlierCardFile.empty());
  ASSERT_GT(earlier.size(), 30u);  // the raw files of both applications and the card file

  const std::size_t firstRead = rig.pcsc.log().size();
  const std::size_t at = GetParam().at(rig.pcsc);
  ASSERT_LT(at, firstRead);
  rig.events.clear();
  rig.messages.shown.clear();
  rig.pcsc.disconnects.clear();
  now += 60;  // another download time: another card file name
  rig.progress.cancelAtExchange = firstRead + at;
  rig.workflow.ReadCommand();

  // Nothing sent after the cancel; nothing of the read kept.
  EXPECT_EQ(rig.pcsc.log().size(), firstRead + at);
  EXPECT_THAT(rig.events, ElementsAre("show window", "show window", "hide window",
                                      "message: Чтение карты отменено"));
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].title, "Внимание");
  EXPECT_EQ(rig.messages.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(rig.files.files, earlier);
  EXPECT_EQ(rig.workflow.storedCardFile(), "");
  EXPECT_FALSE(rig.workflow.signatures().has_value());
  for (const ProgressNode& node : rig.progress.trees.back()) {
    EXPECT_NE(node.image, kImagePending) << node.text;
  }
  // Disconnected as after any read, the card left as it is.
  EXPECT_FALSE(rig.card.connection().connected);
  EXPECT_FALSE(rig.card.connection().lost);
  EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
  EXPECT_EQ(rig.pcsc.OpenHandles(), 0u);
  EXPECT_THAT(rig.pcsc.disconnects, ElementsAre(kScardLeaveCard, kScardLeaveCard));

  // The next read goes as the first did.
  rig.progress.cancelAtExchange.reset();
  rig.events.clear();
  now += 60;
  rig.workflow.ReadCommand();
  EXPECT_EQ(rig.events.back(), "display driver");
  EXPECT_EQ(rig.pcsc.log().size(), 2 * firstRead + at);
  EXPECT_EQ(rig.files.files.size(), earlier.size() + 1);  // and a second card file
}

INSTANTIATE_TEST_SUITE_P(
    Points, CancelledRead,
    ::testing::Values(
        CancelCase{"AtThePlansFirstExchange",
                   [](const sim::FakePcsc& p) { return IndexOf(p, kSelectMasterFile); }},
        CancelCase{"InsideTheActivityFile",
                   [](const sim::FakePcsc& p) { return IndexOf(p, Select(0x0504)) + 12; }},
        CancelCase{"BetweenTwoFiles",
                   [](const sim::FakePcsc& p) { return IndexOf(p, Select(0x0503)); }},
        CancelCase{"AtTheSecondGenerationsSelect",
                   [](const sim::FakePcsc& p) { return IndexOf(p, kSelectG2); }},
        CancelCase{"InsideTheSecondGeneration",
                   [](const sim::FakePcsc& p) { return IndexOf(p, kSelectG2) + 40; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancel during the probes stops them before their next exchange too: no
// download window, nothing kept, the card disconnected.
TEST(CancelledRead, InTheProbesSendsNothingMore) {
  const std::vector<uint8_t> kReadFirstChunk = {0x00, 0xB0, 0x00, 0x00, 0x0A};
  struct Case {
    const char* name;
    std::vector<uint8_t> stopsBefore;
  };
  const Case cases[] = {
      {"the type probe's read", kReadFirstChunk},
      {"the number probe's select", Select(0x0520)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rigOwner = std::make_unique<Rig>();
    Rig& rig = *rigOwner;
    rig.settings.saveToDisk = true;
    rig.Insert(sim::SampleDriverCard());
    rig.workflow.ReadCommand();
    ASSERT_EQ(rig.events.back(), "display driver");
    const auto earlier = rig.files.files;
    const std::size_t firstRead = rig.pcsc.log().size();
    const std::size_t at = IndexOf(rig.pcsc, c.stopsBefore);
    rig.events.clear();
    rig.pcsc.disconnects.clear();
    rig.progress.cancelAtExchange = firstRead + at;
    rig.workflow.ReadCommand();

    EXPECT_EQ(rig.pcsc.log().size(), firstRead + at);
    EXPECT_THAT(rig.events, ElementsAre("message: Чтение карты отменено"));
    EXPECT_EQ(rig.files.files, earlier);
    EXPECT_FALSE(rig.card.connection().connected);
    EXPECT_EQ(rig.pcsc.OpenHandles(), 0u);
    EXPECT_THAT(rig.pcsc.disconnects, ElementsAre(kScardLeaveCard));
  }
}

// The screen a read that showed no card leaves: the one before it, with
// the reader's state of now.
TEST(KeepCardShown, TheCardBeforeWithTheReadersStateOfNow) {
  Screen before = NewScreen();
  before.Edit2.text = "Петров";
  before.StringGrid1.SetCell(0, 1, "событие");
  before.TabControl1 = {"События/Ошибки"};
  before.visible.Panel3 = true;
  before.CardImage = CardPicture::SCARD;
  before.visible.LedIcon = true;
  Screen now = before;
  ResetScreenForRead(now);
  now.CardImage = CardPicture::NOSCARD;
  now.visible.LedIcon = false;
  now.LedIcon = LedPicture::LEDON;
  now.ComboBox2.items = {"Reader 1"};
  now.ComboBox2.current = 0;
  KeepCardShown(before, now);

  Screen expected = before;
  expected.CardImage = CardPicture::NOSCARD;
  expected.visible.LedIcon = false;
  expected.LedIcon = LedPicture::LEDON;
  expected.ComboBox2 = now.ComboBox2;
  EXPECT_TRUE(now == expected);
}

}  // namespace
}  // namespace velomir::test
