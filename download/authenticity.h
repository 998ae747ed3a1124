// What the window shows of a verification ("Подлинность данных"): which
// word (views/verdict_words.h) each verdict gets, the download tree of the
// card with each file's verdict, the certificate chain, and one line for
// the status bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddd/verification.h"
#include "views/verdict_words.h"

namespace velomir {

// "подпись верна", "данные изменены", "без подписи", "проверка невозможна".
VerdictLook LookOf(FileVerdict verdict);

// The verification of a card download file or a read: VerifyCardDownload,
// and the files of its card type's download (the download plan of the card
// type; of DF Tachograph_G2 those of its version, when the download has
// that part) that the download does not hold.
SignatureReport VerifyCardFile(const CardDownload& download, const TrustRoots& roots);

// Where the files of one generation stand, from the best to the worst. A
// generation without a signed file is Absent; without a trusted gen2 root
// the gen2 signatures are NotChecked; a certificate of the chain outside
// its validity at the download makes it Expired.
enum class Standing { Absent, Valid, NotChecked, Unsigned, Unverifiable, Expired, Invalid };

Standing Gen1StandingOf(const SignatureReport& report);
Standing Gen2StandingOf(const SignatureReport& report);

// The verdict of a download as a whole, from the best to the worst: valid
// only when every file shown was verified valid to a trusted root and the
// download is whole.
enum class Verdict { Valid, Unverified, Incomplete, Expired, Invalid };

// "valid", "unverified", "incomplete", "expired", "invalid".
const char* VerdictKey(Verdict verdict);

struct Summary {
  Verdict verdict = Verdict::Unverified;
  VerdictLook look;  // the status line, "Подлинность данных: ..."
  bool operator==(const Summary&) const = default;
};

// The status line of both generations and the files the download lacks:
// the worst that applies decides. A generation 1 without a signed file is
// never valid; an unchecked generation 2 is named as not verified.
Summary SummaryOf(Standing gen1, Standing gen2, const std::vector<std::string>& missing);
Summary SummaryOf(const SignatureReport& report);

// A node of the download tree: "MF", "DF" and the file nodes under them,
// with the texts of the download window.
struct AuthenticityNode {
  std::string text;
  int parent = -1;
  VerdictLook verdict;  // empty text for the folder nodes
};

struct CertificateRow {
  std::string name;  // "Сертификат органа выдачи (EF_CA_Certificate)"
  // CHR: an authority's nation and key serial ("RUS, ключ 1"), a card's
  // serial number as the window shows it; "—" when not recovered.
  std::string holder;
  std::string nation;         // "RUS (0x2b)"; "—" when not recovered
  std::string endOfValidity;  // "dd.mm.yyyy"; "—" when not recovered
  VerdictLook state;
};

struct Authenticity {
  VerdictLook summary;  // "Подлинность данных: ..."
  // Why the download is not verified valid, a line for each reason: the
  // files it lacks, the certificate not trusted and by whom it was issued,
  // the certificate refused and why; empty when it is valid.
  std::vector<std::string> reasons;
  std::vector<CertificateRow> chain;  // the member state certificate, then the card's
  // The chain of DF Tachograph_G2: the root, the link certificate when the
  // download holds one, the member state's, the card's signing
  // certificate; empty when the download has no second-generation part.
  std::vector<CertificateRow> g2Chain;
  std::vector<AuthenticityNode> tree;  // with the branch "DF Tachograph_G2" after "DF"
  // "срок действия карты истёк" when the card was past its end of validity
  // at the download (SignatureReport::cardExpired), else empty.
  VerdictLook cardExpiry;
};

// For the verification of a download of a driver or workshop card.
Authenticity AuthenticityOf(const SignatureReport& report, uint8_t cardType);

}  // namespace velomir
