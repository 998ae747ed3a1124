#include "ddd/g2_verification.h"

#include <algorithm>
#include <span>

namespace velomir {

namespace {

constexpr uint16_t kCardSignCertificate = 0xC101;
constexpr uint16_t kMemberStateCertificate = 0xC108;
constexpr uint16_t kLinkCertificate = 0xC109;

// A certificate file the card leaves unused (a card whose chain needs no
// link certificate) holds zeros only, and counts as absent.
G2CertificateCheck Parsed(const G2DownloadedFile* file) {
  G2CertificateCheck check;
  if (!file || std::all_of(file->bytes.begin(), file->bytes.end(),
                           [](uint8_t b) { return b == 0; })) {
    return check;
  }
  check.present = true;
  check.certificate = ParseCvCertificate(Bytes(file->bytes.data(), file->bytes.size()));
  return check;
}

constexpr uint8_t kDriverRoles[] = {kEquipmentDriverCardSign, kEquipmentDriverCard};
constexpr uint8_t kWorkshopRoles[] = {kEquipmentWorkshopCardSign, kEquipmentWorkshopCard};
constexpr uint8_t kRootRole[] = {kEquipmentEuropeanRoot};
constexpr uint8_t kMemberStateRole[] = {kEquipmentMemberStateCa};

// Named by its authority and signed with the authority's key.
bool SignedByAuthority(const CvCertificate& certificate, const CvCertificate& authority) {
  return certificate.authorityReference == authority.holderReference &&
         CvCertificateSignedBy(certificate, authority.key);
}

// What the certificate itself rules out, in the order of CertificateFault:
// a CHA of another role (the smart tachograph's application and one of the
// equipment types), a degenerate key, a validity that does not hold the
// download (or, when its time is not known, holds no time at all).
CertificateFault FaultOfContent(const CvCertificate& c, std::span<const uint8_t> roles,
                                uint32_t at) {
  if (!c.OfSmartTachograph() ||
      std::find(roles.begin(), roles.end(), c.EquipmentType()) == roles.end()) {
    return CertificateFault::WrongRole;
  }
  if (!IsUsablePublicPoint(c.key)) return CertificateFault::WeakKey;
  if (c.expirationDate < c.effectiveDate) return CertificateFault::Expired;
  if (at != 0 && c.expirationDate < at) return CertificateFault::Expired;
  if (at != 0 && at < c.effectiveDate) return CertificateFault::NotYetValid;
  return CertificateFault::None;
}

// The check of a certificate issued by the authority for one of the roles.
void Judge(G2CertificateCheck& check, std::span<const uint8_t> roles,
           const CvCertificate& authority, uint32_t at) {
  if (!check.certificate || !SignedByAuthority(*check.certificate, authority)) {
    check.fault = CertificateFault::Untrusted;
    return;
  }
  check.fault = FaultOfContent(*check.certificate, roles, at);
  check.valid = check.fault == CertificateFault::None;
}

// The authority of the member state certificate: the trusted root itself,
// or a newer root that the link certificate vouches for with the trusted one.
const CvCertificate* AuthorityOfMemberState(G2SignatureReport& report, const CvCertificate& root,
                                            uint32_t at) {
  const CvCertificate& msca = *report.msca.certificate;
  if (msca.authorityReference == root.holderReference) return &root;
  if (!report.link.certificate ||
      report.link.certificate->holderReference != msca.authorityReference) {
    return nullptr;
  }
  Judge(report.link, kRootRole, root, at);
  return report.link.valid ? &*report.link.certificate : nullptr;
}

// The signing certificate of a card names its card type (older cards the
// card type itself, newer ones its signing key's type).
std::span<const uint8_t> CardRoles(uint8_t cardType) {
  if (cardType == kCardWorkshop) return kWorkshopRoles;
  return kDriverRoles;
}

// A certificate after one that is not accepted is not checked.
void NotChecked(G2CertificateCheck& check) {
  if (check.present) check.fault = CertificateFault::NotChecked;
}

void CheckChain(G2SignatureReport& report, const CvCertificate& root, uint8_t cardType,
                uint32_t at) {
  if (!report.msca.certificate) {
    if (report.msca.present) report.msca.fault = CertificateFault::Untrusted;
    NotChecked(report.card);
    return;
  }
  const CvCertificate* authority = AuthorityOfMemberState(report, root, at);
  if (!authority) {
    report.msca.fault = CertificateFault::Untrusted;
  } else {
    Judge(report.msca, kMemberStateRole, *authority, at);
  }
  if (!report.msca.valid) {
    NotChecked(report.card);
    return;
  }
  if (report.card.present) Judge(report.card, CardRoles(cardType), *report.msca.certificate, at);
}

// The card key, when the chain holds, is checked once for all files.
FileVerdict VerdictOf(const G2DownloadedFile& file, const std::optional<EcdsaVerifier>& cardKey) {
  if (!file.signature) return FileVerdict::Unsigned;
  if (!cardKey) return FileVerdict::Unverifiable;
  const bool matches = cardKey->Matches(Bytes(file.bytes.data(), file.bytes.size()),
                                        Bytes(file.signature->data(), file.signature->size()));
  return matches ? FileVerdict::Valid : FileVerdict::Invalid;
}

}  // namespace

std::vector<uint16_t> G2SignatureReport::FilesWith(FileVerdict verdict) const {
  std::vector<uint16_t> ids;
  for (const G2FileCheck& f : files) {
    if (f.verdict == verdict) ids.push_back(f.fileId);
  }
  return ids;
}

G2SignatureReport VerifyG2Download(const CardDownload& download, const CvCertificate* root,
                                   uint32_t downloadTime) {
  G2SignatureReport report;
  report.rootGiven = root != nullptr;
  if (root) report.root = *root;
  report.link = Parsed(download.FindG2(kLinkCertificate));
  report.msca = Parsed(download.FindG2(kMemberStateCertificate));
  report.card = Parsed(download.FindG2(kCardSignCertificate));
  if (root) {
    CheckChain(report, *root, download.cardType, downloadTime);
  } else {
    for (G2CertificateCheck* check : {&report.link, &report.msca, &report.card}) NotChecked(*check);
  }
  std::optional<EcdsaVerifier> cardKey;
  if (report.card.valid) cardKey = EcdsaVerifier::Of(report.card.certificate->key);
  for (const G2DownloadedFile& file : download.g2Files) {
    if (!G2CarriesSignature(file.fileId)) continue;
    report.files.push_back(G2FileCheck{file.fileId, VerdictOf(file, cardKey)});
  }
  return report;
}

}  // namespace velomir
