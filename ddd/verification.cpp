#include "ddd/verification.h"

#include <algorithm>

#include "records/activity_area.h"
#include "records/card_files.h"
#include "records/control_activity.h"
#include "records/current_usage.h"
#include "records/identification.h"

namespace velomir {

namespace {

constexpr uint16_t kCardCertificate = ef::Card_Certificate;
constexpr uint16_t kMemberStateCertificate = ef::CA_Certificate;
constexpr uint16_t kCardDownload = ef::Driver_Card_Download;
constexpr uint16_t kActivity = ef::Driver_Activity_Data;
constexpr uint16_t kCurrentUsage = ef::Current_Usage;
constexpr uint16_t kControlActivity = ef::Control_Activity_Data;
constexpr uint16_t kIdentification = ef::Identification;
constexpr uint32_t kSecondsPerDay = 86400;

// The equipment type a gen1 certificate's CHA names after the tachograph
// application identifier: 0 for a member state, the card type for a card.
constexpr uint8_t kMemberStateRole = 0x00;
// An end of validity of all ones: a key without one.
constexpr uint32_t kNoEndOfValidity = 0xFFFFFFFF;

// A public key no signature makes usable: an exponent of 1 (every
// signature is its own message) or even (no RSA key at all), a modulus
// shorter than the certificate's 1024 bits or even.
bool Degenerate(const RsaPublicKey& key) {
  const bool exponentOne =
      std::all_of(key.e.begin(), key.e.end() - 1, [](uint8_t b) { return b == 0; }) &&
      key.e.back() == 1;
  const bool exponentEven = (key.e.back() & 0x01) == 0;
  const bool modulusShort = (key.n.front() & 0x80) == 0;
  const bool modulusEven = (key.n.back() & 0x01) == 0;
  return exponentOne || exponentEven || modulusShort || modulusEven;
}

// What the content of a recovered certificate itself rules out, in the
// order of CertificateFault.
CertificateFault FaultOfContent(const CertificateContent& c, uint8_t role, uint32_t at) {
  const auto& cha = c.holderAuthorisation;
  if (!std::equal(kTachographAid.begin(), kTachographAid.end(), cha.begin()) || cha[6] != role) {
    return CertificateFault::WrongRole;
  }
  if (Degenerate(c.key)) return CertificateFault::WeakKey;
  if (at != 0 && c.endOfValidity != kNoEndOfValidity && c.endOfValidity < at) {
    return CertificateFault::Expired;
  }
  return CertificateFault::None;
}

CertificateCheck CheckCertificate(const DownloadedFile* file, const RsaPublicKey& signer,
                                  const KeyIdentifier& signerIdentifier, uint8_t role,
                                  uint32_t at) {
  CertificateCheck check;
  if (!file) return check;
  check.present = true;
  check.fault = CertificateFault::Untrusted;
  if (file->bytes.size() == kCertificateSize) {
    std::copy(file->bytes.end() - kKeyIdentifierSize, file->bytes.end(), check.signer.begin());
  }
  const std::optional<CertificateContent> content =
      RecoverCertificate(Bytes(file->bytes.data(), file->bytes.size()), signer);
  if (!content || content->authorityReference != signerIdentifier) return check;
  check.recovered = true;
  check.content = *content;
  check.fault = FaultOfContent(*content, role, at);
  check.valid = check.fault == CertificateFault::None;
  return check;
}

// A certificate whose authority is not accepted: present, not checked.
CertificateCheck Unchecked(const DownloadedFile* file) {
  CertificateCheck check;
  if (!file) return check;
  check.present = true;
  check.fault = CertificateFault::NotChecked;
  if (file->bytes.size() == kCertificateSize) {
    std::copy(file->bytes.end() - kKeyIdentifierSize, file->bytes.end(), check.signer.begin());
  }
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

// The date of the newest daily record of EF_Driver_Activity_Data, read at
// its position modulo the area as the records are.
uint32_t NewestActivityDay(const std::vector<uint8_t>& file) {
  namespace a = records::activity_file;
  if (file.size() <= a::kAreaStart + records::daily_record::activityRecordDate.End()) return 0;
  const Bytes bytes(file.data(), file.size());
  const std::size_t area = file.size() - a::kAreaStart;
  const std::size_t newest = records::Read16(bytes, a::activityPointerNewestRecord);
  if (newest >= area) return 0;
  uint32_t date = 0;
  for (std::size_t i = 0; i < records::daily_record::activityRecordDate.width; ++i) {
    const std::size_t at = (newest + records::daily_record::activityRecordDate.offset + i) % area;
    date = date << 8 | file[a::kAreaStart + at];
  }
  return date;
}

template <typename File>
uint32_t LatestOf(const File* cardDownload, const File* currentUsage, const File* control,
                  const File* activity) {
  const auto bytes = [](const File* f) {
    return f ? Bytes(f->bytes.data(), f->bytes.size()) : Bytes();
  };
  return std::max({records::DecodeLastCardDownload(bytes(cardDownload)),
                   records::Read32(bytes(currentUsage), records::current_usage::sessionOpenTime),
                   records::Read32(bytes(control), records::control_activity_record::controlTime),
                   activity ? NewestActivityDay(activity->bytes) : uint32_t{0}});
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

uint32_t DownloadTimeOf(const CardDownload& d) {
  // A workshop card's EF_Card_Download holds no time.
  const bool driver = d.cardType == kCardDriver;
  const uint32_t gen1 = LatestOf(driver ? d.Find(kCardDownload) : nullptr, d.Find(kCurrentUsage),
                                 d.Find(kControlActivity), d.Find(kActivity));
  const uint32_t gen2 =
      LatestOf(driver ? d.FindG2(kCardDownload) : nullptr, d.FindG2(kCurrentUsage),
               d.FindG2(kControlActivity), d.FindG2(kActivity));
  return std::max(gen1, gen2);
}

std::optional<TrustFile> AddTrustFile(TrustRoots& roots, Bytes file) {
  if (std::optional<EuropeanPublicKey> key = ParseEuropeanPublicKey(file)) {
    roots.gen1 = *key;
    return TrustFile::Gen1Key;
  }
  if (std::optional<CvCertificate> root = ParseG2RootCertificate(file)) {
    roots.gen2.push_back(std::move(*root));
    return TrustFile::G2Root;
  }
  if (std::optional<CvCertificate> link = ParseG2LinkCertificate(file)) {
    roots.g2Links.push_back(std::move(*link));
    return TrustFile::G2Link;
  }
  return std::nullopt;
}

bool CardExpiredAt(uint32_t expiry, uint32_t at) {
  if (expiry == 0 || at == 0) return false;
  return at / kSecondsPerDay > expiry / kSecondsPerDay;
}

SignatureReport VerifyCardDownload(const CardDownload& download, const TrustRoots& roots) {
  const EuropeanPublicKey& root = roots.gen1;
  SignatureReport report;
  report.cardType = download.cardType;
  report.rootIdentifier = root.keyIdentifier;
  report.downloadTime = DownloadTimeOf(download);
  const DownloadedFile* identification = download.Find(kIdentification);
  const G2DownloadedFile* g2Identification = download.FindG2(kIdentification);
  const auto& idBytes = identification     ? identification->bytes
                        : g2Identification ? g2Identification->bytes
                                           : std::vector<uint8_t>{};
  report.cardExpiryDate =
      records::DecodeCardIdentification(Bytes(idBytes.data(), idBytes.size())).cardExpiryDate;
  report.cardExpired = CardExpiredAt(report.cardExpiryDate, report.downloadTime);
  const DownloadedFile* msca = download.Find(kMemberStateCertificate);
  const DownloadedFile* card = download.Find(kCardCertificate);
  report.msca =
      CheckCertificate(msca, root.key, root.keyIdentifier, kMemberStateRole, report.downloadTime);
  if (report.msca.valid) {
    report.card =
        CheckCertificate(card, report.msca.content.key, report.msca.content.holderReference,
                         download.cardType, report.downloadTime);
  } else {
    report.card = Unchecked(card);
  }
  for (const DownloadedFile& file : download.files) {
    if (!CarriesSignature(file.fileId)) continue;
    report.files.push_back(FileCheck{file.fileId, VerdictOf(file, report)});
  }
  if (!download.g2Files.empty()) {
    report.g2 =
        VerifyG2Download(download, G2Anchors{roots.gen2, roots.g2Links}, report.downloadTime);
  }
  return report;
}

}  // namespace velomir
