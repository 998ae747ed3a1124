#include "ddd/signature_notices.h"

#include "model/encodings.h"
#include "model/file_names.h"

namespace velomir {

namespace {

// The gen1 files, then those of DF Tachograph_G2 as "G2/EF_<name>".
std::string NameList(const std::vector<uint16_t>& ids, const std::vector<uint16_t>& g2Ids = {}) {
  std::string list;
  for (const uint16_t id : ids) {
    if (!list.empty()) list += ", ";
    list += SlotNameOf(id);
  }
  for (const uint16_t id : g2Ids) {
    if (!list.empty()) list += ", ";
    list += "G2/" + SlotNameOf(id);
  }
  return list;
}

std::vector<uint16_t> G2FilesWith(const SignatureReport& report, FileVerdict verdict) {
  return report.g2 ? report.g2->FilesWith(verdict) : std::vector<uint16_t>{};
}

std::string G2ChainNotice(const G2SignatureReport& g2) {
  const char* unchecked = ": подписи файлов DF Tachograph_G2 не проверены";
  if (!g2.rootGiven) return std::string("Нет корневого сертификата второго поколения") + unchecked;
  if (!g2.msca.valid) {
    return std::string("Сертификат органа выдачи второго поколения не подтверждён корневым "
                       "сертификатом") +
           unchecked;
  }
  return std::string("Сертификат подписи карты второго поколения не подтверждён сертификатом "
                     "органа выдачи") +
         unchecked;
}

Message Notice(std::string text) { return Message{std::move(text), "Внимание", MessageIcon::Warning}; }

}  // namespace

std::string SlotNameOf(uint16_t fileId) {
  const std::string name = FileNameOf(fileId);
  if (name.size() > 4 && name.ends_with(".bin")) return name.substr(0, name.size() - 4);
  return Format("%.4X", fileId);  // a file the system has no name for
}

std::vector<Message> SignatureNotices(const SignatureReport& report) {
  std::vector<Message> notices;
  const auto invalid = report.FilesWith(FileVerdict::Invalid);
  const auto g2Invalid = G2FilesWith(report, FileVerdict::Invalid);
  if (!invalid.empty() || !g2Invalid.empty()) {
    notices.push_back(Notice("Подпись не совпадает с данными, данные изменены: " +
                             NameList(invalid, g2Invalid)));
  }
  const auto unsignedFiles = report.FilesWith(FileVerdict::Unsigned);
  const auto g2Unsigned = G2FilesWith(report, FileVerdict::Unsigned);
  if (!unsignedFiles.empty() || !g2Unsigned.empty()) {
    notices.push_back(Notice("Карта не подписала файлы: " + NameList(unsignedFiles, g2Unsigned)));
  }
  if (!report.FilesWith(FileVerdict::Unverifiable).empty()) {
    notices.push_back(Notice(
        report.msca.valid
            ? "Сертификат карты не подтверждён сертификатом органа выдачи: подписи не проверены"
            : "Сертификат органа выдачи не подтверждён корневым ключом: подписи не проверены"));
  }
  if (!G2FilesWith(report, FileVerdict::Unverifiable).empty()) {
    notices.push_back(Notice(G2ChainNotice(*report.g2)));
  }
  return notices;
}

}  // namespace velomir
