#include "download/authenticity.h"

#include <algorithm>
#include <memory>

#include "download/download_plan.h"
#include "model/encodings.h"
#include "views/identification_rows.h"

namespace velomir {

namespace {

constexpr uint16_t kCardCertificateId = 0xC100;
constexpr uint16_t kCaCertificateId = 0xC108;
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

// The worst verdict decides: altered data before a chain that does not
// hold, before files the card did not sign.
VerdictLook SummaryOf(const SignatureReport& report) {
  const auto line = [](const char* text, VerdictColour colour) {
    return VerdictLook{std::string("Подлинность данных: ") + text, colour};
  };
  if (!report.FilesWith(FileVerdict::Invalid).empty()) {
    return line("данные изменены", VerdictColour::Bad);
  }
  if (!report.FilesWith(FileVerdict::Unverifiable).empty()) {
    return line("проверка невозможна", VerdictColour::Doubtful);
  }
  if (!report.FilesWith(FileVerdict::Unsigned).empty()) {
    return line("есть файлы без подписи", VerdictColour::Doubtful);
  }
  return line("подписи верны", VerdictColour::Good);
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

Authenticity AuthenticityOf(const SignatureReport& report, uint8_t cardType) {
  Authenticity shown;
  shown.summary = SummaryOf(report);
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
  return shown;
}

}  // namespace velomir
