#include "download/authenticity.h"

#include <algorithm>
#include <memory>

#include "ddd/signature_notices.h"
#include "download/download_plan.h"
#include "model/encodings.h"
#include "records/card_files.h"
#include "records/g2_application_identification.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

constexpr uint16_t kCardCertificateId = ef::Card_Certificate;
constexpr uint16_t kCaCertificateId = ef::CA_Certificate;  // of either generation
constexpr uint16_t kG2CardSignCertificateId = ef::Card_Sign_Certificate;
constexpr uint16_t kG2LinkCertificateId = ef::Link_Certificate;

namespace w = verdict_words;

// The state of a certificate by the first reason it is not accepted.
VerdictLook FaultLook(CertificateFault fault) {
  switch (fault) {
    case CertificateFault::None: return Shown(w::kCertificateValid);
    case CertificateFault::Absent: return Shown(w::kNotRead);
    case CertificateFault::NotChecked:
    case CertificateFault::Untrusted: return Shown(w::kCertificateInvalid);
    case CertificateFault::WrongRole: return Shown(w::kWrongRole);
    case CertificateFault::WeakKey: return Shown(w::kWeakKey);
    case CertificateFault::Expired: return Shown(w::kCertificateExpired);
    case CertificateFault::NotYetValid: return Shown(w::kNotYetValid);
  }
  return Shown(w::kCertificateInvalid);
}

VerdictLook CertificateLook(const CertificateCheck& check) {
  if (!check.present) return Shown(w::kNotRead);
  return FaultLook(check.fault);
}

// The holder of an authority's key by nation and serial, a card's by its
// serial number.
std::string HolderText(const KeyIdentifier& id, bool ofCard) {
  return ofCard ? CardSerialText(id) : AuthorityKeyText(id);
}

// The nation of a member state key is the first byte of its identifier:
// the member state certificate's own (CHR), the card certificate's signer
// (CAR); a card's CHR is its serial number. Shown whenever the signer's
// key recovered the certificate; its state says whether it is accepted.
CertificateRow RowOf(std::string_view name, const CertificateCheck& check, bool ofCard) {
  const std::string none(w::kNotRecovered);
  CertificateRow row{std::string(name), none, none, none, CertificateLook(check)};
  if (!check.recovered) return row;
  const bool nationOfSigner = ofCard;
  const CertificateContent& c = check.content;
  row.holder = HolderText(c.holderReference, ofCard);
  row.nation = NationWithCode(nationOfSigner ? c.authorityReference[0] : c.holderReference[0]);
  row.endOfValidity = DateText(c.endOfValidity);
  return row;
}

VerdictLook FileLook(const SignatureReport& report, uint16_t fileId) {
  if (fileId == kCardCertificateId) return CertificateLook(report.card);
  if (fileId == kCaCertificateId) return CertificateLook(report.msca);
  if (!CarriesSignature(fileId)) return Shown(w::kNotSigned);
  const auto found = std::find_if(report.files.begin(), report.files.end(),
                                  [&](const FileCheck& f) { return f.fileId == fileId; });
  return found == report.files.end() ? Shown(w::kNotRead) : LookOf(found->verdict);
}

// Without a trusted root the gen2 chain is read but not checked: the
// certificates still name their holders, and no file is under suspicion.
VerdictLook G2CertificateLook(const G2SignatureReport& report, const G2CertificateCheck& check) {
  if (!check.present) return Shown(w::kNotRead);
  if (!report.rootKnown) return Shown(w::kNotChecked);
  return FaultLook(check.fault);
}

// The card's own link certificate: not used when the member state is
// under a trusted root itself (a card whose chain needs none holds zeros),
// or when a given link led there.
VerdictLook CardLinkLook(const G2SignatureReport& g2) {
  if (g2.linkGiven || !g2.link.present) return Shown(w::kLinkUnused);
  if (g2.rootKnown && !g2.linkUsed) return Shown(w::kLinkUnused);
  return G2CertificateLook(g2, g2.link);
}

// The fields of a gen2 certificate are in plain in it, shown whenever it
// parses; its verdict says whether they are to be believed.
CertificateRow G2RowOf(std::string_view name, const std::optional<CvCertificate>& certificate,
                       VerdictLook state, bool ofCard) {
  const std::string none(w::kNotRecovered);
  CertificateRow row{std::string(name), none, none, none, std::move(state)};
  if (!certificate) return row;
  const bool nationOfSigner = ofCard;
  row.holder = HolderText(certificate->holderReference, ofCard);
  row.nation = NationWithCode(nationOfSigner ? certificate->authorityReference[0]
                                             : certificate->holderReference[0]);
  row.endOfValidity = DateText(certificate->expirationDate);
  return row;
}

std::vector<CertificateRow> G2ChainOf(const G2SignatureReport& g2) {
  std::vector<CertificateRow> chain;
  chain.push_back(
      G2RowOf(w::kG2RootRow, g2.root, Shown(g2.root ? w::kRootTrusted : w::kNoRoot), false));
  if (g2.link.present) {
    chain.push_back(G2RowOf(g2.linkGiven ? w::kG2GivenLinkRow : w::kG2LinkRow, g2.link.certificate,
                            g2.linkGiven ? G2CertificateLook(g2, g2.link) : CardLinkLook(g2),
                            false));
  }
  chain.push_back(
      G2RowOf(w::kMemberStateRow, g2.msca.certificate, G2CertificateLook(g2, g2.msca), false));
  chain.push_back(
      G2RowOf(w::kG2CardSignRow, g2.card.certificate, G2CertificateLook(g2, g2.card), true));
  return chain;
}

const G2FileCheck* G2CheckOf(const G2SignatureReport& g2, uint16_t fileId) {
  const auto found = std::find_if(g2.files.begin(), g2.files.end(),
                                  [&](const G2FileCheck& f) { return f.fileId == fileId; });
  return found == g2.files.end() ? nullptr : &*found;
}

VerdictLook G2FileLook(const G2SignatureReport& g2, uint16_t fileId) {
  if (fileId == kG2CardSignCertificateId) return G2CertificateLook(g2, g2.card);
  if (fileId == kCaCertificateId) return G2CertificateLook(g2, g2.msca);
  if (fileId == kG2LinkCertificateId) return CardLinkLook(g2);
  if (!G2CarriesSignature(fileId)) return Shown(w::kNotSigned);
  const G2FileCheck* check = G2CheckOf(g2, fileId);
  if (!check) return Shown(w::kNotRead);
  if (!g2.rootKnown && check->verdict == FileVerdict::Unverifiable) {
    return Shown(w::kSignatureNotChecked);
  }
  return LookOf(check->verdict);
}

// The branch "DF Tachograph_G2" under "MF", as the download window has it;
// the files of version 2 only when the download holds them.
void AddG2Branch(Authenticity& shown, const std::vector<PlanFile>& files,
                 const G2SignatureReport& g2) {
  const int application = static_cast<int>(shown.tree.size());
  shown.tree.push_back({kG2ApplicationNode, 0, {}});
  for (const PlanFile& file : files) {
    if (file.version2Only && !G2CheckOf(g2, file.fileId)) continue;
    shown.tree.push_back({file.nodeText, application, G2FileLook(g2, file.fileId)});
  }
}

// The worst verdict among the files of a generation.
Standing WorstOf(bool invalid, bool expired, bool unverifiable, bool isUnsigned) {
  if (invalid) return Standing::Invalid;
  if (expired) return Standing::Expired;
  if (unverifiable) return Standing::Unverifiable;
  if (isUnsigned) return Standing::Unsigned;
  return Standing::Valid;
}

bool OutOfValidity(CertificateFault fault) {
  return fault == CertificateFault::Expired || fault == CertificateFault::NotYetValid;
}

// Whether the download's DF Tachograph_G2 is of version 2, by its own
// identification, as the read decides which files to read.
bool G2Version2(const CardDownload& download) {
  const G2DownloadedFile* identification = download.FindG2(ef::Application_Identification);
  return identification && records::DecodeG2ApplicationIdentification(
                               Bytes(identification->bytes.data(), identification->bytes.size()))
                               .IsVersion2();
}

}  // namespace

VerdictLook LookOf(FileVerdict verdict) {
  switch (verdict) {
    case FileVerdict::Valid: return Shown(w::kSignatureValid);
    case FileVerdict::Invalid: return Shown(w::kDataAltered);
    case FileVerdict::Unsigned: return Shown(w::kUnsigned);
    case FileVerdict::Unverifiable: return Shown(w::kUnverifiable);
  }
  return Shown(w::kUnverifiable);
}

SignatureReport VerifyCardFile(const CardDownload& download, const TrustRoots& roots) {
  SignatureReport report = VerifyCardDownload(download, roots);
  report.completenessChecked = true;
  // A download holds every file the card type's read takes, in the
  // catalogue's order.
  for (const CatalogueFile& file : kGen1Files) {
    if (file.On(download.cardType).Read() && !download.Find(file.id)) {
      report.missing.push_back(file.id);
    }
  }
  if (download.g2Files.empty()) return report;
  const bool version2 = G2Version2(download);
  for (const CatalogueFile& file : kGen2Files) {
    if (!file.On(download.cardType).Read() || (file.version2 && !version2)) continue;
    if (!download.FindG2(file.id)) report.g2Missing.push_back(file.id);
  }
  return report;
}

// A generation 1 without a signed file has nothing verified.
Standing Gen1StandingOf(const SignatureReport& report) {
  if (report.files.empty()) return Standing::Absent;
  return WorstOf(!report.FilesWith(FileVerdict::Invalid).empty(),
                 OutOfValidity(report.msca.fault) || OutOfValidity(report.card.fault),
                 !report.FilesWith(FileVerdict::Unverifiable).empty(),
                 !report.FilesWith(FileVerdict::Unsigned).empty());
}

// Files unverifiable for want of a root are not checked; under a root
// they are, and the chain did not hold.
Standing Gen2StandingOf(const SignatureReport& report) {
  if (!report.g2) return Standing::Absent;
  const G2SignatureReport& g2 = *report.g2;
  const bool unverifiable = !g2.FilesWith(FileVerdict::Unverifiable).empty();
  const bool expired =
      g2.rootKnown && (OutOfValidity(g2.link.fault) || OutOfValidity(g2.msca.fault) ||
                       OutOfValidity(g2.card.fault));
  const Standing worst =
      WorstOf(!g2.FilesWith(FileVerdict::Invalid).empty(), expired, unverifiable && g2.rootKnown,
              !g2.FilesWith(FileVerdict::Unsigned).empty());
  return worst == Standing::Valid && unverifiable ? Standing::NotChecked : worst;
}

const char* VerdictKey(Verdict verdict) {
  switch (verdict) {
    case Verdict::Valid: return "valid";
    case Verdict::Unverified: return "unverified";
    case Verdict::Incomplete: return "incomplete";
    case Verdict::Expired: return "expired";
    case Verdict::Invalid: return "invalid";
  }
  return "unverified";
}

Summary SummaryOf(Standing gen1, Standing gen2, const std::vector<std::string>& missing) {
  // From the best to the worst: altered data before a certificate out of
  // its validity, before files missing, before data not verified.
  const Standing worst = std::max(gen1, gen2);
  const StatusLine shown = worst == Standing::Invalid        ? StatusLine::Invalid
                           : worst == Standing::Expired      ? StatusLine::Expired
                           : !missing.empty()                ? StatusLine::Incomplete
                           : gen1 == Standing::Absent        ? StatusLine::G1Absent
                           : worst == Standing::Unverifiable ? StatusLine::Unverifiable
                           : worst == Standing::Unsigned     ? StatusLine::Unsigned
                           : worst == Standing::NotChecked   ? StatusLine::G2NotChecked
                                                             : StatusLine::Valid;
  const Verdict verdict = shown == StatusLine::Invalid      ? Verdict::Invalid
                          : shown == StatusLine::Expired    ? Verdict::Expired
                          : shown == StatusLine::Incomplete ? Verdict::Incomplete
                          : shown == StatusLine::Valid      ? Verdict::Valid
                                                            : Verdict::Unverified;
  return Summary{verdict, StatusLineLook(shown, missing)};
}

// A download whose completeness was not looked at is not whole.
Summary SummaryOf(const SignatureReport& report) {
  std::vector<std::string> missing = MissingNames(report);
  if (!report.completenessChecked) missing.push_back("полнота не проверена");
  return SummaryOf(Gen1StandingOf(report), Gen2StandingOf(report), missing);
}

Authenticity AuthenticityOf(const SignatureReport& report, uint8_t cardType) {
  Authenticity shown;
  const Summary summary = SummaryOf(report);
  shown.summary = summary.look;
  if (summary.verdict != Verdict::Valid) {
    shown.reasons = FileNotices(report);
    std::vector<std::string> chain;
    if (!report.FilesWith(FileVerdict::Unverifiable).empty()) chain = ChainReasons(report);
    if (report.g2 && !report.g2->FilesWith(FileVerdict::Unverifiable).empty()) {
      for (std::string& reason : G2ChainReasons(report)) chain.push_back(std::move(reason));
    }
    for (std::string& reason : chain) shown.reasons.push_back(std::move(reason));
  }
  if (report.g2) shown.g2Chain = G2ChainOf(*report.g2);
  shown.chain.push_back(RowOf(w::kMemberStateRow, report.msca, false));
  shown.chain.push_back(RowOf(w::kCardRow, report.card, true));
  if (report.cardExpired) {
    shown.cardExpiry = Shown(w::kCardExpired);
    shown.reasons.push_back(CardExpiredReason(report.cardExpiryDate, report.downloadTime));
  }

  // The plan gives the tree of the download window; its slots are not used.
  auto snapshot = std::make_unique<CardSnapshot>();
  const std::optional<DownloadPlan> plan = PlanOf(cardType, *snapshot);
  if (!plan) return shown;
  shown.tree.push_back({"MF", -1, {}});
  for (const PlanFile& file : plan->masterFiles) {
    shown.tree.push_back({file.nodeText, 0, FileLook(report, file.fileId)});
  }
  const int application = static_cast<int>(shown.tree.size());
  shown.tree.push_back({"DF", 0, {}});
  for (const PlanFile& file : plan->applicationFiles) {
    shown.tree.push_back({file.nodeText, application, FileLook(report, file.fileId)});
  }
  if (report.g2) AddG2Branch(shown, plan->g2Files, *report.g2);
  return shown;
}

}  // namespace velomir
