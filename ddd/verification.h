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
  bool valid = false;    // recovered with the signer's key, its CAR the signer's identifier
  CertificateContent content;  // meaningful only when valid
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

SignatureReport VerifyCardDownload(const CardDownload& download, const TrustRoots& roots);

}  // namespace velomir
