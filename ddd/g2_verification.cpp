#include "ddd/g2_verification.h"

#include <algorithm>
#include <span>

#include "records/card_files.h"

namespace velomir {

namespace {

constexpr uint16_t kCardSignCertificate = ef::Card_Sign_Certificate;
constexpr uint16_t kMemberStateCertificate = ef::CA_Certificate;
constexpr uint16_t kLinkCertificate = ef::Link_Certificate;

// A certificate file the card leaves unused (a card whose chain needs no
// link certificate) holds zeros only, and counts as absent.
G2CertificateCheck Parsed(const G2DownloadedFile* file) {
  G2CertificateCheck check;
  if (!file ||
      std::all_of(file->bytes.begin(), file->bytes.end(), [](uint8_t b) { return b == 0; })) {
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

// The first trusted root of that CHR: the built-in root comes first, so a
// root given later cannot take its name.
const CvCertificate* RootNamed(std::span<const CvCertificate> roots, const KeyIdentifier& chr) {
  for (const CvCertificate& root : roots) {
    if (root.holderReference == chr) return &root;
  }
  return nullptr;
}

// The authority of the member state certificate: a trusted root itself, or
// the newer root of a link certificate (the card's, then those given) whose
// CHR the member state certificate names and that a trusted root signed
// (Annex 1C, Appendix 11, CSM_58, CSM_140). The new root is trusted only
// through such a link; of the links a trusted root names, the first that
// holds is taken, else the first stays in the report with its fault.
// Nothing, and no root known, when no trusted root is named at all.
const CvCertificate* AuthorityOfMemberState(G2SignatureReport& report, const G2Anchors& anchors,
                                            uint32_t at) {
  const CvCertificate& msca = *report.msca.certificate;
  if (const CvCertificate* root = RootNamed(anchors.roots, msca.authorityReference)) {
    report.rootKnown = true;
    report.root = *root;
    return root;
  }
  std::vector<std::pair<G2CertificateCheck, bool>> links;  // with whether it was given
  if (report.link.certificate) links.emplace_back(report.link, false);
  for (const CvCertificate& given : anchors.links) {
    links.emplace_back(G2CertificateCheck{true, false, CertificateFault::Absent, given}, true);
  }
  for (auto& [link, given] : links) {
    if (link.certificate->holderReference != msca.authorityReference) continue;
    const CvCertificate* root = RootNamed(anchors.roots, link.certificate->authorityReference);
    if (!root) continue;
    Judge(link, kRootRole, *root, at);
    if (report.linkUsed && !link.valid) continue;  // an earlier link failed as well
    report.rootKnown = true;
    report.root = *root;
    report.link = link;
    report.linkUsed = true;
    report.linkGiven = given;
    if (link.valid) return &*report.link.certificate;
  }
  return nullptr;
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

// A member state certificate that is missing or unreadable names no root:
// under any trusted root the chain does not hold.
void CheckChain(G2SignatureReport& report, const G2Anchors& anchors, uint8_t cardType,
                uint32_t at) {
  if (!report.msca.certificate) {
    report.rootKnown = !anchors.roots.empty();
    if (report.msca.present) report.msca.fault = CertificateFault::Untrusted;
    NotChecked(report.card);
    return;
  }
  const CvCertificate* authority = AuthorityOfMemberState(report, anchors, at);
  if (!report.rootKnown) {
    for (G2CertificateCheck* check : {&report.link, &report.msca, &report.card}) NotChecked(*check);
    return;
  }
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

G2SignatureReport VerifyG2Download(const CardDownload& download, const G2Anchors& anchors,
                                   uint32_t downloadTime) {
  G2SignatureReport report;
  report.link = Parsed(download.FindG2(kLinkCertificate));
  report.msca = Parsed(download.FindG2(kMemberStateCertificate));
  report.card = Parsed(download.FindG2(kCardSignCertificate));
  CheckChain(report, anchors, download.cardType, downloadTime);
  std::optional<EcdsaVerifier> cardKey;
  if (report.card.valid) cardKey = EcdsaVerifier::Of(report.card.certificate->key);
  for (const G2DownloadedFile& file : download.g2Files) {
    if (!G2CarriesSignature(file.fileId)) continue;
    report.files.push_back(G2FileCheck{file.fileId, VerdictOf(file, cardKey)});
  }
  return report;
}

}  // namespace velomir
