// Verification of the DF Tachograph_G2 part of a card download: the gen2
// European root certificate (when one is trusted), the link certificate
// when the member state certificate is under a newer root, the member state
// certificate (EF_CA_Certificate), the card's signing certificate
// (EF_CardSignCertificate) and each file's ECDSA signature with the card's
// signing key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ddd/card_download.h"
#include "ddd/cv_certificate.h"
#include "ddd/file_verdict.h"

namespace velomir {

struct G2CertificateCheck {
  bool present = false;  // the file was downloaded
  bool valid = false;    // accepted: fault None
  CertificateFault fault = CertificateFault::Absent;
  std::optional<CvCertificate> certificate;  // when the file holds a well-formed one
};

struct G2FileCheck {
  uint16_t fileId = 0;
  FileVerdict verdict = FileVerdict::Unsigned;
};

struct G2SignatureReport {
  // A trusted root certificate that the chain names: the one the member
  // state certificate's CAR names, or the one that issued the link
  // certificate leading to it. Without one (a chain under a root that is
  // not trusted, or no root at all) nothing of the chain is checked.
  bool rootKnown = false;
  std::optional<CvCertificate> root;  // that root, when known
  // The link certificate: the one the chain went through (the card's
  // EF_Link_Certificate, or one given with the roots), else the card's file.
  G2CertificateCheck link;
  bool linkUsed = false;    // the member state certificate is under a newer root, through `link`
  bool linkGiven = false;   // `link` was given with the roots, not read from the card
  G2CertificateCheck msca;  // EF_CA_Certificate; valid only under the trusted root
  G2CertificateCheck card;  // EF_CardSignCertificate; valid only on a valid msca
  std::vector<G2FileCheck> files;  // every gen2 file that carries a signature, in block order

  std::vector<uint16_t> FilesWith(FileVerdict verdict) const;
};

// What the verification of a gen2 part trusts: European root certificates
// (the first of a CHR counts), and link certificates given beside the
// card's own, each trusted only when a trusted root verifies it.
struct G2Anchors {
  std::span<const CvCertificate> roots;
  std::span<const CvCertificate> links;
};

// Without a root every signed file is unverifiable. The certificates'
// validity is judged at downloadTime (TimeReal; 0: not known, only a
// certificate valid at no time at all is refused then).
G2SignatureReport VerifyG2Download(const CardDownload& download, const G2Anchors& anchors,
                                   uint32_t downloadTime);

}  // namespace velomir
