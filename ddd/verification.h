// Verification of a card download: for the gen1 files the European root
// key, the member state certificate (EF_CA_Certificate), the card
// certificate (EF_Card_Certificate) and each file's signature with the card
// key; the files of DF Tachograph_G2 by their own chain (g2_verification.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ddd/card_download.h"
#include "ddd/certificate.h"
#include "ddd/file_verdict.h"
#include "ddd/g2_verification.h"

namespace velomir {

struct CertificateCheck {
  bool present = false;  // the file was downloaded
  bool valid = false;    // accepted: fault None
  CertificateFault fault = CertificateFault::Absent;
  // The outer CAR, in plain in the certificate: the key it names as its
  // signer, readable without any key (zero when the file is not 194 bytes).
  KeyIdentifier signer{};
  bool recovered = false;      // the signer's key recovered it
  CertificateContent content;  // meaningful only when recovered
};

struct FileCheck {
  uint16_t fileId = 0;
  FileVerdict verdict = FileVerdict::Unsigned;
};

struct SignatureReport {
  CertificateCheck msca;  // EF_CA_Certificate
  CertificateCheck card;  // EF_Card_Certificate; valid only on a valid msca
  std::vector<FileCheck> files;  // every downloaded file that carries a signature, in block order
  std::optional<G2SignatureReport> g2;  // when the download holds files of DF Tachograph_G2
  uint8_t cardType = 0;              // of the download
  KeyIdentifier rootIdentifier{};  // of the gen1 root key the chain was checked against
  // The time the validity of the certificates is judged at: the time of the
  // download (DownloadTimeOf); 0 when the download gives none, and then no
  // end of validity is checked.
  uint32_t downloadTime = 0;
  // Whether the download holds every file of its card type's download, and
  // the files it lacks (gen1, then of DF Tachograph_G2). Only
  // VerifyCardFile (download/authenticity.h) knows the card types'
  // downloads; until it has looked, the download counts as incomplete.
  bool completenessChecked = false;
  std::vector<uint16_t> missing;
  std::vector<uint16_t> g2Missing;

  bool AllValid() const;
  std::vector<uint16_t> FilesWith(FileVerdict verdict) const;
};

// The roots a verification trusts: the gen1 European root key, and a gen2
// European root certificate when one is given (none is built in).
// A gen1 key alone makes the roots of a verification in which gen2 files
// are unverifiable.
struct TrustRoots {
  TrustRoots() = default;
  TrustRoots(EuropeanPublicKey gen1Root, std::optional<CvCertificate> gen2Root = std::nullopt)
      : gen1(gen1Root), gen2(std::move(gen2Root)) {}
  EuropeanPublicKey gen1 = EuropeanRootKey();
  std::optional<CvCertificate> gen2;
};

// The time of the download: the latest of the card's last download time
// (EF_Card_Download of a driver card) and the newest times its records hold
// (its current usage, its last control, its newest day of activity), in
// either application; the download came no earlier. 0 when none is set.
// Never the time of the verification, so that an archived download stays
// verifiable.
uint32_t DownloadTimeOf(const CardDownload& download);

SignatureReport VerifyCardDownload(const CardDownload& download, const TrustRoots& roots);

}  // namespace velomir
