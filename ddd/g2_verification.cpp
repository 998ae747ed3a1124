#include "ddd/g2_verification.h"

#include <algorithm>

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

// Of the smart tachograph, of one of the kinds, named by its authority and
// signed with the authority's key.
bool IssuedBy(const CvCertificate& certificate, std::initializer_list<uint8_t> kinds,
              const CvCertificate& authority) {
  return certificate.OfSmartTachograph() &&
         std::find(kinds.begin(), kinds.end(), certificate.EquipmentType()) != kinds.end() &&
         certificate.authorityReference == authority.holderReference &&
         CvCertificateSignedBy(certificate, authority.key);
}

// The authority of the member state certificate: the trusted root itself,
// or a newer root that the link certificate vouches for with the trusted one.
const CvCertificate* AuthorityOfMemberState(G2SignatureReport& report, const CvCertificate& root) {
  const CvCertificate& msca = *report.msca.certificate;
  if (msca.authorityReference == root.holderReference) return &root;
  if (!report.link.certificate) return nullptr;
  const CvCertificate& link = *report.link.certificate;
  report.link.valid = link.holderReference == msca.authorityReference &&
                      IssuedBy(link, {kEquipmentEuropeanRoot}, root);
  return report.link.valid ? &link : nullptr;
}

void CheckChain(G2SignatureReport& report, const CvCertificate& root) {
  if (!report.msca.certificate) return;
  const CvCertificate* authority = AuthorityOfMemberState(report, root);
  report.msca.valid =
      authority && IssuedBy(*report.msca.certificate, {kEquipmentMemberStateCa}, *authority);
  if (!report.msca.valid || !report.card.certificate) return;
  // Older cards name the card type in the signing certificate as well.
  report.card.valid = IssuedBy(*report.card.certificate,
                               {kEquipmentDriverCardSign, kEquipmentWorkshopCardSign,
                                kEquipmentDriverCard, kEquipmentWorkshopCard},
                               *report.msca.certificate);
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

G2SignatureReport VerifyG2Download(const CardDownload& download, const CvCertificate* root) {
  G2SignatureReport report;
  report.rootGiven = root != nullptr;
  if (root) report.root = *root;
  report.link = Parsed(download.FindG2(kLinkCertificate));
  report.msca = Parsed(download.FindG2(kMemberStateCertificate));
  report.card = Parsed(download.FindG2(kCardSignCertificate));
  if (root) CheckChain(report, *root);
  std::optional<EcdsaVerifier> cardKey;
  if (report.card.valid) cardKey = EcdsaVerifier::Of(report.card.certificate->key);
  for (const G2DownloadedFile& file : download.g2Files) {
    if (!G2CarriesSignature(file.fileId)) continue;
    report.files.push_back(G2FileCheck{file.fileId, VerdictOf(file, cardKey)});
  }
  return report;
}

}  // namespace velomir
