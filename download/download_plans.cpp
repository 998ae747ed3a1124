// The four download plans: the common skeleton (MF, its two files, DF, the
// application files in plan order) with the progress tree built node by node.
#include <algorithm>
#include <cstring>
#include <span>

#include "download/download_plan.h"
#include "download/read_workflow.h"
#include "model/encodings.h"
#include "records/identification.h"

namespace velomir {

namespace {

constexpr int kPlanFailed = 1;
constexpr int kMasterFileNode = 0;

class PlanRunner {
 public:
  PlanRunner(ReadWorkflow& workflow, CardAccess& card, ProgressSink& progress,
             std::vector<ProgressNode>& tree, bool storesRawFiles)
      : workflow_(workflow), card_(card), progress_(progress), tree_(tree),
        storesRawFiles_(storesRawFiles) {}

  // Returns 0 when every file that counts was read.
  int Run(const DownloadPlan& plan) {
    progress_.ShowWindow();
    tree_.clear();
    failed_ = false;

    AddNode("MF", -1);
    StatusWord sw = 0;
    card_.SelectMasterFile(&sw);  // its answer is not examined
    SetImage(kMasterFileNode, kImageFolder);
    for (const PlanFile& file : plan.masterFiles) ReadFile(file, kMasterFileNode);

    const int application = AddNode("DF", kMasterFileNode);
    SetImage(application, kImageFolder);
    sw = 0;
    if (card_.SelectApplication(&sw) != kScardSuccess || sw != kSwSuccess) {
      SetImage(application, kImageFailed);
      failed_ = true;
    }
    for (const PlanFile& file : plan.applicationFiles) ReadFile(file, application);
    return failed_ ? kPlanFailed : 0;
  }

 private:
  int AddNode(const std::string& text, int parent) {
    tree_.push_back(ProgressNode{text, parent, kImagePending});
    progress_.TreeChanged(tree_);
    return static_cast<int>(tree_.size()) - 1;
  }

  void SetImage(int node, int image) {
    tree_[node].image = image;
    progress_.TreeChanged(tree_);
  }

  // A file that was not read leaves its slot zero and writes no raw file:
  // after a refused SELECT the scratch buffer still holds the previous file.
  void ReadFile(const PlanFile& file, int parent) {
    const int node = AddNode(file.nodeText, parent);
    StatusWord sw = 0;
    uint32_t byteCount = 0;
    const PcscResult result = card_.ReadElementaryFile(file.fileId, &sw, &byteCount);
    if (result != kScardSuccess || sw != kSwSuccess) {
      SetImage(node, kImageFailed);
      if (file.counts) failed_ = true;
      return;
    }
    SetImage(node, kImageRead);
    // The scratch buffer is zero past the file, so the slot takes its
    // first bytes up to the slot size.
    CopyIntoSlot(file, card_.ScratchBuffer.data(), card_.ScratchBuffer.size());
    if (storesRawFiles_) {
      const uint32_t stored = std::min<uint32_t>(byteCount, card_.ScratchBuffer.size());
      workflow_.StoreRawFile(FileNameOf(file.fileId), card_.ScratchBuffer.data(), stored);
    }
  }

  ReadWorkflow& workflow_;
  CardAccess& card_;
  ProgressSink& progress_;
  std::vector<ProgressNode>& tree_;
  bool storesRawFiles_;
  bool failed_ = false;
};

PlanFile Named(uint16_t fileId, bool counts, std::span<uint8_t> slot = {}) {
  return PlanFile{fileId, FileNameOf(fileId), counts, slot};
}

// Recoded in its slot after the copy; the raw file keeps the card's bytes.
PlanFile Recoded(PlanFile file) {
  file.recodeTexts = true;
  return file;
}

PlanFile Titled(const char* text, uint16_t fileId, bool counts,
                std::span<uint8_t> slot = {}) {
  return PlanFile{fileId, text, counts, slot};
}

constexpr bool kCounts = true;
constexpr bool kFree = false;

DownloadPlan DriverPlan(CardSnapshot& s) {
  return DownloadPlan{
      {Named(0x0002, kFree, s.shared.EF_ICC), Named(0x0005, kFree, s.shared.EF_IC)},
      {Named(0x0501, kCounts, s.driver.EF_Application_Identification),
       Recoded(Named(0x0520, kCounts, s.driver.EF_Identification)),
       Named(0x0521, kCounts, s.driver.EF_Driving_Licence_Info),
       Named(0x0502, kCounts, s.driver.EF_Events_Data),
       Named(0x0503, kCounts, s.driver.EF_Faults_Data),
       Named(0x0504, kCounts, s.driver.EF_Driver_Activity_Data),
       Named(0x0505, kCounts, s.driver.EF_Vehicle_Used),
       Named(0x0506, kCounts, s.driver.EF_Places),
       Named(0x0507, kCounts, s.shared.EF_Current_Usage),
       Named(0x0508, kCounts, s.shared.EF_Control_Activity_Data),
       Named(0x0522, kCounts, s.driver.EF_Specific_Conditions),
       Named(0xC100, kFree, s.shared.EF_Card_Certificate),
       Named(0xC108, kFree, s.shared.EF_CA_Certificate),
       Named(0x050E, kCounts, s.driver.EF_Driver_Card_Download)},
      true};
}

DownloadPlan WorkshopPlan(CardSnapshot& s) {
  return DownloadPlan{
      {Named(0x0002, kFree, s.shared.EF_ICC), Named(0x0005, kFree, s.shared.EF_IC)},
      {Named(0x0501, kCounts, s.workshop.EF_Application_Identification),
       Named(0x0520, kCounts, s.workshop.EF_Identification),
       Named(0x0502, kCounts, s.workshop.EF_Events_Data),
       Named(0x0503, kCounts, s.workshop.EF_Faults_Data),
       Named(0x0504, kCounts, s.workshop.EF_Driver_Activity_Data),
       Named(0x0505, kCounts, s.workshop.EF_Vehicle_Used),
       Named(0x0506, kCounts, s.workshop.EF_Places),
       Named(0x0507, kCounts, s.shared.EF_Current_Usage),
       Named(0x0508, kCounts, s.shared.EF_Control_Activity_Data),
       Named(0x0522, kCounts, s.workshop.EF_Specific_Conditions),
       Named(0xC100, kFree),
       Named(0xC108, kFree),
       Named(0x0509, kCounts, s.workshop.EF_WorkShop_Card_Download),
       Named(0x050A, kCounts, s.workshop.EF_Calibration)},
      true};
}

// EF_Identification does not count on control and company cards: their
// holder data needs card authentication, which the system does not perform.
DownloadPlan ControlPlan(CardSnapshot& s) {
  return DownloadPlan{
      {Titled("EF ICC", 0x0002, kFree, s.shared.EF_ICC),
       Titled("EF IC", 0x0005, kFree, s.shared.EF_IC)},
      {Titled("EF Application Identification", 0x0501, kCounts,
              s.control.EF_Application_Identification),
       Titled("EF Identification", 0x0520, kFree, s.control.EF_Identification),
       Titled("EF Controller Activity Data", 0x050C, kCounts,
              s.control.EF_Controller_Activity_Data),
       Titled("EF Card Certificate", 0xC100, kFree),
       Titled("EF CA Certificate", 0xC108, kFree)},
      false};
}

DownloadPlan CompanyPlan(CardSnapshot& s) {
  return DownloadPlan{
      {Titled("EF ICC", 0x0002, kFree, s.shared.EF_ICC),
       Titled("EF IC", 0x0005, kFree, s.shared.EF_IC)},
      {Titled("EF Application Identification", 0x0501, kCounts,
              s.company.EF_Application_Identification),
       Titled("EF Identification", 0x0520, kFree, s.company.EF_Identification),
       Titled("EF Company Activity Data", 0x050D, kCounts,
              s.company.EF_Company_Activity_Date),
       Titled("EF Card Certificate", 0xC100, kFree),
       Titled("EF CA Certificate", 0xC108, kFree)},
      false};
}

}  // namespace

std::optional<DownloadPlan> PlanOf(uint8_t cardType, CardSnapshot& snapshot) {
  switch (cardType) {
    case kCardDriver:
      return DriverPlan(snapshot);
    case kCardWorkshop:
      return WorkshopPlan(snapshot);
    case kCardControl:
      return ControlPlan(snapshot);
    case kCardCompany:
      return CompanyPlan(snapshot);
    default:
      return std::nullopt;
  }
}

void CopyIntoSlot(const PlanFile& file, const uint8_t* bytes, std::size_t byteCount) {
  if (file.slot.empty()) return;
  const std::size_t size = std::min(file.slot.size(), byteCount);
  std::memcpy(file.slot.data(), bytes, size);
  std::memset(file.slot.data() + size, 0, file.slot.size() - size);
  if (file.recodeTexts) records::RecodeDriverIdentificationTexts(file.slot);
}

int ReadWorkflow::DownloadDriverCard() { return RunPlan(kCardDriver); }
int ReadWorkflow::DownloadWorkshopCard() { return RunPlan(kCardWorkshop); }
int ReadWorkflow::DownloadControlCard() { return RunPlan(kCardControl); }
int ReadWorkflow::DownloadCompanyCard() { return RunPlan(kCardCompany); }

int ReadWorkflow::RunPlan(uint8_t cardType) {
  const DownloadPlan plan = *PlanOf(cardType, card_.data().snapshot);
  PlanRunner runner(*this, card_, progress_, tree_, plan.storesRawFiles);
  return runner.Run(plan);
}

}  // namespace velomir
