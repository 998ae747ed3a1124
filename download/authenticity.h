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
  std::vector<AuthenticityNode> tree;
};

// For the verification of a download of a driver or workshop card.
Authenticity AuthenticityOf(const SignatureReport& report, uint8_t cardType);

}  // namespace velomir
