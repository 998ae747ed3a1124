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
  CertificateCheck msca;         // EF_CA_Certificate
  CertificateCheck card;         // EF_Card_Certificate; valid only on a valid msca
  std::vector<FileCheck> files;  // every downloaded file that carries a signature, in block order
  std::optional<G2SignatureReport> g2;  // when the download holds files of DF Tachograph_G2
  uint8_t cardType = 0;                 // of the download
  KeyIdentifier rootIdentifier{};       // of the gen1 root key the chain was checked against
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
  // The card's end of validity (cardExpiryDate of EF_Identification, of
  // the first generation, else of DF Tachograph_G2; 0 when not known), and
  // whether the download came after it (CardExpiredAt).
  uint32_t cardExpiryDate = 0;
  bool cardExpired = false;

  bool AllValid() const;
  std::vector<uint16_t> FilesWith(FileVerdict verdict) const;
};

// The roots a verification trusts: the gen1 European root key, and the gen2
// European root certificates, the built-in ERCA Gen2 (1) first, then any
// given; link certificates given beside them lead to later roots (each
// trusted only once a trusted root verifies it).
struct TrustRoots {
  TrustRoots() = default;
  TrustRoots(EuropeanPublicKey gen1Root, std::optional<CvCertificate> gen2Root = std::nullopt)
      : gen1(gen1Root) {
    if (gen2Root) gen2.push_back(std::move(*gen2Root));
  }
  EuropeanPublicKey gen1 = EuropeanRootKey();
  std::vector<CvCertificate> gen2 = {EuropeanG2RootCertificate()};
  std::vector<CvCertificate> g2Links;
};

// What a trust file is, told apart by its form: a gen1 key (the 144-byte
// layout), a gen2 root certificate (self-signed), a gen2 link certificate.
enum class TrustFile { Gen1Key, G2Root, G2Link };

// Adds the file to the roots: a gen1 key replaces the built-in one, a gen2
// root or link certificate joins those there. Nothing, and the roots as
// they were, when the file is none of them.
std::optional<TrustFile> AddTrustFile(TrustRoots& roots, Bytes file);

// The time of the download: the latest of the card's last download time
// (EF_Card_Download of a driver card) and the newest times its records hold
// (its current usage, its last control, its newest day of activity), in
// either application; the download came no earlier. 0 when none is set.
// Never the time of the verification, so that an archived download stays
// verifiable.
uint32_t DownloadTimeOf(const CardDownload& download);

// Whether a card whose cardExpiryDate is `expiry` was past its end of
// validity at `at` (both TimeReal). Annex 1C, Appendix 1, CardIdentification:
// "cardExpiryDate is the card expiry date", a TimeReal that the card's
// issuer sets to a day and the card shows as a date. The card is valid
// through the whole (UTC) day of its expiry date and expired from the
// next day on: at a time of its expiry day it is not expired, whatever the
// time of day the field holds. Never expired when either time is not
// known (0).
bool CardExpiredAt(uint32_t expiry, uint32_t at);

SignatureReport VerifyCardDownload(const CardDownload& download, const TrustRoots& roots);

}  // namespace velomir
