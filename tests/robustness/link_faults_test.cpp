// The card link failing at every APDU of a whole read in turn: once with the
// transmission lost, once with the card pulled out right after it. Every
// read ends, the download window shows exactly the files that were lost,
// no view is built unless every file that counts was read, no raw file
// holds anything but the card's bytes, and the next read of a healthy card
// succeeds.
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
  return command == std::vector<uint8_t>{0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF,
                                         0x53, 0x4D, 0x52, 0x44, 0x54};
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

  bool Succeeds(const std::set<int>& crossed) const {
    return std::all_of(crossed.begin(), crossed.end(), [&](int node) {
      return node == G2Node() || GetParam().freeNodes.count(node) != 0;
    });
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
    EXPECT_FALSE(rig.card->connection.connected);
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
      EXPECT_FALSE(rig.card->connection.connected);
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

}  // namespace
}  // namespace velomir::test
