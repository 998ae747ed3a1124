#include "ddd/verification.h"

#include <algorithm>

namespace velomir {

namespace {

CertificateCheck CheckCertificate(const DownloadedFile* file, const RsaPublicKey& signer,
                                  const KeyIdentifier& signerIdentifier) {
  CertificateCheck check;
  if (!file) return check;
  check.present = true;
  const std::optional<CertificateContent> content =
      RecoverCertificate(Bytes(file->bytes.data(), file->bytes.size()), signer);
  if (!content || content->authorityReference != signerIdentifier) return check;
  check.valid = true;
  check.content = *content;
  return check;
}

FileVerdict VerdictOf(const DownloadedFile& file, const SignatureReport& report) {
  if (!file.signature) return FileVerdict::Unsigned;
  if (!report.card.valid) return FileVerdict::Unverifiable;
  const bool matches =
      FileSignatureMatches(report.card.content.key, Bytes(file.bytes.data(), file.bytes.size()),
                           Bytes(file.signature->data(), file.signature->size()));
  return matches ? FileVerdict::Valid : FileVerdict::Invalid;
}

}  // namespace

const char* VerdictName(FileVerdict verdict) {
  switch (verdict) {
    case FileVerdict::Valid: return "valid";
    case FileVerdict::Invalid: return "invalid";
    case FileVerdict::Unsigned: return "unsigned";
    case FileVerdict::Unverifiable: return "unverifiable";
  }
  return "unverifiable";
}

bool SignatureReport::AllValid() const {
  return std::all_of(files.begin(), files.end(),
                     [](const FileCheck& f) { return f.verdict == FileVerdict::Valid; });
}

std::vector<uint16_t> SignatureReport::FilesWith(FileVerdict verdict) const {
  std::vector<uint16_t> ids;
  for (const FileCheck& f : files) {
    if (f.verdict == verdict) ids.push_back(f.fileId);
  }
  return ids;
}

SignatureReport VerifyCardDownload(const CardDownload& download, const TrustRoots& roots) {
  const EuropeanPublicKey& root = roots.gen1;
  SignatureReport report;
  report.msca = CheckCertificate(download.Find(0xC108), root.key, root.keyIdentifier);
  if (report.msca.valid) {
    report.card = CheckCertificate(download.Find(0xC100), report.msca.content.key,
                                   report.msca.content.holderReference);
  } else {
    report.card.present = download.Find(0xC100) != nullptr;
  }
  for (const DownloadedFile& file : download.files) {
    if (!CarriesSignature(file.fileId)) continue;
    report.files.push_back(FileCheck{file.fileId, VerdictOf(file, report)});
  }
  if (!download.g2Files.empty()) {
    report.g2 = VerifyG2Download(download, roots.gen2 ? &*roots.gen2 : nullptr);
  }
  return report;
}

}  // namespace velomir
