// Verification of a gen1 card download: the European root key, the member
// state certificate (EF_CA_Certificate), the card certificate
// (EF_Card_Certificate) and each file's signature with the card key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddd/card_download.h"
#include "ddd/certificate.h"

namespace velomir {

enum class FileVerdict {
  Valid,
  Invalid,       // the signature does not match the bytes: altered
  Unsigned,      // no signature block
  Unverifiable,  // the certificate chain does not hold
};

// "valid", "invalid", "unsigned", "unverifiable".
const char* VerdictName(FileVerdict verdict);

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

  bool AllValid() const;
  std::vector<uint16_t> FilesWith(FileVerdict verdict) const;
};

SignatureReport VerifyCardDownload(const CardDownload& download, const EuropeanPublicKey& root);

}  // namespace velomir
