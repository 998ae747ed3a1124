// The card link failing at every APDU of a whole read in turn: once with the
// transmission lost, once with the card pulled out right after it. Every
// read ends, the download window shows exactly the files that were lost,
// no view is built unless every file that counts was read, no raw file
// holds anything but the card's bytes, and the next read of a healthy card
// succeeds. The same for every APDU of the second-generation part of a
// gen2 card, and for a glitch of the link at every READ BINARY.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "download/download_plan.h"
#include "sim/sample_cards.h"
#include "tests/robustness/robustness_rig.h"

namespace velomir::test {
namespace {

constexpr const char* kTypeProbeFailed = "Ошибка определения типа карты";
constexpr const char* kNumberProbeFailed = "Ошибка определения номера карты";
constexpr const char* kConnectFailed = "Не удалось установить соединение с картой";
constexpr const char* kDisconnectFailed = "Не удалось разорвать соединение с картой";
constexpr const char* kAuthenticationWarning =
    "Аутентификация карты не поддерживается данной версией программы,\n"
    " идентификационные данные владельца карты будут не доступны";

constexpr int kMasterFileNode = 0;
constexpr int kApplicationNode = 3;

struct CardCase {
  const char* name;
  sim::CardImage (*image)();
  uint8_t cardType;
  std::set<int> freeNodes;  // nodes whose failure leaves the download successful
  bool storesRawFiles;
};

const CardCase kCards[] = {
    {"Driver", sim::SampleDriverCard, kCardDriver, {1, 2, 15, 16}, true},
    {"Workshop", sim::SampleWorkshopCard, kCardWorkshop, {1, 2, 14, 15}, true},
    {"Control", sim::SampleControlCard, kCardControl, {1, 2, 5, 7, 8}, false},
    {"Company", sim::SampleCompanyCard, kCardCompany, {1, 2, 5, 7, 8}, false},
};

void PrintTo(const CardCase& card, std::ostream* out) { *out << card.name; }

bool IsSelectMasterFile(const std::vector<uint8_t>& command) {
  return command == std::vector<uint8_t>{0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
}

bool IsSelectG2Application(const std::vector<uint8_t>& command) {
  return command ==
         std::vector<uint8_t>{0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x53, 0x4D, 0x52, 0x44, 0x54};
}

bool IsSelectApplication(const std::vector<uint8_t>& command) {
  return command.size() > 3 && command[1] == 0xA4 && command[2] == 0x04 &&
         !IsSelectG2Application(command);
}

bool IsSelectFile(const std::vector<uint8_t>& command, uint16_t fileId) {
  return command.size() == 7 && command[1] == 0xA4 && command[2] == 0x02 &&
         (command[5] << 8 | command[6]) == fileId;
}

// The file identifier of each node of the plan's tree, 0 for MF and DF.
std::vector<uint16_t> FileOfEachNode(uint8_t cardType) {
  auto snapshot = std::make_unique<CardSnapshot>();
  const DownloadPlan plan = *PlanOf(cardType, *snapshot);
  std::vector<uint16_t> files = {0};
  for (const PlanFile& file : plan.masterFiles) files.push_back(file.fileId);
  files.push_back(0);
  for (const PlanFile& file : plan.applicationFiles) files.push_back(file.fileId);
  return files;
}

// The node of the tree each APDU of a healthy read belongs to, -1 for the
// probes: from the plan's SELECT of the master file on, a SELECT opens the
// node of its directory or file and every READ BINARY belongs to the node
// opened last. The files the probes read are not read again, so their
// nodes have no APDU. The SELECT of DF Tachograph_G2, which these cards
// refuse, belongs to the node its loss adds after the others.
std::vector<int> NodeOfEachApdu(const std::vector<sim::LoggedApdu>& log, uint8_t cardType) {
  const std::vector<uint16_t> files = FileOfEachNode(cardType);
  std::vector<int> nodes;
  int node = -1;
  for (const sim::LoggedApdu& apdu : log) {
    if (IsSelectG2Application(apdu.command)) {
      node = static_cast<int>(files.size());
    } else if (IsSelectMasterFile(apdu.command)) {
      node = kMasterFileNode;
    } else if (node >= 0 && IsSelectApplication(apdu.command)) {
      node = kApplicationNode;
    } else if (node >= 0) {
      for (int next = node + 1; next < static_cast<int>(files.size()); ++next) {
        if (IsSelectFile(apdu.command, files[next])) {
          node = next;
          break;
        }
      }
    }
    nodes.push_back(node);
  }
  return nodes;
}

std::set<int> Crossed(const std::vector<ProgressNode>& tree) {
  std::set<int> crossed;
  for (int i = 0; i < static_cast<int>(tree.size()); ++i) {
    if (tree[i].image == kImageFailed) crossed.insert(i);
  }
  return crossed;
}

class LinkFaults : public ::testing::TestWithParam<CardCase> {
 protected:
  void SetUp() override {
    Rig healthy(GetParam().image());
    healthy.settings.saveToDisk = true;
    healthy.Read();
    ASSERT_EQ(healthy.display.shown, std::vector<uint8_t>{GetParam().cardType});
    healthyTree_ = healthy.workflow->tree();
    ASSERT_TRUE(Crossed(healthyTree_).empty());
    const auto& log = healthy.pcsc.log();
    nodeOfApdu_ = NodeOfEachApdu(log, GetParam().cardType);
    probeApdus_ = static_cast<std::size_t>(std::count(nodeOfApdu_.begin(), nodeOfApdu_.end(), -1));
    // With saving on, the number probe follows the type probe and begins
    // with the SELECT of EF_Identification.
    const auto numberProbe = std::find_if(log.begin(), log.end(), [](const sim::LoggedApdu& a) {
      return IsSelectFile(a.command, 0x0520);
    });
    typeProbeApdus_ = static_cast<std::size_t>(numberProbe - log.begin());
    ASSERT_LT(typeProbeApdus_, probeApdus_);
  }

  // The message of a probe whose APDU was lost.
  const char* ProbeFailure(std::size_t apdu) const {
    return apdu < typeProbeApdus_ ? kTypeProbeFailed : kNumberProbeFailed;
  }

  int NodeCount() const { return static_cast<int>(healthyTree_.size()); }
  // The node of DF Tachograph_G2, there only when its SELECT was lost.
  int G2Node() const { return NodeCount(); }

  // The last APDU of a healthy read that belongs to the node.
  std::size_t LastApduOf(int node) const {
    std::size_t last = 0;
    for (std::size_t i = 0; i < nodeOfApdu_.size(); ++i) {
      if (nodeOfApdu_[i] == node) last = i;
    }
    return last;
  }

  // A lost SELECT of DF Tachograph_G2 fails the read: whether the card
  // holds the application is not known.
  bool Succeeds(const std::set<int>& crossed) const {
    return std::all_of(crossed.begin(), crossed.end(),
                       [&](int node) { return GetParam().freeNodes.count(node) != 0; });
  }

  bool HasApdus(int node) const {
    return std::find(nodeOfApdu_.begin(), nodeOfApdu_.end(), node) != nodeOfApdu_.end();
  }

  // A lost SELECT of the master file leaves the card in the application,
  // where EF_ICC and EF_IC are not found; a lost SELECT of the application
  // leaves every application file unfound that the probes did not read.
  std::set<int> CrossesOfLostApdu(int node) const {
    if (node == kMasterFileNode) return {1, 2};
    if (node == kApplicationNode) {
      std::set<int> crossed = {kApplicationNode};
      for (int i = kApplicationNode + 1; i < NodeCount(); ++i) {
        if (HasApdus(i)) crossed.insert(i);
      }
      return crossed;
    }
    return {node};
  }

  // After the card has gone, every node with an APDU still to send fails.
  std::set<int> CrossesOfRemovalAfter(std::size_t apdu) const {
    std::set<int> crossed;
    for (int node = 1; node <= G2Node(); ++node) {
      if (LastApduOf(node) > apdu) crossed.insert(node);
    }
    return crossed;
  }

  // What the plan left: the whole tree, the window, the display, raw files.
  void ExpectPlanOutcome(const Rig& rig, const std::set<int>& expectedCrosses) const {
    const std::vector<ProgressNode>& tree = rig.workflow->tree();
    ASSERT_EQ(tree.size(), healthyTree_.size() + expectedCrosses.count(G2Node()));
    EXPECT_EQ(rig.progress.tree, tree);
    EXPECT_EQ(Crossed(tree), expectedCrosses);
    for (const ProgressNode& node : tree) EXPECT_NE(node.image, kImagePending) << node.text;
    EXPECT_EQ(tree[kMasterFileNode].image, kImageFolder);

    const bool success = Succeeds(expectedCrosses);
    EXPECT_EQ(rig.progress.visible, !success) << "the window stays open with its crosses";
    EXPECT_EQ(rig.display.shown.empty(), !success);
    EXPECT_FALSE(rig.card->connection().connected);
    // A failed read puts none of its files into the card folder.
    if (success) {
      ExpectRawFilesOfReadNodes(rig, tree);
    } else {
      EXPECT_TRUE(rig.memory.files.empty());
    }
  }

  // A raw file exists for every file read, with the card's bytes, and for
  // no other.
  void ExpectRawFilesOfReadNodes(const Rig& rig, const std::vector<ProgressNode>& tree) const {
    std::set<std::string> expected;
    if (GetParam().storesRawFiles) {
      for (const ProgressNode& node : tree) {
        if (node.parent >= 0 && node.image == kImageRead) expected.insert(node.text);
      }
    }
    std::set<std::string> written;
    for (const auto& [path, bytes] : rig.memory.files) {
      const std::string name = path.substr(path.rfind('/') + 1);
      written.insert(name);
      const auto file = std::find_if(rig.image.files.begin(), rig.image.files.end(),
                                     [&](const auto& f) { return FileNameOf(f.first) == name; });
      ASSERT_NE(file, rig.image.files.end()) << name;
      EXPECT_EQ(bytes, file->second.bytes) << name;
    }
    EXPECT_EQ(written, expected);
  }

  void ExpectHealthyReadAfterwards(Rig& rig) const {
    rig.pcsc.failTransmitAt.reset();
    rig.pcsc.removeCardAfter.reset();
    rig.display.shown.clear();
    rig.messages.shown.clear();
    rig.memory.files.clear();
    rig.Read();
    EXPECT_EQ(rig.display.shown, std::vector<uint8_t>{GetParam().cardType});
    EXPECT_TRUE(Crossed(rig.workflow->tree()).empty());
    EXPECT_FALSE(rig.progress.visible);
    ExpectRawFilesOfReadNodes(rig, rig.workflow->tree());
  }

  std::vector<std::string> PlanMessages() const {
    if (GetParam().cardType == kCardControl || GetParam().cardType == kCardCompany) {
      return {kAuthenticationWarning};
    }
    return {};
  }

  std::vector<ProgressNode> healthyTree_;
  std::vector<int> nodeOfApdu_;
  std::size_t probeApdus_ = 0;
  std::size_t typeProbeApdus_ = 0;
};

TEST_P(LinkFaults, LostTransmissionAtEveryApdu) {
  for (std::size_t apdu = 0; apdu < nodeOfApdu_.size(); ++apdu) {
    SCOPED_TRACE("APDU " + std::to_string(apdu));
    Rig rig(GetParam().image());
    rig.settings.saveToDisk = true;
    rig.pcsc.failTransmitAt = apdu;
    rig.Read();

    const int node = nodeOfApdu_[apdu];
    if (node < 0) {
      // A failed probe stops the read before the download window opens.
      EXPECT_EQ(rig.messages.Texts(), std::vector<std::string>{ProbeFailure(apdu)});
      EXPECT_EQ(rig.progress.shows, 0);
      EXPECT_TRUE(rig.display.shown.empty());
      EXPECT_TRUE(rig.memory.files.empty());
    } else {
      EXPECT_EQ(rig.messages.Texts(), PlanMessages());
      ExpectPlanOutcome(rig, CrossesOfLostApdu(node));
    }
    ExpectHealthyReadAfterwards(rig);
    if (HasFatalFailure()) return;
  }
}

TEST_P(LinkFaults, CardRemovedAfterEveryApdu) {
  for (std::size_t apdu = 0; apdu < nodeOfApdu_.size(); ++apdu) {
    SCOPED_TRACE("APDU " + std::to_string(apdu));
    Rig rig(GetParam().image());
    rig.settings.saveToDisk = true;
    rig.pcsc.removeCardAfter = apdu;
    rig.Read();

    const std::size_t firstLost = apdu + 1;
    if (firstLost < probeApdus_) {
      EXPECT_EQ(rig.messages.Texts(), std::vector<std::string>{ProbeFailure(firstLost)});
      EXPECT_EQ(rig.progress.shows, 0);
      EXPECT_TRUE(rig.display.shown.empty());
      // The card took its connection with it: the next read, once the card
      // is back, connects anew without the user disconnecting first.
      EXPECT_FALSE(rig.card->connection().connected);
      EXPECT_EQ(rig.screen.LedIcon, LedPicture::LEDOFF);
      rig.ReinsertCard();
    } else {
      // Gone before the fresh connection: the plan runs without a
      // connection, and the closing disconnect is refused.
      const bool goneBeforeConnect = firstLost == probeApdus_;
      std::vector<std::string> expected;
      if (goneBeforeConnect) expected.push_back(kConnectFailed);
      for (const std::string& text : PlanMessages()) expected.push_back(text);
      if (goneBeforeConnect) expected.push_back(kDisconnectFailed);
      EXPECT_EQ(rig.messages.Texts(), expected);
      ExpectPlanOutcome(rig, CrossesOfRemovalAfter(apdu));
      rig.ReinsertCard();
    }
    ExpectHealthyReadAfterwards(rig);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCardType, LinkFaults, ::testing::ValuesIn(kCards),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that failed: the window open with its crosses, no view, nothing
// saved, no card download file.
void ExpectFailedRead(const Rig& rig) {
  EXPECT_TRUE(rig.progress.visible);
  EXPECT_TRUE(rig.display.shown.empty());
  EXPECT_TRUE(rig.memory.files.empty());
  EXPECT_TRUE(rig.workflow->storedCardFile().empty());
  EXPECT_FALSE(rig.workflow->signatures());
  EXPECT_FALSE(Crossed(rig.workflow->tree()).empty());
}

// The second-generation card's transmission lost at every APDU from the
// SELECT of DF Tachograph_G2 on, and the card pulled out at every eighth
// and before the last: each read fails, with the file of that APDU (or the
// application, for its SELECT) crossed.
TEST(G2LinkFaults, EveryApduOfTheSecondGenerationPartFailsTheRead) {
  Rig healthy(sim::SampleDriverG2Card());
  healthy.settings.saveToDisk = true;
  healthy.settings.saveCardFile = true;
  healthy.Read();
  ASSERT_EQ(healthy.display.shown, std::vector<uint8_t>{kCardDriver});
  const auto& log = healthy.pcsc.log();
  const auto g2Select = std::find_if(log.begin(), log.end(), [](const sim::LoggedApdu& a) {
    return IsSelectG2Application(a.command);
  });
  ASSERT_NE(g2Select, log.end());
  const std::size_t first = static_cast<std::size_t>(g2Select - log.begin());
  const std::size_t count = log.size();
  ASSERT_GT(count - first, 100u);
  for (std::size_t apdu = first; apdu < count; ++apdu) {
    for (const bool pulled : {false, true}) {
      if (pulled && (apdu - first) % 8 != 0 && apdu + 1 != count) continue;
      SCOPED_TRACE("APDU " + std::to_string(apdu) + (pulled ? " pulled" : " lost"));
      Rig rig(sim::SampleDriverG2Card());
      rig.settings.saveToDisk = true;
      rig.settings.saveCardFile = true;
      if (pulled) {
        rig.pcsc.removeCardAfter = apdu - 1;
      } else {
        rig.pcsc.failTransmitAt = apdu;
      }
      rig.Read();
      ExpectFailedRead(rig);
      if (HasFailure()) return;
    }
  }
}

// Which file each READ BINARY of a read reads: the file of the last SELECT
// by identifier the card accepted, in DF Tachograph_G2 after its SELECT.
struct ReadOfFile {
  std::size_t apdu;
  bool g2;
  uint16_t fileId;
  uint16_t offset;
};

// The first and the last READ BINARY of each file.
std::vector<ReadOfFile> FirstAndLastReads(const std::vector<ReadOfFile>& reads) {
  std::vector<ReadOfFile> ends;
  const auto sameFile = [](const ReadOfFile& a, const ReadOfFile& b) {
    return a.g2 == b.g2 && a.fileId == b.fileId;
  };
  for (std::size_t i = 0; i < reads.size(); ++i) {
    const bool first = i == 0 || !sameFile(reads[i - 1], reads[i]);
    const bool last = i + 1 == reads.size() || !sameFile(reads[i], reads[i + 1]);
    if (first || last) ends.push_back(reads[i]);
  }
  return ends;
}

std::vector<ReadOfFile> ReadsOfFiles(const std::vector<sim::LoggedApdu>& log) {
  std::vector<ReadOfFile> reads;
  bool g2 = false;
  uint16_t fileId = 0;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto& command = log[i].command;
    const bool accepted = log[i].response == std::vector<uint8_t>{0x90, 0x00};
    if (IsSelectG2Application(command) && accepted) {
      g2 = true;
    } else if (IsSelectMasterFile(command) || IsSelectApplication(command)) {
      g2 = false;
    } else if (command.size() == 7 && command[1] == 0xA4 && command[2] == 0x02 && accepted) {
      fileId = static_cast<uint16_t>(command[5] << 8 | command[6]);
    } else if (command[1] == 0xB0) {
      reads.push_back({i, g2, fileId, static_cast<uint16_t>(command[2] << 8 | command[3])});
    }
  }
  return reads;
}

struct GlitchCase {
  const char* name;
  sim::CardImage (*image)();
  uint8_t cardType;
  std::set<int> freeNodes;
};

void PrintTo(const GlitchCase& card, std::ostream* out) { *out << card.name; }

class LinkGlitch : public ::testing::TestWithParam<GlitchCase> {};

// One answer of a READ BINARY (the first or the last of each file) replaced
// by a status word that is no end of file, or by fewer bytes than asked:
// once, the read is the healthy read (the READ asked again); twice, the
// file is crossed and the read fails where the plan counts it (or the probe
// fails), never a shorter file read. Fewer bytes than asked where the size
// is not known are no glitch: the next READ goes on from there, and the
// read is the healthy one.
TEST_P(LinkGlitch, OfAReadIsRetriedOnceThenFailsTheFile) {
  Rig healthy(GetParam().image());
  healthy.settings.saveToDisk = true;
  healthy.Read();
  ASSERT_EQ(healthy.display.shown, std::vector<uint8_t>{GetParam().cardType});
  const std::vector<ProgressNode> healthyTree = healthy.workflow->tree();
  const std::vector<int> nodeOfApdu = NodeOfEachApdu(healthy.pcsc.log(), GetParam().cardType);
  const std::vector<ReadOfFile> reads = FirstAndLastReads(ReadsOfFiles(healthy.pcsc.log()));
  ASSERT_FALSE(reads.empty());
  for (const ReadOfFile& read : reads) {
    for (const uint16_t sw : {uint16_t{0x6F00}, uint16_t{0x9000}}) {
      for (const int times : {1, 2}) {
        SCOPED_TRACE("APDU " + std::to_string(read.apdu) + (sw == 0x9000 ? " short" : " 6F00") +
                     (times == 1 ? " once" : " twice"));
        sim::CardImage image = GetParam().image();
        (read.g2 ? image.g2ReadFaults : image.readFaults)[read.fileId].push_back(
            {read.offset, sw, times});
        Rig rig(image);
        rig.settings.saveToDisk = true;
        rig.Read();
        const bool asHealthy = rig.workflow->tree() == healthyTree && !rig.display.shown.empty();
        if (times == 1 || (sw == 0x9000 && asHealthy)) {
          EXPECT_EQ(rig.display.shown, std::vector<uint8_t>{GetParam().cardType});
          EXPECT_EQ(rig.workflow->tree(), healthyTree);
          EXPECT_EQ(rig.memory.files, healthy.memory.files);
        } else if (nodeOfApdu[read.apdu] < 0) {
          EXPECT_EQ(rig.progress.shows, 0);  // a probe failed
          EXPECT_TRUE(rig.display.shown.empty());
          EXPECT_TRUE(rig.memory.files.empty());
        } else {
          const std::set<int> crossed = Crossed(rig.workflow->tree());
          ASSERT_EQ(crossed.size(), 1u);
          const int node = *crossed.begin();
          const ProgressNode& parent = rig.workflow->tree()[rig.workflow->tree()[node].parent];
          EXPECT_EQ(parent.text == kG2ApplicationNode, read.g2);
          const bool free = !read.g2 && GetParam().freeNodes.count(node) != 0;
          EXPECT_EQ(rig.display.shown.empty(), !free);
          if (!free) ExpectFailedRead(rig);
        }
        if (HasFailure()) return;
      }
    }
  }
}

const GlitchCase kGlitchCards[] = {
    {"Driver", sim::SampleDriverCard, kCardDriver, {1, 2, 15, 16}},
    {"DriverG2", sim::SampleDriverG2Card, kCardDriver, {1, 2, 15, 16}},
    {"Workshop", sim::SampleWorkshopCard, kCardWorkshop, {1, 2, 14, 15}},
    {"Control", sim::SampleControlCard, kCardControl, {1, 2, 5, 7, 8}},
    {"Company", sim::SampleCompanyCard, kCardCompany, {1, 2, 5, 7, 8}},
};

INSTANTIATE_TEST_SUITE_P(EveryCardType, LinkGlitch, ::testing::ValuesIn(kGlitchCards),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velomir::test
