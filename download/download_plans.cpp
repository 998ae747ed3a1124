// The four download plans: the common skeleton (MF, its two files, DF, the
// application files in plan order) with the progress tree built node by node.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "card/file_sizes.h"
#include "ddd/card_download.h"
#include "download/download_plan.h"
#include "download/read_meter.h"
#include "download/read_workflow.h"
#include "model/encodings.h"
#include "records/card_files.h"
#include "records/g2_application_identification.h"
#include "records/identification.h"

namespace velomir {

namespace {

constexpr int kPlanFailed = 1;
constexpr uint16_t kApplicationIdentificationId = ef::Application_Identification;
constexpr uint16_t kApplicationIdentificationV2Id = ef::Application_Identification_V2;
constexpr int kMasterFileNode = 0;

class PlanRunner {
 public:
  PlanRunner(ReadWorkflow& workflow, CardAccess& card, ProgressSink& progress,
             std::vector<ProgressNode>& tree, uint8_t cardType, bool storesRawFiles,
             CardDownload* download)
      : workflow_(workflow),
        card_(card),
        progress_(progress),
        tree_(tree),
        cardType_(cardType),
        storesRawFiles_(storesRawFiles),
        download_(download),
        meter_(progress, workflow.clock, cardType) {}

  // Returns 0 when every file that counts was read, kPlanCancelled when
  // the user stopped the read (before an exchange, or between files).
  int Run(const DownloadPlan& plan) {
    progress_.ShowWindow();
    tree_.clear();
    failed_ = false;
    card_.SetWatch(&meter_);
    meter_.Start(plan);

    AddNode("MF", -1);
    card_.SelectMasterFile();  // its answer is not examined
    SetImage(kMasterFileNode, kImageFolder);
    for (const PlanFile& file : plan.masterFiles) ReadFile(file, kMasterFileNode, false);

    const int application = AddNode("DF", kMasterFileNode);
    SetImage(application, kImageFolder);
    if (!card_.SelectApplication().ok()) {
      SetImage(application, kImageFailed);
      failed_ = true;
    }
    for (const PlanFile& file : plan.applicationFiles) ReadFile(file, application, false);
    if (!plan.g2Files.empty()) ReadG2Application(plan.g2Files);
    card_.SetWatch(nullptr);
    if (meter_.cancelled()) return kPlanCancelled;
    if (!failed_) meter_.Finish();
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

  // A file of the first application or, `g2`, of DF Tachograph_G2, read
  // the same way. A file that was not read leaves its slot zero and writes
  // no raw file. In a signed download a lost transmission of the hash or
  // the signature fails the file like one of its reads; a card that refuses
  // them gives the file unsigned.
  void ReadFile(const PlanFile& file, int parent, bool g2) {
    if (meter_.Cancelled()) return;
    meter_.BeginFile(file.fileId, g2);
    const int node = AddNode(file.nodeText, parent);
    FileRead read =
        download_ && file.signedFile ? ReadSigned(file.fileId, g2) : ReadWhole(file.fileId, g2);
    if (!read.response.ok()) {
      SetImage(node, kImageFailed);
      if (file.counts) failed_ = true;
      return;
    }
    SetImage(node, kImageRead);
    const std::vector<uint8_t>& bytes = read.response.data;
    if (g2) {
      KeepG2Counts(file.fileId, bytes);
    } else if (file.fileId == kApplicationIdentificationId) {
      KeepApplicationIdentification(bytes);
    }
    CopyIntoSlot(file, bytes.data(), bytes.size());
    if (storesRawFiles_) {
      workflow_.StoreRawFile(g2 ? G2FileNameOf(file.fileId) : FileNameOf(file.fileId), bytes.data(),
                             static_cast<uint32_t>(bytes.size()));
    }
    if (download_) Collect(file.fileId, std::move(read), g2);
  }

  // A file's bytes with the card's signature of them, when it gave one:
  // RSA in the first application, ECDSA in the second.
  struct FileRead {
    Response response;
    std::optional<FileSignature> signature;
    std::optional<std::vector<uint8_t>> g2Signature;
  };

  // The order of a signed download: SELECT, PERFORM HASH OF FILE, the
  // READ BINARYs, PSO: COMPUTE DIGITAL SIGNATURE, the card hashing the file
  // selected (Annex IC, Appendix 7, DDP_038; Appendix 2, TCS_118). A file
  // the probes of this read had the card sign is taken with its signature.
  // The answer of the SELECT, or of the hash when it was not transmitted;
  // *hashed when the card keeps a hash to sign.
  Response SelectAndHash(uint16_t fileId, bool* hashed) {
    *hashed = false;
    Response select = card_.SelectFile(fileId);
    if (!select.ok()) return select;
    Response hash = card_.PerformHashOfFile();
    *hashed = hash.ok();
    if (hash.result != kScardSuccess) return hash;
    return select;
  }

  // The file as the probes of this read kept it with the card's signature
  // (the probes read first-generation files only), or read from the card
  // at its size and signed. A lost transmission of the signature fails the
  // file: its answer is the read's.
  FileRead ReadSigned(uint16_t fileId, bool g2) {
    FileRead read;
    if (!g2) {
      if (std::optional<ProbedFileBytes> probed = card_.TakeProbedFile(fileId, true)) {
        meter_.FileTakenFromProbes();
        read.signature = probed->signature;
        read.response = Response{kScardSuccess, kSwSuccess, std::move(probed->bytes)};
        return read;
      }
    }
    bool hashed = false;
    read.response = SelectAndHash(fileId, &hashed);
    if (!read.response.ok()) return read;
    read.response = card_.ReadSelectedFile(SizeOf(fileId, g2));
    if (!read.response.ok() || !hashed) return read;
    const Response sign = g2 ? card_.ComputeG2DigitalSignature() : card_.ComputeDigitalSignature();
    if (sign.result != kScardSuccess) {
      read.response = sign;
      return read;
    }
    if (g2) {
      read.g2Signature = G2SignatureOf(sign);
    } else {
      read.signature = CardSignatureOf(sign);
    }
    return read;
  }

  // The file as the card gave it (before any recoding of its slot). A file
  // without bytes leaves no block in the download.
  void Collect(uint16_t fileId, FileRead read, bool g2) {
    std::vector<uint8_t>& bytes = read.response.data;
    if (bytes.empty()) return;
    if (g2) {
      download_->PutG2(G2DownloadedFile{fileId, std::move(bytes), std::move(read.g2Signature)});
    } else {
      download_->Put(DownloadedFile{fileId, std::move(bytes), read.signature});
    }
  }

  // The size its card type and the application's identification files give.
  std::optional<FileSize> SizeOf(uint16_t fileId, bool g2) const {
    if (g2) {
      return G2FileSizeOf(cardType_, fileId,
                          std::span<const uint8_t>(g2Application_.data(), g2Bytes_),
                          std::span<const uint8_t>(g2ApplicationV2_.data(), g2BytesV2_));
    }
    const std::span<const uint8_t> application(applicationIdentification_.data(),
                                               applicationBytes_);
    return FileSizeOf(cardType_, fileId, application);
  }

  // The file as the probes of this read kept it, or read from the card at
  // its size.
  FileRead ReadWhole(uint16_t fileId, bool g2) {
    FileRead read;
    if (!g2) {
      if (std::optional<ProbedFileBytes> probed = card_.TakeProbedFile(fileId)) {
        meter_.FileTakenFromProbes();
        read.response = Response{kScardSuccess, kSwSuccess, std::move(probed->bytes)};
        return read;
      }
    }
    read.response = card_.ReadElementaryFile(fileId, SizeOf(fileId, g2));
    return read;
  }

  // A first-generation card refuses the SELECT: its read ends as it always
  // did, without a node. Once the card has selected the application, its
  // files count like those of the first generation: a read that leaves one
  // of them unread fails. A lost transmission of the SELECT crosses the
  // application's node and fails the read too: whether the card holds the
  // application is not known. Its files are read at the sizes its own
  // identification files give; none is among the probed files.
  void ReadG2Application(const std::vector<PlanFile>& files) {
    if (meter_.Cancelled()) return;
    const Response select = card_.SelectG2Application();
    if (select.result == kScardSuccess && select.sw != kSwSuccess) return;
    const int application = AddNode(kG2ApplicationNode, kMasterFileNode);
    if (select.result != kScardSuccess) {
      SetImage(application, kImageFailed);
      failed_ = true;
      return;
    }
    SetImage(application, kImageFolder);
    meter_.BeginG2();
    for (const PlanFile& file : files) {
      if (file.version2Only && !g2Version2_) continue;
      ReadFile(file, application, true);
    }
  }

  // The counts of DF Tachograph_G2 once one of its identification files
  // is read.
  void KeepG2Counts(uint16_t fileId, const std::vector<uint8_t>& bytes) {
    if (fileId == kApplicationIdentificationId) {
      g2Bytes_ = Keep(bytes, g2Application_);
      g2Version2_ = records::DecodeG2ApplicationIdentification(
                        std::span<const uint8_t>(g2Application_.data(), g2Bytes_))
                        .IsVersion2();
    } else if (fileId == kApplicationIdentificationV2Id) {
      g2BytesV2_ = Keep(bytes, g2ApplicationV2_);
    } else {
      return;
    }
    meter_.KnowG2Counts(std::span<const uint8_t>(g2Application_.data(), g2Bytes_),
                        std::span<const uint8_t>(g2ApplicationV2_.data(), g2BytesV2_), g2Version2_);
  }

  // The first bytes of the file just read, as many as `kept` holds.
  template <std::size_t N>
  static std::size_t Keep(const std::vector<uint8_t>& bytes, std::array<uint8_t, N>& kept) {
    const std::size_t count = std::min(bytes.size(), kept.size());
    std::copy_n(bytes.begin(), count, kept.begin());
    return count;
  }

  void KeepApplicationIdentification(const std::vector<uint8_t>& bytes) {
    applicationBytes_ = Keep(bytes, applicationIdentification_);
    meter_.KnowCounts(
        std::span<const uint8_t>(applicationIdentification_.data(), applicationBytes_));
  }

  ReadWorkflow& workflow_;
  CardAccess& card_;
  ProgressSink& progress_;
  std::vector<ProgressNode>& tree_;
  uint8_t cardType_;
  bool storesRawFiles_;
  // The record counts that size the files after it (the longest
  // identification, a workshop card's, has 11 bytes).
  std::array<uint8_t, 11> applicationIdentification_{};
  std::size_t applicationBytes_ = 0;
  // The same for the second-generation application (the longer
  // identification is a workshop card's).
  std::array<uint8_t, records::g2_workshop_application_identification::kSize> g2Application_{};
  std::size_t g2Bytes_ = 0;
  std::array<uint8_t, records::g2_application_identification_v2::kSize> g2ApplicationV2_{};
  std::size_t g2BytesV2_ = 0;
  bool g2Version2_ = false;
  CardDownload* download_;  // null: not a signed download
  bool failed_ = false;
  ReadMeter meter_;
};

// The files of an application that the card type reads, in the order of
// the catalogue. Driver and workshop cards are read with their raw files
// and as a card download, each file the card signs hashed and signed; the
// trees of control and company cards name their files by titles.
void AddFiles(DownloadPlan& plan, uint8_t cardType, CardSnapshot& s, bool titled) {
  for (const CatalogueFile& file : kGen1Files) {
    const FileOnCard& on = file.On(cardType);
    if (!on.Read()) continue;
    PlanFile planned{file.id, titled ? TitleOf(file) : FileNameOf(file.id), on.counts,
                     SlotOf(s, cardType, file.id)};
    // Recoded in its slot after the copy; the raw file keeps the card's bytes.
    planned.recodeTexts = cardType == kCardDriver && file.id == ef::Identification;
    planned.signedFile = plan.signedDownload && file.signs;
    (file.masterFile ? plan.masterFiles : plan.applicationFiles).push_back(std::move(planned));
  }
  // DF Tachograph_G2, named as in its subfolder: each file counts once the
  // card has selected the application.
  for (const CatalogueFile& file : kGen2Files) {
    const FileOnCard& on = file.On(cardType);
    if (!on.Read()) continue;
    PlanFile planned{file.id, G2BaseNameOf(file.id), on.counts, G2SlotOf(s, file.id, cardType)};
    planned.signedFile = plan.signedDownload && file.signs;
    planned.version2Only = file.version2;
    plan.g2Files.push_back(std::move(planned));
  }
}

DownloadPlan PlanFromCatalogue(uint8_t cardType, CardSnapshot& s) {
  DownloadPlan plan;
  const bool downloaded = cardType == kCardDriver || cardType == kCardWorkshop;
  plan.storesRawFiles = downloaded;
  plan.signedDownload = downloaded;
  AddFiles(plan, cardType, s, !downloaded);
  return plan;
}

}  // namespace

std::optional<DownloadPlan> PlanOf(uint8_t cardType, CardSnapshot& snapshot) {
  if (cardType < kCardDriver || cardType > kCardCompany) return std::nullopt;
  return PlanFromCatalogue(cardType, snapshot);
}

void CopyIntoSlot(const PlanFile& file, const uint8_t* bytes, std::size_t byteCount) {
  if (file.slot.empty()) return;
  const std::size_t size = std::min(file.slot.size(), byteCount);
  // An empty file may come without any bytes at all (a null pointer).
  if (size != 0) std::memcpy(file.slot.data(), bytes, size);
  std::memset(file.slot.data() + size, 0, file.slot.size() - size);
  if (file.recodeTexts) records::RecodeDriverIdentificationTexts(file.slot);
}

int ReadWorkflow::DownloadDriverCard() { return RunPlan(kCardDriver); }
int ReadWorkflow::DownloadWorkshopCard() { return RunPlan(kCardWorkshop); }
int ReadWorkflow::DownloadControlCard() { return RunPlan(kCardControl); }
int ReadWorkflow::DownloadCompanyCard() { return RunPlan(kCardCompany); }

int ReadWorkflow::RunPlan(uint8_t cardType) {
  const DownloadPlan plan = *PlanOf(cardType, card_.data().snapshot);
  if (plan.storesRawFiles && settings_.saveToDisk) BeginRawFiles();
  PlanRunner runner(*this, card_, progress_, tree_, cardType, plan.storesRawFiles,
                    plan.signedDownload ? &download_ : nullptr);
  download_ = CardDownload{};
  download_.cardType = cardType;
  signatures_.reset();
  storedCardFile_.clear();
  stagedCardFile_.clear();
  downloadTime_ = clock();
  const int result = runner.Run(plan);
  card_.ForgetProbedFiles();  // they belong to this read only
  if (result == 0 && settings_.saveCardFile && !download_.files.empty()) StageCardFile();
  // The raw files go into the card folder only when the whole read did,
  // and the card download file with them. Without raw files saved, the
  // raw files of an earlier read stay.
  std::vector<std::string> rawFileNames;
  if (plan.storesRawFiles && settings_.saveToDisk) {
    for (const auto* list : {&plan.masterFiles, &plan.applicationFiles}) {
      for (const PlanFile& file : *list) rawFileNames.push_back(FileNameOf(file.fileId));
    }
    for (const PlanFile& file : plan.g2Files) rawFileNames.push_back(G2FileNameOf(file.fileId));
  }
  if (rawFiles_.Finish(result == 0, rawFileNames)) storedCardFile_ = stagedCardFile_;
  return result;
}

}  // namespace velomir
