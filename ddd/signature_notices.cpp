#include "ddd/signature_notices.h"

#include "model/file_names.h"

namespace velomir {

namespace {

std::string NameList(const std::vector<uint16_t>& ids) {
  std::string list;
  for (const uint16_t id : ids) {
    if (!list.empty()) list += ", ";
    list += SlotNameOf(id);
  }
  return list;
}

Message Notice(std::string text) { return Message{std::move(text), "Внимание", MessageIcon::Warning}; }

}  // namespace

std::string SlotNameOf(uint16_t fileId) {
  const std::string name = FileNameOf(fileId);
  if (name.size() > 4 && name.ends_with(".bin")) return name.substr(0, name.size() - 4);
  return name;
}

std::vector<Message> SignatureNotices(const SignatureReport& report) {
  std::vector<Message> notices;
  const auto invalid = report.FilesWith(FileVerdict::Invalid);
  if (!invalid.empty()) {
    notices.push_back(Notice("Подпись не совпадает с данными, данные изменены: " + NameList(invalid)));
  }
  const auto unsignedFiles = report.FilesWith(FileVerdict::Unsigned);
  if (!unsignedFiles.empty()) {
    notices.push_back(Notice("Карта не подписала файлы: " + NameList(unsignedFiles)));
  }
  if (!report.FilesWith(FileVerdict::Unverifiable).empty()) {
    notices.push_back(Notice(
        report.msca.valid
            ? "Сертификат карты не подтверждён сертификатом органа выдачи: подписи не проверены"
            : "Сертификат органа выдачи не подтверждён корневым ключом: подписи не проверены"));
  }
  return notices;
}

}  // namespace velomir
