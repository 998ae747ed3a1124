#include "download/authenticity.h"

#include <algorithm>
#include <memory>

#include "download/download_plan.h"
#include "model/encodings.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

constexpr uint16_t kCardCertificateId = 0xC100;
constexpr uint16_t kCaCertificateId = 0xC108;  // of either generation
constexpr uint16_t kG2CardSignCertificateId = 0xC101;
constexpr uint16_t kG2LinkCertificateId = 0xC109;
const char kNotRecovered[] = "—";

const VerdictLook kNotRead{"не прочитан", VerdictColour::Plain};
const VerdictLook kNotSigned{"не подписывается", VerdictColour::Plain};
const VerdictLook kCertificateValid{"сертификат верен", VerdictColour::Good};
const VerdictLook kCertificateInvalid{"сертификат не подтверждён", VerdictColour::Bad};

VerdictLook CertificateLook(const CertificateCheck& check) {
  if (!check.present) return kNotRead;
  return check.valid ? kCertificateValid : kCertificateInvalid;
}

std::string Hex(const KeyIdentifier& id) {
  std::string text;
  for (const uint8_t b : id) text += Format(text.empty() ? "%.2X" : " %.2X", b);
  return text;
}

// The nation of a member state key is the first byte of its identifier:
// the member state certificate's own (CHR), the card certificate's signer
// (CAR); a card's CHR is its serial number.
CertificateRow RowOf(const char* name, const CertificateCheck& check, bool nationOfSigner) {
  CertificateRow row{name, kNotRecovered, kNotRecovered, kNotRecovered, CertificateLook(check)};
  if (!check.valid) return row;
  const CertificateContent& c = check.content;
  row.holder = Hex(c.holderReference);
  row.nation = NationWithCode(nationOfSigner ? c.authorityReference[0] : c.holderReference[0]);
  row.endOfValidity = DateText(c.endOfValidity);
  return row;
}

VerdictLook FileLook(const SignatureReport& report, uint16_t fileId) {
  if (fileId == kCardCertificateId) return CertificateLook(report.card);
  if (fileId == kCaCertificateId) return CertificateLook(report.msca);
  if (!CarriesSignature(fileId)) return kNotSigned;
  const auto found = std::find_if(report.files.begin(), report.files.end(),
                                  [&](const FileCheck& f) { return f.fileId == fileId; });
  return found == report.files.end() ? kNotRead : LookOf(found->verdict);
}

// Without a trusted root the gen2 chain is read but not checked: the
// certificates still name their holders, and no file is under suspicion.
const VerdictLook kNotChecked{"не проверен", VerdictColour::Doubtful};
const VerdictLook kSignatureNotChecked{"не проверена", VerdictColour::Doubtful};
const VerdictLook kRootTrusted{"доверенный", VerdictColour::Good};
const VerdictLook kNoRoot{"нет корневого сертификата", VerdictColour::Doubtful};
const VerdictLook kLinkUnused{"не используется", VerdictColour::Plain};

VerdictLook G2CertificateLook(const G2SignatureReport& report, const G2CertificateCheck& check) {
  if (!check.present) return kNotRead;
  if (!report.rootGiven) return kNotChecked;
  return check.valid ? kCertificateValid : kCertificateInvalid;
}

// The fields of a gen2 certificate are in plain in it, shown whenever it
// parses; its verdict says whether they are to be believed.
CertificateRow G2RowOf(const char* name, const std::optional<CvCertificate>& certificate,
                       VerdictLook state, bool nationOfSigner) {
  CertificateRow row{name, kNotRecovered, kNotRecovered, kNotRecovered, std::move(state)};
  if (!certificate) return row;
  row.holder = Hex(certificate->holderReference);
  row.nation = NationWithCode(nationOfSigner ? certificate->authorityReference[0]
                                             : certificate->holderReference[0]);
  row.endOfValidity = DateText(certificate->expirationDate);
  return row;
}

std::vector<CertificateRow> G2ChainOf(const G2SignatureReport& g2) {
  std::vector<CertificateRow> chain;
  chain.push_back(
      G2RowOf("Корневой сертификат ЕС", g2.root, g2.root ? kRootTrusted : kNoRoot, false));
  if (g2.link.present) {
    chain.push_back(G2RowOf("Сертификат связи (EF_Link_Certificate)", g2.link.certificate,
                            G2CertificateLook(g2, g2.link), false));
  }
  chain.push_back(G2RowOf("Сертификат органа выдачи (EF_CA_Certificate)", g2.msca.certificate,
                          G2CertificateLook(g2, g2.msca), false));
  chain.push_back(G2RowOf("Сертификат подписи карты (EF_CardSignCertificate)",
                          g2.card.certificate, G2CertificateLook(g2, g2.card), true));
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
  // A card whose member state is under the root it trusts needs no link
  // certificate: its file is empty.
  if (fileId == kG2LinkCertificateId) {
    return g2.link.present ? G2CertificateLook(g2, g2.link) : kLinkUnused;
  }
  if (!G2CarriesSignature(fileId)) return kNotSigned;
  const G2FileCheck* check = G2CheckOf(g2, fileId);
  if (!check) return kNotRead;
  if (!g2.rootGiven && check->verdict == FileVerdict::Unverifiable) return kSignatureNotChecked;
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
Standing WorstOf(bool invalid, bool unverifiable, bool isUnsigned) {
  if (invalid) return Standing::Invalid;
  if (unverifiable) return Standing::Unverifiable;
  if (isUnsigned) return Standing::Unsigned;
  return Standing::Valid;
}

}  // namespace

VerdictLook LookOf(FileVerdict verdict) {
  switch (verdict) {
    case FileVerdict::Valid:
      return {"подпись верна", VerdictColour::Good};
    case FileVerdict::Invalid:
      return {"данные изменены", VerdictColour::Bad};
    case FileVerdict::Unsigned:
      return {"без подписи", VerdictColour::Doubtful};
    case FileVerdict::Unverifiable:
      return {"проверка невозможна", VerdictColour::Doubtful};
  }
  return {"проверка невозможна", VerdictColour::Doubtful};
}

Standing Gen1StandingOf(const SignatureReport& report) {
  return WorstOf(!report.FilesWith(FileVerdict::Invalid).empty(),
                 !report.FilesWith(FileVerdict::Unverifiable).empty(),
                 !report.FilesWith(FileVerdict::Unsigned).empty());
}

// Files unverifiable for want of a root are not checked; under a root
// they are, and the chain did not hold.
Standing Gen2StandingOf(const SignatureReport& report) {
  if (!report.g2) return Standing::Absent;
  const G2SignatureReport& g2 = *report.g2;
  const bool unverifiable = !g2.FilesWith(FileVerdict::Unverifiable).empty();
  const Standing worst = WorstOf(!g2.FilesWith(FileVerdict::Invalid).empty(),
                                 unverifiable && g2.rootGiven,
                                 !g2.FilesWith(FileVerdict::Unsigned).empty());
  return worst == Standing::Valid && unverifiable ? Standing::NotChecked : worst;
}

VerdictLook SummaryOf(Standing gen1, Standing gen2) {
  struct Line {
    const char* text;
    VerdictColour colour;
  };
  // By Standing: altered data before a chain that does not hold, before
  // files the card did not sign; a gen2 part without its root leaves a
  // valid gen1 part valid.
  static constexpr Line kLines[] = {
      {"подписи верны", VerdictColour::Good},
      {"подписи верны", VerdictColour::Good},
      {"подписи верны, второе поколение не проверено (нет корневого сертификата)",
       VerdictColour::Good},
      {"есть файлы без подписи", VerdictColour::Doubtful},
      {"проверка невозможна", VerdictColour::Doubtful},
      {"данные изменены", VerdictColour::Bad},
  };
  const Line& line = kLines[static_cast<int>(std::max(gen1, gen2))];
  return VerdictLook{std::string("Подлинность данных: ") + line.text, line.colour};
}

Authenticity AuthenticityOf(const SignatureReport& report, uint8_t cardType) {
  Authenticity shown;
  shown.summary = SummaryOf(Gen1StandingOf(report), Gen2StandingOf(report));
  if (report.g2) shown.g2Chain = G2ChainOf(*report.g2);
  shown.chain.push_back(
      RowOf("Сертификат органа выдачи (EF_CA_Certificate)", report.msca, false));
  shown.chain.push_back(RowOf("Сертификат карты (EF_Card_Certificate)", report.card, true));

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
