#include "ddd/signature_notices.h"

#include <optional>

#include "model/encodings.h"
#include "model/file_names.h"

namespace velomir {

namespace {

const char kMemberStateName[] = "Сертификат органа выдачи (EF_CA_Certificate)";
const char kCardName[] = "Сертификат карты (EF_Card_Certificate)";
const char kG2MemberStateName[] =
    "Сертификат органа выдачи второго поколения (G2/EF_CA_Certificate)";
const char kG2CardName[] = "Сертификат подписи карты (G2/EF_CardSignCertificate)";
const char kG2LinkName[] = "Сертификат связи (G2/EF_Link_Certificate)";
const char kGivenLinkName[] = "Сертификат связи (файл доверия)";

// The gen1 files, then those of DF Tachograph_G2 as "G2/EF_<name>".
std::string NameList(const std::vector<uint16_t>& ids, const std::vector<uint16_t>& g2Ids = {}) {
  std::string list;
  for (const uint16_t id : ids) {
    if (!list.empty()) list += ", ";
    list += SlotNameOf(id);
  }
  for (const uint16_t id : g2Ids) {
    if (!list.empty()) list += ", ";
    list += G2SlotNameOf(id);
  }
  return list;
}

std::vector<uint16_t> G2FilesWith(const SignatureReport& report, FileVerdict verdict) {
  return report.g2 ? report.g2->FilesWith(verdict) : std::vector<uint16_t>{};
}

std::string G2ChainNotice(const G2SignatureReport& g2) {
  const char* unchecked = ": подписи файлов DF Tachograph_G2 не проверены";
  if (!g2.rootKnown) return std::string("Нет корневого сертификата второго поколения") + unchecked;
  if (!g2.msca.valid) {
    return std::string(
               "Сертификат органа выдачи второго поколения не подтверждён корневым "
               "сертификатом") +
           unchecked;
  }
  return std::string(
             "Сертификат подписи карты второго поколения не подтверждён сертификатом "
             "органа выдачи") +
         unchecked;
}

Message Notice(std::string text) {
  return Message{std::move(text), "Внимание", MessageIcon::Warning};
}

const char* RoleText(uint8_t cardType) {
  return cardType == kCardWorkshop ? "карта мастерской" : "карта водителя";
}

// A fault a certificate's own content gives, or nothing for the faults of
// its issuing (Untrusted, NotChecked) and for none.
std::optional<std::string> ContentFault(const char* name, CertificateFault fault, const char* role,
                                        uint32_t validity, uint32_t at) {
  switch (fault) {
    case CertificateFault::WrongRole:
      return std::string(name) + " выдан не для роли «" + role +
             "»: её не называют разрешения владельца (CHA)";
    case CertificateFault::WeakKey:
      return std::string(name) + " содержит недопустимый открытый ключ";
    case CertificateFault::Expired:
      return std::string(name) + ": сертификат просрочен, срок действия истёк " +
             DateText(validity) + (at ? ", до выгрузки " + TimeTextMinutes(at) : std::string());
    case CertificateFault::NotYetValid:
      return std::string(name) + ": сертификат действует только с " + DateText(validity) +
             ", после выгрузки " + TimeTextMinutes(at);
    default: return std::nullopt;
  }
}

// A certificate not issued by the authority that is trusted (or accepted
// in the chain): which key it names, and which one is trusted.
struct Authority {
  const char* name;  // "доверенный корневой ключ"
  const char* by;    // "доверенным корневым ключом"
};
const Authority kGen1Root{"доверенный корневой ключ", "доверенным корневым ключом"};
const Authority kMemberState{"орган выдачи", "органом выдачи"};
const Authority kG2Root{"доверенный корень", "доверенным корнем"};
const Authority kLinkedRoot{"корень сертификата связи", "корнем сертификата связи"};

std::string Untrusted(const char* name, const KeyIdentifier& signer, const KeyIdentifier& trusted,
                      const Authority& authority) {
  if (signer == trusted) {
    return std::string(name) + " не подтверждён " + authority.by + " " + AuthorityKeyText(trusted) +
           ": подпись сертификата не сходится с его ключом";
  }
  return std::string(name) + " выдан ключом " + AuthorityKeyText(signer) + ", которому нет " +
         "доверия: " + authority.name + " — " + AuthorityKeyText(trusted);
}

// The dates a gen2 fault is about: the end of validity, or its beginning.
uint32_t G2Validity(const G2CertificateCheck& check) {
  if (!check.certificate) return 0;
  return check.fault == CertificateFault::NotYetValid ? check.certificate->effectiveDate
                                                      : check.certificate->expirationDate;
}

}  // namespace

std::string SlotNameOf(uint16_t fileId) {
  const std::string name = FileNameOf(fileId);
  if (name.size() > 4 && name.ends_with(".bin")) return name.substr(0, name.size() - 4);
  return Format("%.4X", fileId);  // a file the system has no name for
}

std::string G2SlotNameOf(uint16_t fileId) {
  const std::string name = G2FileNameOf(fileId);
  if (name.size() > 4 && name.ends_with(".bin")) return name.substr(0, name.size() - 4);
  return Format("G2/%.4X", fileId);
}

std::string AuthorityKeyText(const KeyIdentifier& id) {
  std::string nation;
  for (std::size_t i = 1; i <= 3; ++i) {
    if (id[i] >= 0x21 && id[i] <= 0x7E) nation += static_cast<char>(id[i]);
  }
  if (nation.empty()) nation = Format("0x%.2x", id[0]);
  return Format("%s, ключ %u", nation.c_str(), static_cast<unsigned>(id[4]));
}

std::string CardSerialText(const KeyIdentifier& id) {
  const Bytes bytes(id.data(), id.size());
  return Format("%u %.2x.%.2x 0x%.2x 0x%.2x", U32BE(bytes, 0), id[4], id[5], id[6], id[7]);
}

std::vector<std::string> MissingNames(const SignatureReport& report) {
  std::vector<std::string> names;
  for (const uint16_t id : report.missing) names.push_back(SlotNameOf(id));
  for (const uint16_t id : report.g2Missing) names.push_back(G2SlotNameOf(id));
  return names;
}

std::vector<std::string> ChainReasons(const SignatureReport& report) {
  std::vector<std::string> reasons;
  const CertificateCheck& msca = report.msca;
  const CertificateCheck& card = report.card;
  const uint32_t at = report.downloadTime;
  if (msca.fault == CertificateFault::Absent) {
    reasons.push_back(std::string("Нет файла ") + kMemberStateName + ": подписи не проверены");
  } else if (msca.fault == CertificateFault::Untrusted) {
    reasons.push_back(Untrusted(kMemberStateName, msca.signer, report.rootIdentifier, kGen1Root));
  } else if (auto fault =
                 ContentFault(kMemberStateName, msca.fault, "орган выдачи государства-члена",
                              msca.content.endOfValidity, at)) {
    reasons.push_back(*fault);
  }
  if (!msca.valid) return reasons;
  if (card.fault == CertificateFault::Absent) {
    reasons.push_back(std::string("Нет файла ") + kCardName + ": подписи не проверены");
  } else if (card.fault == CertificateFault::Untrusted) {
    reasons.push_back(
        Untrusted(kCardName, card.signer, msca.content.holderReference, kMemberState));
  } else if (auto fault = ContentFault(kCardName, card.fault, RoleText(report.cardType),
                                       card.content.endOfValidity, at)) {
    reasons.push_back(*fault);
  }
  return reasons;
}

std::vector<std::string> G2ChainReasons(const SignatureReport& report) {
  std::vector<std::string> reasons;
  if (!report.g2) return reasons;
  const G2SignatureReport& g2 = *report.g2;
  const uint32_t at = report.downloadTime;
  const auto& msca = g2.msca.certificate;
  if (!g2.msca.present) {
    reasons.push_back(std::string("Нет файла ") + kG2MemberStateName +
                      ": подписи второго поколения не проверены");
    return reasons;
  }
  if (!msca) {
    reasons.push_back(std::string(kG2MemberStateName) + " не читается");
    return reasons;
  }
  if (!g2.rootKnown) {
    reasons.push_back(
        "Нет корневого сертификата второго поколения: сертификат органа выдачи "
        "второго поколения (G2/EF_CA_Certificate) выдан корнем " +
        AuthorityKeyText(msca->authorityReference) + ", подписи второго поколения не проверены");
    return reasons;
  }
  const KeyIdentifier& root = g2.root->holderReference;
  const char* linkName = g2.linkGiven ? kGivenLinkName : kG2LinkName;
  if (g2.linkUsed && g2.link.fault != CertificateFault::None &&
      g2.link.fault != CertificateFault::NotChecked) {
    if (g2.link.fault == CertificateFault::Untrusted && g2.link.certificate) {
      reasons.push_back(
          Untrusted(linkName, g2.link.certificate->authorityReference, root, kG2Root));
    } else if (auto fault =
                   ContentFault(linkName, g2.link.fault, "корень ЕС", G2Validity(g2.link), at)) {
      reasons.push_back(*fault);
    }
  }
  if (g2.msca.fault == CertificateFault::Untrusted) {
    const bool throughLink = g2.link.valid;
    reasons.push_back(Untrusted(kG2MemberStateName, msca->authorityReference,
                                throughLink ? g2.link.certificate->holderReference : root,
                                throughLink ? kLinkedRoot : kG2Root));
  } else if (auto fault = ContentFault(kG2MemberStateName, g2.msca.fault,
                                       "орган выдачи государства-члена", G2Validity(g2.msca), at)) {
    reasons.push_back(*fault);
  }
  if (!g2.msca.valid) return reasons;
  if (!g2.card.present) {
    reasons.push_back(std::string("Нет файла ") + kG2CardName +
                      ": подписи второго поколения не проверены");
  } else if (g2.card.fault == CertificateFault::Untrusted) {
    if (!g2.card.certificate) {
      reasons.push_back(std::string(kG2CardName) + " не читается");
    } else {
      reasons.push_back(Untrusted(kG2CardName, g2.card.certificate->authorityReference,
                                  msca->holderReference, kMemberState));
    }
  } else if (auto fault = ContentFault(kG2CardName, g2.card.fault, RoleText(report.cardType),
                                       G2Validity(g2.card), at)) {
    reasons.push_back(*fault);
  }
  return reasons;
}

std::vector<std::string> FileNotices(const SignatureReport& report) {
  std::vector<std::string> notices;
  const std::vector<std::string> missing = MissingNames(report);
  if (!missing.empty()) {
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
    notices.push_back("Неполные данные: в файле карты нет файлов " + list);
  }
  const auto invalid = report.FilesWith(FileVerdict::Invalid);
  const auto g2Invalid = G2FilesWith(report, FileVerdict::Invalid);
  if (!invalid.empty() || !g2Invalid.empty()) {
    notices.push_back("Подпись не совпадает с данными, данные изменены: " +
                      NameList(invalid, g2Invalid));
  }
  const auto unsignedFiles = report.FilesWith(FileVerdict::Unsigned);
  const auto g2Unsigned = G2FilesWith(report, FileVerdict::Unsigned);
  if (!unsignedFiles.empty() || !g2Unsigned.empty()) {
    notices.push_back("Карта не подписала файлы: " + NameList(unsignedFiles, g2Unsigned));
  }
  return notices;
}

std::vector<Message> SignatureNotices(const SignatureReport& report) {
  std::vector<Message> notices;
  for (std::string& text : FileNotices(report)) notices.push_back(Notice(std::move(text)));
  // A chain that is not trusted keeps its short notice; a certificate
  // refused for what it holds says why.
  const auto issuing = [](CertificateFault f) {
    return f == CertificateFault::Untrusted || f == CertificateFault::Absent ||
           f == CertificateFault::NotChecked;
  };
  if (!report.FilesWith(FileVerdict::Unverifiable).empty()) {
    const CertificateCheck& refused = report.msca.valid ? report.card : report.msca;
    if (issuing(refused.fault)) {
      notices.push_back(Notice(
          report.msca.valid
              ? "Сертификат карты не подтверждён сертификатом органа выдачи: подписи не проверены"
              : "Сертификат органа выдачи не подтверждён корневым ключом: подписи не проверены"));
    } else {
      for (const std::string& reason : ChainReasons(report)) {
        notices.push_back(Notice(reason + ": подписи не проверены"));
      }
    }
  }
  if (!G2FilesWith(report, FileVerdict::Unverifiable).empty()) {
    const G2SignatureReport& g2 = *report.g2;
    const CertificateFault fault = !g2.msca.valid ? g2.msca.fault : g2.card.fault;
    if (!g2.rootKnown || issuing(fault)) {
      notices.push_back(Notice(G2ChainNotice(g2)));
    } else {
      for (const std::string& reason : G2ChainReasons(report)) {
        notices.push_back(Notice(reason + ": подписи файлов DF Tachograph_G2 не проверены"));
      }
    }
  }
  return notices;
}

}  // namespace velomir
