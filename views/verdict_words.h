// The words and colours the window shows for a verification ("Подлинность
// данных"): each file's and certificate's state, the names of the chain's
// rows, the status line of each outcome, the mark of an expired card. Which
// of them applies is decided by the verification (download/authenticity.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velomir {

enum class VerdictColour { Plain, Good, Bad, Doubtful };

struct VerdictLook {
  std::string text;
  VerdictColour colour = VerdictColour::Plain;
  bool operator==(const VerdictLook&) const = default;
};

// A word with its colour, as the sources name it.
struct VerdictWord {
  std::string_view text;
  VerdictColour colour = VerdictColour::Plain;
};

VerdictLook Shown(VerdictWord word);

namespace verdict_words {

// A signed file.
inline constexpr VerdictWord kSignatureValid{"подпись верна", VerdictColour::Good};
inline constexpr VerdictWord kDataAltered{"данные изменены", VerdictColour::Bad};
inline constexpr VerdictWord kUnsigned{"без подписи", VerdictColour::Doubtful};
inline constexpr VerdictWord kUnverifiable{"проверка невозможна", VerdictColour::Doubtful};
// A gen2 file whose chain names no trusted root.
inline constexpr VerdictWord kSignatureNotChecked{"не проверена", VerdictColour::Doubtful};
// A file of the download tree that is not a signed one.
inline constexpr VerdictWord kNotRead{"не прочитан", VerdictColour::Plain};
inline constexpr VerdictWord kNotSigned{"не подписывается", VerdictColour::Plain};

// A certificate.
inline constexpr VerdictWord kCertificateValid{"сертификат верен", VerdictColour::Good};
inline constexpr VerdictWord kCertificateInvalid{"сертификат не подтверждён", VerdictColour::Bad};
inline constexpr VerdictWord kWrongRole{"сертификат не для этой роли", VerdictColour::Bad};
inline constexpr VerdictWord kWeakKey{"недопустимый ключ", VerdictColour::Bad};
inline constexpr VerdictWord kCertificateExpired{"сертификат просрочен", VerdictColour::Doubtful};
inline constexpr VerdictWord kNotYetValid{"сертификат ещё не действовал", VerdictColour::Doubtful};
inline constexpr VerdictWord kNotChecked{"не проверен", VerdictColour::Doubtful};
inline constexpr VerdictWord kRootTrusted{"доверенный", VerdictColour::Good};
inline constexpr VerdictWord kNoRoot{"нет корневого сертификата", VerdictColour::Doubtful};
inline constexpr VerdictWord kLinkUnused{"не используется", VerdictColour::Plain};

// The rows of the certificate chains; "—" for a field not recovered.
inline constexpr std::string_view kNotRecovered = "—";
inline constexpr std::string_view kMemberStateRow = "Сертификат органа выдачи (EF_CA_Certificate)";
inline constexpr std::string_view kCardRow = "Сертификат карты (EF_Card_Certificate)";
inline constexpr std::string_view kG2RootRow = "Корневой сертификат ЕС";
inline constexpr std::string_view kG2LinkRow = "Сертификат связи (EF_Link_Certificate)";
inline constexpr std::string_view kG2GivenLinkRow = "Сертификат связи (файл доверия)";
inline constexpr std::string_view kG2CardSignRow =
    "Сертификат подписи карты (EF_CardSignCertificate)";

// A card past its end of validity at the download: on the card page and
// in the status line.
inline constexpr VerdictWord kCardExpired{"срок действия карты истёк", VerdictColour::Bad};

}  // namespace verdict_words

// Why a card is marked expired: "Срок действия карты истёк 31.03.2024, до
// выгрузки 02.04.2024 10:15" (its cardExpiryDate, the download's time).
std::string CardExpiredReason(uint32_t expiryDate, uint32_t downloadTime);

// The outcomes of a verification the status line tells apart, from the
// best to the worst.
enum class StatusLine {
  Valid,
  G2NotChecked,  // the second generation under no trusted root, the first valid
  G1Absent,      // no signed file of the first generation
  Unsigned,
  Unverifiable,
  Incomplete,  // names the files the download lacks
  Expired,
  Invalid,
};

// "Подлинность данных: ..."; `missing` only for Incomplete (its first
// three by name, then "и ещё N").
VerdictLook StatusLineLook(StatusLine line, const std::vector<std::string>& missing = {});

}  // namespace velomir
