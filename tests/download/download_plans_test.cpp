// The four download plans against the virtual card: the progress tree, the
// result, the slots of the card snapshot and the raw files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "download_rig.h"

namespace velomir::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// MF (node 0) with two files and DF (node 3), DF with the application files;
// every file read.
std::vector<ProgressNode> FullTree(const std::string& icc, const std::string& ic,
                                   const std::vector<std::string>& applicationFiles) {
  std::vector<ProgressNode> tree = {
      {"MF", -1, kImageFolder}, {icc, 0, kImageRead}, {ic, 0, kImageRead}, {"DF", 0, kImageFolder}};
  for (const std::string& text : applicationFiles) tree.push_back({text, 3, kImageRead});
  return tree;
}

// The tree of a read of raw files: the two first in the MF.
std::vector<ProgressNode> TreeOf(const std::vector<RawFile>& files) {
  const std::vector<std::string> names = NamesOf(files);
  return FullTree(names[0], names[1], {names.begin() + 2, names.end()});
}
std::vector<ProgressNode> DriverTree() { return TreeOf(DriverRawFiles()); }
std::vector<ProgressNode> WorkshopTree() { return TreeOf(WorkshopRawFiles()); }

std::vector<ProgressNode> ControlTree(const char* activity) {
  return FullTree("EF ICC", "EF IC",
                  {"EF Application Identification", "EF Identification", activity,
                   "EF Card Certificate", "EF CA Certificate"});
}

std::vector<uint8_t> Slot(Bytes slot) { return {slot.begin(), slot.end()}; }

// The driver card's EF_Identification in its slot: ISO 8859-5 letters of
// the three text fields raised by 0x10, every other byte as on the card.
std::vector<uint8_t> RecodedIdentification(const sim::CardImage& image) {
  std::vector<uint8_t> bytes = Prefix(image, 0x0520, 143);
  auto isText = [](std::size_t i) {
    return (i >= 18 && i <= 52) || (i >= 66 && i <= 100) || (i >= 102 && i <= 136);
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (isText(i) && bytes[i] >= 0xB0 && bytes[i] <= 0xEF) bytes[i] += 0x10;
  }
  return bytes;
}

const std::string kCardFolder = "/upload/1000000012345600/";

// Writes the raw files with the card number of the images.
struct PlanRig : Rig {
  explicit PlanRig(sim::CardImage cardImage, bool save = true) : image(cardImage) {
    Insert(std::move(cardImage));
    Connect();
    settings.saveToDisk = save;
    data.CardNumberText = "1000000012345600";
  }
  sim::CardImage image;
};

TEST(DriverPlan, ReadsEveryFileIntoItsSlotAndRawFile) {
  PlanRig rig(DriverImage());
  EXPECT_EQ(rig.workflow.DownloadDriverCard(), 0);
  EXPECT_EQ(rig.workflow.tree(), DriverTree());
  EXPECT_EQ(rig.progress.trees.back(), DriverTree());
  EXPECT_THAT(rig.messages.shown, IsEmpty());

  const CardSnapshot& s = rig.data.snapshot;
  const std::vector<std::pair<uint16_t, Bytes>> slots = {
      {0x0002, View(s.shared.EF_ICC)},
      {0x0005, View(s.shared.EF_IC)},
      {0x0501, View(s.driver.EF_Application_Identification)},
      {0x0521, View(s.driver.EF_Driving_Licence_Info)},
      {0x0502, View(s.driver.EF_Events_Data)},
      {0x0503, View(s.driver.EF_Faults_Data)},
      {0x0504, View(s.driver.EF_Driver_Activity_Data)},
      {0x0505, View(s.driver.EF_Vehicle_Used)},
      {0x0506, View(s.driver.EF_Places)},
      {0x0507, View(s.shared.EF_Current_Usage)},
      {0x0508, View(s.shared.EF_Control_Activity_Data)},
      {0x0522, View(s.driver.EF_Specific_Conditions)},
      {0xC100, View(s.shared.EF_Card_Certificate)},
      {0xC108, View(s.shared.EF_CA_Certificate)},
      {0x050E, View(s.driver.EF_Driver_Card_Download)}};
  for (const auto& [fileId, slot] : slots) {
    EXPECT_EQ(Slot(slot), Prefix(rig.image, fileId, slot.size())) << std::hex << fileId;
  }
  EXPECT_EQ(Slot(View(s.driver.EF_Identification)), RecodedIdentification(rig.image));

  // Raw files hold exactly the card's bytes, EF_Identification unrecoded.
  std::map<std::string, std::vector<uint8_t>> expected;
  for (const RawFile& file : DriverRawFiles()) {
    expected[kCardFolder + file.name] = rig.image.files.at(file.fileId).bytes;
  }
  EXPECT_EQ(rig.files.files, expected);
}

// The text fields of EF_Identification are recoded, its dates never.
TEST(DriverPlan, RecodesOnlyTheTextFieldsOfIdentification) {
  PlanRig rig(DriverImage());
  rig.workflow.DownloadDriverCard();
  const auto& slot = rig.data.snapshot.driver.EF_Identification;
  EXPECT_EQ(slot[66], 0xC0);  // А
  EXPECT_EQ(slot[67], 0xFF);  // я
  EXPECT_EQ(slot[53], 0xB0);
  EXPECT_EQ(slot[54], 0xC1);
  EXPECT_EQ(slot[55], 0xD2);
  EXPECT_EQ(slot[56], 0xEF);
  EXPECT_EQ(rig.files.files.at(kCardFolder + "EF_Identification.bin")[66], 0xB0);
}

TEST(WorkshopPlan, ReadsEveryFileIntoItsSlotAndRawFile) {
  PlanRig rig(WorkshopImage());
  EXPECT_EQ(rig.workflow.DownloadWorkshopCard(), 0);
  EXPECT_EQ(rig.workflow.tree(), WorkshopTree());

  const CardSnapshot& s = rig.data.snapshot;
  const std::vector<std::pair<uint16_t, Bytes>> slots = {
      {0x0002, View(s.shared.EF_ICC)},
      {0x0005, View(s.shared.EF_IC)},
      {0x0501, View(s.workshop.EF_Application_Identification)},
      {0x0520, View(s.workshop.EF_Identification)},  // not recoded
      {0x0502, View(s.workshop.EF_Events_Data)},
      {0x0503, View(s.workshop.EF_Faults_Data)},
      {0x0504, View(s.workshop.EF_Driver_Activity_Data)},
      {0x0505, View(s.workshop.EF_Vehicle_Used)},
      {0x0506, View(s.workshop.EF_Places)},
      {0x0507, View(s.shared.EF_Current_Usage)},
      {0x0508, View(s.shared.EF_Control_Activity_Data)},
      {0x0522, View(s.workshop.EF_Specific_Conditions)},
      {0x0509, View(s.workshop.EF_WorkShop_Card_Download)},
      {0x050A, View(s.workshop.EF_Calibration)}};
  for (const auto& [fileId, slot] : slots) {
    EXPECT_EQ(Slot(slot), Prefix(rig.image, fileId, slot.size())) << std::hex << fileId;
  }
  // The certificates of a workshop card have no slot.
  EXPECT_EQ(Slot(View(s.shared.EF_Card_Certificate)), std::vector<uint8_t>(194, 0));
  EXPECT_EQ(Slot(View(s.driver.EF_Events_Data)), std::vector<uint8_t>(1728, 0));

  std::map<std::string, std::vector<uint8_t>> expected;
  for (const RawFile& file : WorkshopRawFiles()) {
    expected[kCardFolder + file.name] = rig.image.files.at(file.fileId).bytes;
  }
  EXPECT_EQ(rig.files.files, expected);
}

TEST(ControlPlan, FillsTheControlSlotsAndWritesNoRawFile) {
  PlanRig rig(ControlImage());
  EXPECT_EQ(rig.workflow.DownloadControlCard(), 0);
  EXPECT_EQ(rig.workflow.tree(), ControlTree("EF Controller Activity Data"));
  const CardSnapshot& s = rig.data.snapshot;
  EXPECT_EQ(Slot(View(s.shared.EF_ICC)), Prefix(rig.image, 0x0002, 25));
  EXPECT_EQ(Slot(View(s.shared.EF_IC)), Prefix(rig.image, 0x0005, 8));
  EXPECT_EQ(Slot(View(s.control.EF_Application_Identification)), Prefix(rig.image, 0x0501, 5));
  EXPECT_EQ(Slot(View(s.control.EF_Identification)), Prefix(rig.image, 0x0520, 211));
  EXPECT_EQ(Slot(View(s.control.EF_Controller_Activity_Data)), Prefix(rig.image, 0x050C, 23922));
  EXPECT_THAT(rig.files.files, IsEmpty());
  EXPECT_THAT(rig.files.directoryCalls, IsEmpty());
}

TEST(CompanyPlan, FillsTheCompanySlotsAndWritesNoRawFile) {
  PlanRig rig(CompanyImage());
  EXPECT_EQ(rig.workflow.DownloadCompanyCard(), 0);
  EXPECT_EQ(rig.workflow.tree(), ControlTree("EF Company Activity Data"));
  const CardSnapshot& s = rig.data.snapshot;
  EXPECT_EQ(Slot(View(s.company.EF_Application_Identification)), Prefix(rig.image, 0x0501, 5));
  EXPECT_EQ(Slot(View(s.company.EF_Identification)), Prefix(rig.image, 0x0520, 139));
  EXPECT_EQ(Slot(View(s.company.EF_Company_Activity_Date)), Prefix(rig.image, 0x050D, 23922));
  EXPECT_THAT(rig.files.files, IsEmpty());
}

// Every file node is shown pending while its file is read, and every change
// of the tree is reported at once, one node or one image at a time.
TEST(DriverPlan, ReportsTheTreeNodeByNode) {
  PlanRig rig(DriverImage());
  rig.workflow.DownloadDriverCard();
  const auto& trees = rig.progress.trees;
  ASSERT_FALSE(trees.empty());
  EXPECT_THAT(trees.front(), ElementsAre(ProgressNode{"MF", -1, kImagePending}));
  for (std::size_t k = 1; k < trees.size(); ++k) {
    const auto& before = trees[k - 1];
    const auto& after = trees[k];
    if (after.size() == before.size() + 1) {
      EXPECT_EQ(after.back().image, kImagePending) << k;
      EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << k;
    } else {
      ASSERT_EQ(after.size(), before.size()) << k;
      int changed = 0;
      for (std::size_t n = 0; n < after.size(); ++n) changed += !(after[n] == before[n]);
      EXPECT_EQ(changed, 1) << k;
    }
  }
  // 18 nodes, each added once and changed once.
  EXPECT_EQ(trees.size(), 36u);

  // The SELECT of EF_Events_Data goes out after its node appears and before
  // its check mark.
  const std::vector<uint8_t> select = {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x05, 0x02};
  std::size_t added = 0, marked = 0;
  for (std::size_t k = 0; k < trees.size(); ++k) {
    if (trees[k].size() > 7 && added == 0) added = rig.progress.apdusAtChange[k];
    if (trees[k].size() > 7 && trees[k][7].image == kImageRead && marked == 0) {
      marked = rig.progress.apdusAtChange[k];
    }
  }
  const auto& log = rig.pcsc.log();
  std::size_t sentAt = log.size();
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].command == select) sentAt = i;
  }
  EXPECT_GE(sentAt, added);
  EXPECT_LT(sentAt, marked);
}

TEST(DriverPlan, RebuildsTheTreeFromNothingOnEveryRun) {
  PlanRig rig(DriverImage(), false);
  rig.workflow.DownloadDriverCard();
  rig.workflow.DownloadDriverCard();
  EXPECT_EQ(rig.workflow.tree(), DriverTree());
  EXPECT_THAT(rig.events, ElementsAre("show window", "show window"));
}

TEST(DriverPlan, WritesNoRawFileWithSavingOff) {
  PlanRig rig(DriverImage(), false);
  EXPECT_EQ(rig.workflow.DownloadDriverCard(), 0);
  EXPECT_THAT(rig.files.files, IsEmpty());
  EXPECT_THAT(rig.files.directoryCalls, IsEmpty());
}

// A failed file: its node shows a cross, its slot stays zero and no raw file
// is written; only a file that counts makes the plan fail.
struct FailureCase {
  const char* name;
  std::function<sim::CardImage()> image;
  std::function<int(ReadWorkflow&)> plan;
  std::function<Bytes(const CardSnapshot&)> slot;  // the failed file's slot
  std::vector<ProgressNode> tree;
  int result;
  std::string missingRawFile;  // empty for a plan without raw files
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

sim::CardImage With(sim::CardImage image, uint16_t fileId, sim::FileBehaviour behaviour) {
  image.files[fileId].behaviour = behaviour;
  return image;
}

sim::CardImage Without(sim::CardImage image, uint16_t fileId) {
  image.files.erase(fileId);
  return image;
}

std::vector<ProgressNode> Mark(std::vector<ProgressNode> tree, int node, int image) {
  tree[node].image = image;
  return tree;
}

int Driver(ReadWorkflow& w) { return w.DownloadDriverCard(); }
int Workshop(ReadWorkflow& w) { return w.DownloadWorkshopCard(); }
int Control(ReadWorkflow& w) { return w.DownloadControlCard(); }
int Company(ReadWorkflow& w) { return w.DownloadCompanyCard(); }

std::vector<FailureCase> FailureCases() {
  using B = sim::FileBehaviour;
  return {
      {"DriverEventsNotSelectable", [] { return With(DriverImage(), 0x0502, B::SelectRefused); },
       Driver, [](const CardSnapshot& s) { return View(s.driver.EF_Events_Data); },
       Mark(DriverTree(), 7, kImageFailed), 1, "EF_Events_Data.bin"},
      // After a refused SELECT the scratch buffer holds EF_Vehicle_Used;
      // none of it may reach the EF_Places slot.
      {"WorkshopPlacesNotSelectable",
       [] { return With(WorkshopImage(), 0x0506, B::SelectRefused); }, Workshop,
       [](const CardSnapshot& s) { return View(s.workshop.EF_Places); },
       Mark(WorkshopTree(), 10, kImageFailed), 1, "EF_Places.bin"},
      {"DriverWithoutIcc", [] { return Without(DriverImage(), 0x0002); }, Driver,
       [](const CardSnapshot& s) { return View(s.shared.EF_ICC); },
       Mark(DriverTree(), 1, kImageFailed), 0, "EF_ICC.bin"},
      {"DriverCardCertificateNotSelectable",
       [] { return With(DriverImage(), 0xC100, B::SelectRefused); }, Driver,
       [](const CardSnapshot& s) { return View(s.shared.EF_Card_Certificate); },
       Mark(DriverTree(), 15, kImageFailed), 0, "EF_Card_Certificate.bin"},
      {"WorkshopCaCertificateMissing", [] { return Without(WorkshopImage(), 0xC108); }, Workshop,
       [](const CardSnapshot& s) { return View(s.shared.EF_CA_Certificate); },
       Mark(WorkshopTree(), 15, kImageFailed), 0, "EF_CA_Certificate.bin"},
      {"ControlIdentificationNotSelectable",
       [] { return With(ControlImage(), 0x0520, B::SelectRefused); }, Control,
       [](const CardSnapshot& s) { return View(s.control.EF_Identification); },
       Mark(ControlTree("EF Controller Activity Data"), 5, kImageFailed), 0, ""},
      // Selected but not readable: no end of the file, so a cross (the file
      // does not count).
      {"ControlIdentificationNotReadable",
       [] { return With(ControlImage(), 0x0520, B::ReadRefused); }, Control,
       [](const CardSnapshot& s) { return View(s.control.EF_Identification); },
       Mark(ControlTree("EF Controller Activity Data"), 5, kImageFailed), 0, ""},
      // The same for a file that counts.
      {"DriverPlacesNotReadable", [] { return With(DriverImage(), 0x0506, B::ReadRefused); },
       Driver, [](const CardSnapshot& s) { return View(s.driver.EF_Places); },
       Mark(DriverTree(), 11, kImageFailed), 1, "EF_Places.bin"},
      {"CompanyActivityNotSelectable",
       [] { return With(CompanyImage(), 0x050D, B::SelectRefused); }, Company,
       [](const CardSnapshot& s) { return View(s.company.EF_Company_Activity_Date); },
       Mark(ControlTree("EF Company Activity Data"), 6, kImageFailed), 1, ""},
      {"CompanyWithoutIcc", [] { return Without(CompanyImage(), 0x0002); }, Company,
       [](const CardSnapshot& s) { return View(s.shared.EF_ICC); },
       Mark(ControlTree("EF Company Activity Data"), 1, kImageFailed), 0, ""},
  };
}

class PlanFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PlanFailure, MarksTheFileAndLeavesItsSlotZero) {
  const FailureCase& c = GetParam();
  PlanRig rig(c.image());
  EXPECT_EQ(c.plan(rig.workflow), c.result);
  EXPECT_EQ(rig.workflow.tree(), c.tree);
  const Bytes slot = c.slot(rig.data.snapshot);
  EXPECT_EQ(Slot(slot), std::vector<uint8_t>(slot.size(), 0));
  if (!c.missingRawFile.empty() && c.result == 0) {
    EXPECT_EQ(rig.files.files.count(kCardFolder + c.missingRawFile), 0u);
    EXPECT_EQ(rig.files.files.size(), 15u);  // every other file
  } else if (!c.missingRawFile.empty()) {
    EXPECT_THAT(rig.files.files, IsEmpty());  // a failed read saves none of its files
  }
  EXPECT_THAT(rig.messages.shown, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanFailure, ::testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A certificate that can be selected but not read is not read: a cross
// and no raw file, never an empty one; the certificate does not count.
TEST(DriverPlan, StoresNoUnreadableCertificate) {
  PlanRig rig(With(DriverImage(), 0xC108, sim::FileBehaviour::ReadRefused));
  EXPECT_EQ(rig.workflow.DownloadDriverCard(), 0);
  EXPECT_EQ(rig.workflow.tree(), Mark(DriverTree(), 16, kImageFailed));
  EXPECT_EQ(rig.files.files.count(kCardFolder + "EF_CA_Certificate.bin"), 0u);
  EXPECT_EQ(Slot(View(rig.data.snapshot.shared.EF_CA_Certificate)), std::vector<uint8_t>(194, 0));
}

// Without the application every application file fails, the certificates
// included; the master file's files are still read into their slots.
TEST(DriverPlan, FailsOnACardWithoutTheApplication) {
  sim::CardImage image = DriverImage();
  image.hasApplication = false;
  PlanRig rig(image);
  EXPECT_NE(rig.workflow.DownloadDriverCard(), 0);
  std::vector<ProgressNode> tree = DriverTree();
  for (std::size_t node = 3; node < tree.size(); ++node) tree[node].image = kImageFailed;
  EXPECT_EQ(rig.workflow.tree(), tree);
  EXPECT_EQ(Slot(View(rig.data.snapshot.driver.EF_Identification)), std::vector<uint8_t>(143, 0));
  // The read failed, so not even the files it did read are saved.
  EXPECT_THAT(rig.files.files, IsEmpty());
}

TEST(ControlPlan, FailsOnACardWithoutTheApplication) {
  sim::CardImage image = ControlImage();
  image.hasApplication = false;
  PlanRig rig(image);
  EXPECT_NE(rig.workflow.DownloadControlCard(), 0);
  EXPECT_EQ(rig.workflow.tree()[3], (ProgressNode{"DF", 0, kImageFailed}));
}

// A card that is gone: every read fails at the PC/SC level.
TEST(WorkshopPlan, FailsWithoutAConnection) {
  PlanRig rig(WorkshopImage());
  rig.card.DisconnectCard();
  EXPECT_NE(rig.workflow.DownloadWorkshopCard(), 0);
  for (std::size_t node = 1; node < rig.workflow.tree().size(); ++node) {
    EXPECT_EQ(rig.workflow.tree()[node].image, kImageFailed) << node;
  }
  EXPECT_THAT(rig.files.files, IsEmpty());
}

}  // namespace
}  // namespace velomir::test
