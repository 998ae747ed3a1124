// What the window shows of a verification ("Подлинность данных"): a word
// and a colour for each verdict, the download tree of the card with each
// file's verdict, the certificate chain, and one line for the status bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddd/verification.h"

namespace velomir {

enum class VerdictColour { Plain, Good, Bad, Doubtful };

struct VerdictLook {
  std::string text;
  VerdictColour colour = VerdictColour::Plain;
  bool operator==(const VerdictLook&) const = default;
};

// "подпись верна", "данные изменены", "без подписи", "проверка невозможна".
VerdictLook LookOf(FileVerdict verdict);

// Where the files of one generation stand, from the best to the worst. A
// download without a second-generation part has it Absent; without a
// trusted gen2 root its signatures are NotChecked, which is no fault of
// the card.
enum class Standing { Absent, Valid, NotChecked, Unsigned, Unverifiable, Invalid };

Standing Gen1StandingOf(const SignatureReport& report);
Standing Gen2StandingOf(const SignatureReport& report);

// The status line of both generations: the worse of the two decides.
VerdictLook SummaryOf(Standing gen1, Standing gen2);

// A node of the download tree: "MF", "DF" and the file nodes under them,
// with the texts of the download window.
struct AuthenticityNode {
  std::string text;
  int parent = -1;
  VerdictLook verdict;  // empty text for the folder nodes
};

struct CertificateRow {
  std::string name;           // "Сертификат органа выдачи (EF_CA_Certificate)"
  std::string holder;         // CHR, the 8 bytes in hex; "—" when not recovered
  std::string nation;         // "RUS (0x2b)"; "—" when not recovered
  std::string endOfValidity;  // "dd.mm.yyyy"; "—" when not recovered
  VerdictLook state;
};

struct Authenticity {
  VerdictLook summary;  // "Подлинность данных: ..."
  std::vector<CertificateRow> chain;  // the member state certificate, then the card's
  // The chain of DF Tachograph_G2: the root, the link certificate when the
  // download holds one, the member state's, the card's signing
  // certificate; empty when the download has no second-generation part.
  std::vector<CertificateRow> g2Chain;
  std::vector<AuthenticityNode> tree;  // with the branch "DF Tachograph_G2" after "DF"
};

// For the verification of a download of a driver or workshop card.
Authenticity AuthenticityOf(const SignatureReport& report, uint8_t cardType);

}  // namespace velomir
